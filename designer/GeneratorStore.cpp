// Storing a generated statement.
#include "designer/GeneratorStore.h"

#include "rtl/IniFile.h"

namespace designer {

// Saves a generated statement and its by-products as sections of the working file, in two stages.
// ConfirmAndStore gets the user's consent for an UPDATE and then calls StoreGenerated, which
// checks the texts first and replaces what the previous statement left. StoreAfterRun follows once
// the run has succeeded and fills SortChoice, which StoreGenerated emptied. The two stages share
// only the working file and the query passed to both.
const char* const kUpdateQuestion =
    "Внимание!  Вы делаете запрос замены значений.  Надеюсь Вы сделали копию исходной таблицы на "
    "всякий случай ?   Будем продолжать ?";
const char* const kUpdateGroupsMessage =
    "Дело серьёзное и придётся сначала убрать вычисляемые поля и группировки, а потом Заменять.";

namespace {

// Keys are the list positions from 0, so two lines become 0=first and 1=second. Nothing is erased
// here: a shorter list would leave the higher keys of a longer one, so the section has to be empty
// beforehand.
void WriteList(TIniFile& workFile, const QString& section, const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        workFile.WriteString(section, QString::number(i), lines[i]);
}

// Names of tables and fields come from outside the designer; a statement
// stored with "?" in their place would name something else.
void RequireStorable(const GeneratedQuery& query) {
    QStringList texts = query.chosenColumns + query.usedParams;
    texts << query.stored << query.groupBy;
    for (const QString& text : texts)
        if (const QString c = UnstorableCharacter(text); !c.isEmpty())
            throw EConvertError(UnstorableMessage(c));
}

}  // namespace

void StoreGenerated(TIniFile& workFile, const GeneratedQuery& query) {
    // Must precede the first erase: a refused text then leaves the earlier statement's sections
    // intact.
    RequireStorable(query);
    const QString group = QStringLiteral("Group");
    workFile.EraseSection(group);
    workFile.EraseSection(QStringLiteral("SortChoice"));
    if (!query.groupBy.isEmpty()) WriteList(workFile, group, query.chosenColumns);
    const QString one = QStringLiteral("1");
    workFile.WriteString(QStringLiteral("Text GROUP"), one, query.groupBy);
    workFile.WriteString(QStringLiteral("Text SQL"), one, query.stored);
    const QString params = QStringLiteral("Real Param");
    // Erased even without parameters: ParamCount is then absent and the prompt, which defaults it
    // to 0, shows no rows.
    workFile.EraseSection(params);
    if (!query.usedParams.isEmpty()) {
        workFile.WriteInteger(params, QStringLiteral("ParamCount"),
                              static_cast<int>(query.usedParams.size()));
        for (qsizetype i = 0; i < query.usedParams.size(); ++i)
            workFile.WriteString(params, QStringLiteral("Par") + QString::number(i),
                                 query.usedParams[i]);
    }
    workFile.WriteString(QStringLiteral("Retry"), QStringLiteral("0"),
                         query.distinct ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ConfirmAndStore(TIniFile& workFile, const GeneratedQuery& query,
                     const std::function<bool(const QString&)>& ask,
                     const std::function<void(const QString&)>& tell) {
    if (query.update) {
        if (!ask(QString::fromUtf8(kUpdateQuestion))) return false;
        if (!query.groupBy.isEmpty()) {
            tell(QString::fromUtf8(kUpdateGroupsMessage));
            return false;
        }
    }
    StoreGenerated(workFile, query);
    return true;
}

void StoreAfterRun(TIniFile& workFile, const GeneratedQuery& query,
                   const QStringList& description) {
    // No erase here, because StoreGenerated has already cleared SortChoice for this statement.
    WriteList(workFile, QStringLiteral("SortChoice"), query.chosenColumns);
    // Written whole: keys of a longer description before must not remain.
    const QString opis = QStringLiteral("Opis");
    workFile.EraseSection(opis);
    WriteList(workFile, opis, description);
}

}  // namespace designer
