// The stored forms of condition groups in the working file and the rules by
// which a group load puts them back into a page's rows. A clone page's
// group g lives in "Cond " + clone + " " + g: key r is row r as
// "flag,operator,value", and groups after the first keep their connector
// under "0". Page 0's calculated fields live in "Cond Calc " + g as
// "name,expression". The designer window and the working-file reader both
// load groups through these functions, so they agree on every odd file.
#pragma once

#include <QString>
#include <vector>

#include "designer/GeneratorInput.h"

class TIniFile;
class TStrings;

namespace designer {

QString GroupSection(const QString& clone, int group);
QString CalcGroupSection(int group);

// A condition row as stored: the flag before the first comma, the operator
// before the second, the value all the rest (commas included). A record
// without a comma is all value.
struct StoredRow {
    QString flag;
    QString op;
    QString value;
};
StoredRow SplitConditionRow(const QString& record);
QString ConditionRowText(const RowControls& row);

// A calculated-field row: the name before the first comma, the expression
// all the rest.
CalcFieldInput SplitCalcRow(const QString& record);

// The group load of a clone page: entries is the group's section read
// whole (key=value lines), rows the page's rows (field rows, then the
// general condition row) as they stand, fields the page's fields. A never
// saved group empties every row; otherwise each stored row sets what its
// record holds and rows without a key keep their state. Where the operator
// changes, the value controls are shown or hidden as the operator and the
// field's type say. Raises EConvertError for an operator that is no number.
void LoadGroupRows(const TStrings& entries, std::vector<RowControls>& rows,
                   const std::vector<FieldInfo>& fields);
// The connector stored with a group: "ИЛИ" only when key "0" is "1".
bool StoredConnectorIsOr(const TStrings& entries);

// The load of a calculated-field group: stored names replace the rows'
// names where they are not empty, stored expressions replace theirs; rows
// without a key, and keys without a row, change nothing.
void LoadCalcRows(const TStrings& entries, std::vector<CalcFieldInput>& rows);

// The save of a clone page's group: the section is erased and written
// whole, the connector too for a group after the first. Text that the
// working file cannot hold raises EConvertError before anything is written.
void SaveGroup(TIniFile& workFile, const QString& clone, int group, const GroupInput& rows);

}  // namespace designer
