// Reading the generator's input from the working file.
#include "designer/WorkFileInput.h"

#include "designer/ConditionRows.h"
#include "designer/OperatorTexts.h"
#include "rtl/IniFile.h"
#include "rtl/StringList.h"

namespace designer {

namespace {

// The values of keys prefix + 0, prefix + 1, ... of a section read whole,
// as many as it has lines.
QStringList NumberedValues(const TIniFile& workFile, const QString& section,
                           const QString& prefix) {
    TStringList lines;
    workFile.ReadSectionValues(section, lines);
    QStringList values;
    for (int k = 0; k < lines.Count(); ++k)
        if (const QString v = lines.Values(prefix + QString::number(k)); !v.isEmpty()) values << v;
    return values;
}

PageInput ReadPage(const TIniFile& workFile, const QString& clone, const QString& table,
                   std::vector<FieldInfo> fields, int groups) {
    PageInput page;
    page.clone = clone;
    page.table = table;
    page.fields = std::move(fields);
    // A new page's rows: nothing chosen, "Любое значение" on the field
    // rows, "один из" on the general row's hidden combo, every value edit
    // built visible.
    std::vector<RowControls> rows(page.fields.size() + 1, RowControls{false, opAny, {}, true});
    rows.back().op = opIn;
    for (int g = 0; g < groups; ++g) {
        TStringList entries;
        workFile.ReadSectionValues(GroupSection(clone, g), entries);
        LoadGroupRows(entries, rows, page.fields);
        page.groups.push_back({rows, g > 0 && StoredConnectorIsOr(entries)});
    }
    return page;
}

}  // namespace

GeneratorInput ReadGeneratorInput(const TIniFile& workFile, const TableFields& fields) {
    GeneratorInput input;
    const int tables =
        workFile.ReadInteger(QStringLiteral("Table Count"), QStringLiteral("Count"), 0);
    int number = 0;
    for (int i = 1; i <= tables; ++i) {
        const QString table = workFile.ReadString(QStringLiteral("Table Info"),
                                                  QStringLiteral("Table") + QString::number(i),
                                                  QStringLiteral("Error"));
        const std::vector<FieldInfo> tableFields = fields(i, table);
        const int clones = workFile.ReadInteger(table, QStringLiteral("0"), 1);
        for (int j = 1; j <= clones; ++j) {
            const QString clone =
                workFile.ReadString(table, QString::number(j), QStringLiteral("Error"));
            const int groups = workFile.ReadInteger(QStringLiteral("CountCond"), clone, 0);
            // A removed clone has no page.
            if (groups == 0) continue;
            input.pages.push_back(
                ReadPage(workFile, clone, table, tableFields, std::max(groups, 1)));
            input.pages.back().number = ++number;
        }
    }

    // Page 0 opens with one group and as many empty rows as were saved.
    const int calcRows = workFile.ReadInteger(QStringLiteral("CalcCount"), QStringLiteral("1"), 0);
    if (calcRows > 0) {
        input.calculated.resize(calcRows);
        TStringList entries;
        workFile.ReadSectionValues(CalcGroupSection(0), entries);
        LoadCalcRows(entries, input.calculated);
    }

    input.declaredParams = ReadDeclaredParams(workFile);
    input.links = ReadLinkLines(workFile);
    input.sort = ReadSortItems(workFile);
    input.distinct = workFile.ReadString(QStringLiteral("Retry"), QStringLiteral("0"),
                                         QStringLiteral("0")) == QLatin1String("1");
    return input;
}

QStringList ReadDeclaredParams(const TIniFile& workFile) {
    const QString section = QStringLiteral("Parameters");
    const QString count = QStringLiteral("ParamCount");
    if (workFile.ReadInteger(section, count, 0) < 1) return {};
    TStringList lines;
    workFile.ReadSectionValues(section, lines);
    // The count is written first; found by its name all the same.
    if (const int at = lines.IndexOfName(count); at >= 0) lines.Delete(at);
    return lines.ToStringList();
}

QStringList ReadLinkLines(const TIniFile& workFile) {
    return NumberedValues(workFile, QStringLiteral("Links Info"), QStringLiteral("Link"));
}

QStringList ReadSortItems(const TIniFile& workFile) {
    return NumberedValues(workFile, QStringLiteral("Sort"), QString());
}

}  // namespace designer
