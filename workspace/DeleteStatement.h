// The DELETE made of a stored SELECT for "Удалить записи": the SELECT's
// FROM part kept as it stands, so that exactly the records it selects go.
// The text is read the way the dialect reads it, so that a field named
// "DateFrom", a quoted value holding " from " or a sub-query in the WHERE
// part cannot move the cut; a SELECT over several tables is refused,
// because the records it shows belong to no one table.
#pragma once

#include <QString>

namespace workspace {

struct DeletePlan {
    // Empty when the SELECT cannot be turned into a DELETE; Refusal says why.
    QString refusal;
    // "DELETE From" and the SELECT's text after its FROM keyword.
    QString statement;
    // "SELECT COUNT(*) From" and the same text: how many records will go.
    QString count;
    // The table as the FROM part names it, without its quotes.
    QString table;
    // The SELECT groups its records (GROUP BY or HAVING in its own text).
    bool grouped = false;
};

DeletePlan PlanDelete(const QString& select);

}  // namespace workspace
