// The stored condition groups and their load rules.
#include "designer/ConditionRows.h"

#include "designer/GenerateError.h"
#include "designer/OperatorTexts.h"
#include "rtl/Convert.h"
#include "rtl/IniFile.h"
#include "rtl/StringList.h"
#include "workspace/FieldTypeNames.h"
#include "workspace/TextHelpers.h"

namespace designer {

namespace {

// The operator of a new or emptied general condition row.
constexpr int kGeneralRowOperator = opIn;

// Converts between a page's condition rows and their text in the working file. ConditionRowText
// writes the record that SplitConditionRow takes apart, and SaveGroup and LoadGroupRows use the
// two on whole sections. Keys count from 1 and rows from 0, so key r belongs to rows[r - 1]; key 0
// is left for the connector. Loads change the given rows in place.
QString Key(int n) {
    return QString::number(n);
}

}  // namespace

QString GroupSection(const QString& clone, int group) {
    return QStringLiteral("Cond ") + clone + u' ' + Key(group);
}

QString CalcGroupSection(int group) {
    return QStringLiteral("Cond Calc ") + Key(group);
}

StoredRow SplitConditionRow(const QString& record) {
    StoredRow row;
    row.value = record;
    // Each cut shortens row.value, so the order matters: "1,3,a,b" gives the flag 1, the operator
    // 3 and the value "a,b".
    row.flag = CutAtComma(row.value);
    row.op = CutAtComma(row.value);
    return row;
}

QString ConditionRowText(const RowControls& row) {
    return (row.checked ? QStringLiteral("1") : QStringLiteral("0")) + u',' + Key(row.op) + u',' +
           row.value;
}

CalcFieldInput SplitCalcRow(const QString& record) {
    CalcFieldInput row;
    row.expression = record;
    row.name = CutAtComma(row.expression);
    return row;
}

void LoadGroupRows(const TStrings& entries, std::vector<RowControls>& rows,
                   const std::vector<FieldInfo>& fields) {
    // The general condition row's label names no type.
    const auto typeName = [&](size_t i) {
        return i < fields.size() ? FieldTypeName(fields[i].type) : QString();
    };
    const auto setOperator = [&](size_t i, int op) {
        // A number outside the known operators becomes -1 instead of an error, and the controls
        // are then shown or hidden by that -1.
        rows[i].op = op >= 0 && op < kOperatorCount ? op : -1;
        rows[i].valueShown = ValueControlsShown(rows[i].op, typeName(i));
    };
    if (entries.Count() == 0) {
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].checked = false;
            rows[i].value.clear();
            if (i < fields.size())
                setOperator(i, opAny);
            else
                rows[i].op = kGeneralRowOperator;
        }
        return;
    }
    // The last entry's operator is never applied: in the first group that
    // entry is the general condition row, which keeps its operator.
    const int count = entries.Count();
    for (int r = 1; r <= count && r <= static_cast<int>(rows.size()); ++r) {
        const StoredRow stored = SplitConditionRow(entries.Values(Key(r)));
        RowControls& row = rows[r - 1];
        if (!stored.flag.isEmpty()) row.checked = stored.flag == QLatin1String("1");
        // Key 0 counts as an entry too. With three rows the first group has 3 entries, so row 3
        // keeps its operator; a later group has 4, the loop ends at 3 and row 3 takes its stored
        // operator.
        if (r != count && !stored.op.isEmpty()) setOperator(r - 1, StrToInt(stored.op));
        row.value = stored.value;
    }
}

bool StoredConnectorIsOr(const TStrings& entries) {
    return entries.Values(QStringLiteral("0")) == QLatin1String("1");
}

void LoadCalcRows(const TStrings& entries, std::vector<CalcFieldInput>& rows) {
    const int count = entries.Count();
    for (int n = 1; n <= count && n <= static_cast<int>(rows.size()); ++n) {
        // Without this test a missing key would read as an empty record and wipe the row's
        // expression.
        if (entries.IndexOfName(Key(n)) < 0) continue;
        const CalcFieldInput stored = SplitCalcRow(entries.Values(Key(n)));
        if (!stored.name.isEmpty()) rows[n - 1].name = stored.name;
        rows[n - 1].expression = stored.expression;
    }
}

void SaveGroup(TIniFile& workFile, const QString& clone, int group, const GroupInput& rows) {
    // All rows are checked before the erase, so a refused text leaves the stored group as it was.
    for (const RowControls& row : rows.rows)
        if (const QString c = UnstorableCharacter(row.value); !c.isEmpty())
            throw EConvertError(UnstorableMessage(c));
    const QString section = GroupSection(clone, group);
    // Keys of rows the page no longer has must go: LoadGroupRows counts the entries to find the
    // last one.
    workFile.EraseSection(section);
    for (size_t i = 0; i < rows.rows.size(); ++i)
        workFile.WriteString(section, Key(static_cast<int>(i) + 1), ConditionRowText(rows.rows[i]));
    if (group >= 1)
        workFile.WriteString(section, QStringLiteral("0"),
                             rows.orConnector ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace designer
