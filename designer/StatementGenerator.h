// The statement generator: everything the user filled in the designer
// turned into one SELECT statement, or an UPDATE when replace values were
// given, with its GROUP BY and ORDER BY lists, the columns it shows and the
// parameters it uses. Generate is pure: it reads its input and writes
// nothing; GeneratorStore.h stores what it made.
#pragma once

#include <QString>
#include <QStringList>

#include "designer/GenerateError.h"
#include "designer/GeneratorInput.h"

namespace designer {

struct GeneratedQuery {
    // The SELECT as it runs: with " GROUP BY " and " ORDER BY " when
    // there are such lists.
    QString select;
    // "Text SQL": the SELECT without GROUP BY and ORDER BY, or the UPDATE.
    QString stored;
    QString groupBy;   // the GROUP BY list, empty when there is none
    QString orderBy;   // the ORDER BY list
    QString linkText;  // the join condition
    // The output columns in the order met, then the calculated fields'
    // names: "Group" and "SortChoice" list them.
    QStringList chosenColumns;
    // One used-parameter record per parameter name, in the order first met.
    QStringList usedParams;
    bool update = false;  // replace values were given
    bool distinct = false;

    // What the designer hands to the main window to run.
    const QString& statement() const { return update ? stored : select; }
};

// Raises EGenerateError with the message, its display and the focus when
// the input cannot make a statement: a parameter used with two types or
// two LIKE subgroups, a range list that fails its checks, a calculated
// field without a name or expression, no column to show on several pages,
// or text the working file cannot hold.
GeneratedQuery Generate(const GeneratorInput& input);

// The messages of a refused generation.
extern const char* const kNoColumnsMessage;
QString CalcNameMissingMessage(int row);
QString CalcExpressionMissingMessage(int row);

}  // namespace designer
