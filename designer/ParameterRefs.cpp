// Parameter references and used-parameter records.
#include "designer/ParameterRefs.h"

#include "designer/OperatorTexts.h"
#include "workspace/TextHelpers.h"

namespace designer {

namespace {

// The field separator of parameter records: two backslashes.
const QString kSep = QStringLiteral("\\\\");

// Swaps the library parameters named in a text for statement parameters and records their first
// use. ReplaceParameterRefs takes the library line by line, reads each with ParseLibraryLine and
// looks the name up in used with FindRecord. Conflicts between two places are found only if both
// calls get the same used list. The two formats differ in order: a library line has the type last,
// a record has it second, before description and default value.
struct LibraryParam {
    QString name;
    QString description;
    QString defaultValue;
    QString type;
};

// A library line as the generator reads it: each field the text before
// the next separator (empty when none is left), the type all the rest with
// its separators dropped.
LibraryParam ParseLibraryLine(const QString& line) {
    QString rest = TextAfter(line, QStringLiteral("="));
    LibraryParam p;
    p.name = CutHead(rest, kSep);
    p.description = CutHead(rest, kSep);
    p.defaultValue = CutHead(rest, kSep);
    p.type = DeleteAll(rest, kSep);
    return p;
}

// Field i (from 0) of a used-parameter record; the last takes the rest.
QString RecordField(const QString& record, int i) {
    QString rest = record;
    // Each round cuts off one leading field: i = 4 on a complete record leaves the subgroup code.
    // A record with too few fields gives an empty string instead of a wrong field.
    for (int k = 0; k < i; ++k) {
        if (!Contains(rest, kSep)) return QString();
        CutHead(rest, kSep);
    }
    return i < 4 && Contains(rest, kSep) ? TextBefore(rest, kSep) : rest;
}

// The result points into used and may dangle once the list grows; ReplaceParameterRefs is done
// with it before it appends.
const QString* FindRecord(const QStringList& used, const QString& name) {
    for (const QString& record : used)
        if (RecordField(record, 0) == name) return &record;
    return nullptr;
}

}  // namespace

QString ParamTypeMessage(const QString& text) {
    return QStringLiteral("У Вас Параметр -") + text +
           QStringLiteral(
               "- определён в нескольких местах с полями разных типов. Это запрещено. "
               "Исправьте.");
}

QString ParamSubgroupMessage(const QString& text) {
    return QStringLiteral("У Вас Параметр -") + text +
           QStringLiteral(
               "- определён в нескольких местах с критериями разных "
               "подгрупп(начинается на - оканчивается на). Это запрещено. Исправьте.");
}

// An operator and its negation share a code, so one parameter may serve both.
QString SubgroupCode(int op) {
    switch (op) {
        case opStartsWith:
        case opNotStartsWith:
            return QStringLiteral("1");
        case opEndsWith:
        case opNotEndsWith:
            return QStringLiteral("2");
        case opContains:
        case opNotContains:
            return QStringLiteral("3");
        default:
            return QString();
    }
}

// A conflict leaves text and used with the replacements and records made up to that point.
bool ReplaceParameterRefs(QString& text, const QStringList& library, QStringList& used,
                          const ReferencePlace& place) {
    using Form = ReferencePlace::Form;
    if (!Contains(text, kSep) || library.isEmpty()) return false;
    bool replaced = false;
    for (const QString& line : library) {
        const LibraryParam p = ParseLibraryLine(line);
        // A name the library editor would never store.
        if (p.name.isEmpty()) continue;
        const QString reference = kSep + p.name + kSep;
        // One reference is replaced per round, so a second one in the same text is already checked
        // against the record made by the first.
        while (Contains(text, reference)) {
            const QString type = place.form == Form::FieldRow ? place.fieldTypeName : p.type;
            const QString code = place.form == Form::FieldRow ? SubgroupCode(place.op) : QString();
            if (const QString* record = FindRecord(used, p.name)) {
                if (place.form != Form::Calculated && RecordField(*record, 1) != type)
                    throw EParameterConflict(ParamTypeMessage(text));
                // Operators without a subgroup skip this check, but their records carry an empty
                // code: a parameter used first with opEqual and then with opStartsWith is refused,
                // while the reverse order passes.
                if (place.form == Form::FieldRow && place.op >= opStartsWith &&
                    place.op <= opNotContains && RecordField(*record, 4) != code)
                    throw EParameterConflict(ParamSubgroupMessage(text));
            } else {
                used << QStringList{p.name, type, p.description, p.defaultValue, code}.join(kSep);
            }
            text = ReplaceFirst(u':' + p.name, reference, text);
            replaced = true;
        }
    }
    return replaced;
}

}  // namespace designer
