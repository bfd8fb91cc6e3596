// What the statement generator reads: the values the designer's controls
// hold once each condition group has been loaded into its page, and the
// parts of the working file it takes as they are. The designer window fills
// this from its controls; WorkFileInput.h fills it from the working file
// alone. Nothing here refers to a widget.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "rtl/FieldType.h"

namespace designer {

// A field of a clone's table, in field order.
struct FieldInfo {
    QString name;
    TFieldType type = ftUnknown;

    bool operator==(const FieldInfo&) const = default;
};

// The controls of one row of a clone page after a group load: the check
// box "CH" + r, the operator combo "CB" + r, the value edit "ED" + r and
// whether that edit is visible.
struct RowControls {
    bool checked = false;  // "Выбрать": the column goes into the output
    int op = 0;            // the selected operator index, -1 when none is selected
    QString value;
    bool valueShown = false;

    bool operator==(const RowControls&) const = default;
};

// One condition group of a clone page.
struct GroupInput {
    // Field rows 1 to F in field order, then the general condition row
    // F + 1, of which only the value (its free condition text) counts.
    std::vector<RowControls> rows;
    // The group connector (RadioGroup1): "ИЛИ" when true, "И" when false;
    // the first group has none.
    bool orConnector = false;

    bool operator==(const GroupInput&) const = default;
};

// One clone page ("MPage" + number), in page order.
struct PageInput {
    int number = 0;  // k of "MPage" + k
    QString clone;   // the page's caption: the clone name
    QString table;   // the table's name as its table component has it
    std::vector<FieldInfo> fields;
    std::vector<GroupInput> groups;  // in tab order; group g is the tab "Группа " + (g + 1)
    // The replace edits ("Choise" + "ED" + r) by field row r from 1: they
    // belong to the page's rows, not to a group.
    std::map<int, QString> replace;

    bool operator==(const PageInput&) const = default;
};

// A calculated-field row of page 0: "Edv" + n and "Edvex" + n as typed.
struct CalcFieldInput {
    QString name;
    QString expression;

    bool operator==(const CalcFieldInput&) const = default;
};

struct GeneratorInput {
    std::vector<PageInput> pages;
    // The rows of the group selected on page 0; empty when it has none.
    std::vector<CalcFieldInput> calculated;
    // The parameter library as the designer keeps it: "Par" + i + "=" and
    // the parameter record, one line per library parameter.
    QStringList declaredParams;
    // The link lines of "Links Info" and the sort items of "Sort", as
    // ReadLinkLines and ReadSortItems give them.
    QStringList links;
    QStringList sort;
    bool distinct = false;  // "Неповтор."
    QChar quoteChar = u'"';

    bool operator==(const GeneratorInput&) const = default;
};

}  // namespace designer
