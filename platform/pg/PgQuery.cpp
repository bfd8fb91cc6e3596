// Preparing and running statements on the server: the local dialect
// written as PostgreSQL SQL where our parser reads the text, the text as
// written where it does not; parameters bound, results stepped into the
// engine's own result form.
#include "pg/PgQuery.h"

#include <optional>

#include "engine/local/ParamBinding.h"
#include "engine/sql/Parser.h"
#include "pg/PgDialect.h"
#include "pg/PgLiveEdit.h"
#include "pg/PgSession.h"
#include "pg/PgStatement.h"
#include "rtl/FieldType.h"

namespace engine {
namespace {

// Prepares a statement on the server and runs it into the engine's result form. PreparePg parses
// and translates the text, sends it as written when that fails or the statement is a definition,
// and returns a PgQuery that holds the session, the translation and the server's statement
// together. Each run converts the parameters, executes and copies the rows, with fields described
// by the translation where there is one. In a live result the key columns travel at the end of
// each row and go to the editor, not into the result.
bool IsDefinition(StatementKind kind) {
    return kind == StatementKind::CreateTable || kind == StatementKind::DropTable;
}

class PgQuery final : public PreparedQuery {
public:
    // A live result needs a translation, a live table and key columns to name its records by;
    // without them the request is dropped silently and the result is an ordinary one. live_ tests
    // the member translation_, which is declared and so initialized before it, because the
    // parameter has been moved from by then.
    PgQuery(std::shared_ptr<PgSession> session, StatementKind kind,
            const std::vector<QString>& paramNames, std::optional<Translation> translation,
            std::unique_ptr<PgStatement> statement, bool live)
        : PreparedQuery(kind, paramNames),
          session_(std::move(session)),
          translation_(std::move(translation)),
          statement_(std::move(statement)),
          live_(live && translation_ && translation_->liveTable >= 0 &&
                translation_->liveKeyColumns > 0) {}

    QString nativeText() const override { return statement_->text(); }

    // EPgError is an EDBEngineError too, so its clause must stand first or server errors would be
    // traced twice. The second clause covers failures on this side, such as a parameter without a
    // value.
    Outcome run() override {
        try {
            return runTraced();
        } catch (const EPgError&) {
            throw;  // the connection has traced it
        } catch (const EDBEngineError& e) {
            session_->connection.trace(TraceCategory::Error,
                                       QStringLiteral("Error: ") + e.Message());
            throw;
        }
    }

private:
    Outcome runTraced();
    std::vector<Value> paramValues() const;
    std::vector<ResultField> resultFields(const PgResult& r, int count) const;

    std::shared_ptr<PgSession> session_;      // before statement_: outlives it
    std::optional<Translation> translation_;  // none: the text went as written
    std::unique_ptr<PgStatement> statement_;
    bool live_;
};

// Needs a translation, whose paramContext gives the type each parameter is used as; runTraced
// calls this only when there is one.
std::vector<Value> PgQuery::paramValues() const {
    std::vector<Value> values;
    values.reserve(params().size());
    for (size_t i = 0; i < params().size(); ++i) {
        const Param& p = params()[i];
        if (!p.assigned)
            throw EDBEngineError(QStringLiteral("No value for parameter %1").arg(p.name));
        values.push_back(AsDeclared(p, translation_->paramContext[i], *session_->rules));
    }
    return values;
}

// The dialect's names and types where the translation knows them, so a
// result looks the same on every driver; the server's where it does not.
std::vector<ResultField> PgQuery::resultFields(const PgResult& r, int count) const {
    // count leaves out the key columns that a live statement carries at the end.
    std::vector<ResultField> fields(r.fields().begin(), r.fields().begin() + count);
    if (!translation_) return fields;
    for (int c = 0; c < count && c < static_cast<int>(translation_->fields.size()); ++c) {
        const ResultField& known = translation_->fields[static_cast<size_t>(c)];
        ResultField& f = fields[static_cast<size_t>(c)];
        f.name = known.name;
        f.param = known.param;
        // A field that is nothing but a parameter has no type until a value is set, so it takes
        // the parameter's type at this run. If that is unknown too, the server's type and size
        // stay.
        TFieldType type = known.type;
        if (type == ftUnknown && known.param >= 0)
            type = params()[static_cast<size_t>(known.param)].dataType;
        if (type == ftUnknown) continue;
        // Compared before f.type is overwritten. The server's size is kept only when the types
        // agree and the translation knows no size; when the type changes, the server's size
        // belongs to another type and is replaced even by 0.
        if (type != f.type || known.size > 0) f.size = known.size;
        f.type = type;
    }
    return fields;
}

PreparedQuery::Outcome PgQuery::runTraced() {
    QElapsedTimer timer;
    timer.start();
    // Values are converted before anything is executed, so a missing one raises without reaching
    // the server.
    const std::vector<Value> values = translation_ ? paramValues() : std::vector<Value>{};
    const PgResult r = session_->guarded([&] { return statement_->execute(values); });
    PgConnection& connection = session_->connection;
    if (!r.hasRows()) {
        connection.trace(TraceCategory::Execute, QStringLiteral("%1 records changed in %2 ms")
                                                     .arg(r.changed())
                                                     .arg(TraceMilliseconds(timer)));
        return {std::nullopt, r.changed()};
    }
    // The key columns are the last of each row: with 5 columns and a key of 2, n is 3, columns 0
    // to 2 fill the result and columns 3 and 4 form the key.
    const int keyCount = live_ ? translation_->liveKeyColumns : 0;
    const int n = r.columnCount() - keyCount;
    Result result(resultFields(r, n));
    std::vector<Record> keys;
    qint64 blobBytes = 0;
    const qint64 count = r.recordCount();
    for (qint64 row = 0; row < count; ++row) {
        RecordStore& store = result.store();
        store.begin();
        for (int c = 0; c < n; ++c) {
            const Value v = r.value(row, c);
            if (const auto* bytes = std::get_if<QByteArray>(&v))
                blobBytes += bytes->size();
            else if (const auto* text = std::get_if<QString>(&v);
                     text != nullptr && result.fields()[static_cast<size_t>(c)].type == ftMemo)
                blobBytes += text->size();
            store.add(v);
        }
        store.finish();
        if (keyCount == 0) continue;
        Record key;
        for (int c = n; c < n + keyCount; ++c) key.push_back(r.value(row, c));
        keys.push_back(std::move(key));
    }
    if (blobBytes > 0)
        connection.trace(TraceCategory::Blob,
                         QStringLiteral("BLOB and memo values read: %1 bytes").arg(blobBytes));
    if (live_) {
        // Row ids start out equal to the positions in keys, by which the editor looks a key up;
        // inserted records continue from count.
        std::vector<qint64> rowIds(static_cast<size_t>(count));
        for (qint64 i = 0; i < count; ++i) rowIds[static_cast<size_t>(i)] = i;
        // The cast is not checked at run time. It relies on the live table being a PgTableSource,
        // the only kind for which the dialect's recordKey gives key columns.
        auto table = std::static_pointer_cast<const PgTableSource>(
            translation_->tables[static_cast<size_t>(translation_->liveTable)]);
        result.makeLive(MakePgLiveEditor(session_, std::move(table), translation_->liveColumns,
                                         std::move(keys)),
                        std::move(rowIds));
    }
    connection.trace(
        TraceCategory::Statement,
        QStringLiteral("Fetched %1 records in %2 ms").arg(count).arg(TraceMilliseconds(timer)));
    return {std::move(result), r.changed()};
}

}  // namespace

std::unique_ptr<PreparedQuery> PreparePg(const std::shared_ptr<PgSession>& session,
                                         const QString& text, bool live) {
    PgConnection& connection = session->connection;
    connection.trace(TraceCategory::Prepare, QStringLiteral("Prepare: ") + text);
    session->catalog.forgetTables();
    // These two tell three outcomes apart: text that did not parse has neither, a definition or a
    // failed translation has only the statement, and a translated text has both.
    std::optional<Statement> statement;
    std::optional<Translation> translation;
    QString localError;
    try {
        statement = ParseStatement(text);
        // A definition skips the translation without an error, so localError stays empty and a
        // refusal by the server is reported in the server's words.
        if (!IsDefinition(statement->kind))
            translation = Translate(
                *statement, text, session->catalog, *session->rules,
                [](const std::shared_ptr<TableSource>& source) { return source->nativeName(); },
                live, PostgresDialect());
    } catch (const EDBEngineError& e) {
        // Server SQL our parser does not know, or names it cannot find:
        // the server reads the text itself.
        localError = e.Message();
    }
    const QString sql = translation ? translation->sql : text;
    if (translation) connection.trace(TraceCategory::Vendor, QStringLiteral("PQprepare: ") + sql);
    std::unique_ptr<PgStatement> prepared;
    try {
        prepared = session->guarded([&] { return connection.prepare(sql); });
    } catch (const EDBEngineError&) {
        // Text of the local dialect is best explained in its own terms.
        if (statement && !translation && !localError.isEmpty()) {
            // Reached when the text parsed, its translation failed and the server refused it as
            // well. Text that did not even parse keeps the server's error.
            connection.trace(TraceCategory::Error, localError);
            throw EDBEngineError(localError);
        }
        throw;
    }
    // Text sent as written is a SELECT when it gives rows; any other kind
    // only says that it gives none.
    StatementKind kind = StatementKind::Select;
    // Without a translation the server's field list decides. Text that did not parse and gives no
    // fields counts as an Update, while a parsed CREATE TABLE keeps its own kind.
    if (translation)
        kind = statement->kind;
    else if (prepared->fields().empty())
        kind = statement && statement->kind != StatementKind::Select ? statement->kind
                                                                     : StatementKind::Update;
    // Must be read before translation is moved into the query below. Text sent as written has no
    // names, which matches the empty value list its runs pass.
    const std::vector<QString> names = translation ? statement->paramNames : std::vector<QString>{};
    return std::make_unique<PgQuery>(session, kind, names, std::move(translation),
                                     std::move(prepared), live);
}

}  // namespace engine
