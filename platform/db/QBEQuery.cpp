// Handing QBE text to the engine's translator.
#include "db/QBEQuery.h"

#include "db/Database.h"
#include "db/DbErrors.h"
#include "db/Session.h"
#include "engine/qbe/QbeTranslator.h"
#include "engine/sql/Parser.h"
#include "rtl/CodePage.h"
#include "rtl/StrFunc.h"

TQBEQuery::TQBEQuery(TSession* session) : TQuery(session) {
    qbe_.OnChange = [this](TStrings&) { TextChanged(); };
}

void TQBEQuery::SetBlankAsZero(bool blankAsZero) {
    if (blankAsZero == blankAsZero_) return;
    TextChanged();  // the statement reads blanks the other way
    blankAsZero_ = blankAsZero;
}

bool TQBEQuery::HasText() const {
    return !rtl::Trim(qbe_.Text()).isEmpty();
}

bool TQBEQuery::ChangesData() {
    if (!Prepared()) Prepare();
    return changesData_;
}

QString TQBEQuery::StatementText(TDatabase& database) {
    const auto& translate = Session().QbeTranslator();
    if (!translate) throw EDBEngineError(db::msg::kNotSupported.arg(QStringLiteral("запросы QBE")));
    engine::qbe::TranslateOptions options;
    options.blankAsZero = blankAsZero_;
    for (int i = 0; i < Params().Count(); ++i) options.variables << Params()[i].Name();
    QString sql = translate(AnsiToOemStr(qbe_.Text()), database.Connection(), options);
    changesData_ = engine::ParseStatement(sql).kind != engine::StatementKind::Select;
    return sql;
}
