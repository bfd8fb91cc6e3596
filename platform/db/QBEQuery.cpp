// Handing QBE text to the engine's translator.
#include "db/QBEQuery.h"

#include "db/Database.h"
#include "db/DbErrors.h"
#include "db/Session.h"
#include "rtl/CodePage.h"
#include "rtl/StrFunc.h"

TQBEQuery::TQBEQuery(TSession* session) : TQuery(session) {
    qbe_.OnChange = [this](TStrings&) { TextChanged(); };
}

bool TQBEQuery::HasText() const {
    return !rtl::Trim(qbe_.Text()).isEmpty();
}

QString TQBEQuery::StatementText(TDatabase& database) {
    const auto& translate = Session().QbeTranslator();
    if (!translate) throw EDBEngineError(db::msg::kNotSupported.arg(QStringLiteral("запросы QBE")));
    return translate(AnsiToOemStr(qbe_.Text()), database.Connection());
}
