// Preparing and running statements of the local dialect on SQLite.
#include "engine/Connection.h"

#include <cmath>
#include <map>

#include "engine/Functions.h"
#include "engine/Parser.h"
#include "engine/SqlValue.h"
#include "engine/Sqlite.h"
#include "engine/TableData.h"
#include "engine/Translator.h"
#include "engine/VirtualTable.h"
#include "rtl/Exceptions.h"

namespace engine {

int Result::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

struct Connection::Impl {
    std::shared_ptr<TableCatalog> catalog;
    SqliteDatabase db;
    VirtualTableRegistry registry{db};
    struct Entry {
        std::shared_ptr<TableData> data;
        QString name;
    };
    std::map<const TableSource*, Entry> tables;
    int counter = 0;

    explicit Impl(std::shared_ptr<TableCatalog> c) : catalog(std::move(c)) {
        RegisterFunctions(db);
    }

    Entry& entry(const std::shared_ptr<TableSource>& source) {
        auto it = tables.find(source.get());
        if (it != tables.end()) return it->second;
        Entry e{std::make_shared<TableData>(source), QStringLiteral("qg_t%1").arg(++counter)};
        registry.attach(e.name, e.data);
        return tables.emplace(source.get(), std::move(e)).first->second;
    }

    // Decodes a table again when its data changed since it was read.
    void refresh(const std::shared_ptr<TableSource>& source) {
        Entry& e = entry(source);
        if (e.data->loadedVersion() == source->version()) return;
        const auto before = e.data->columns();
        e.data->load();
        const auto& after = e.data->columns();
        bool same = before.size() == after.size();
        for (size_t i = 0; same && i < before.size(); ++i)
            same = before[i].name == after[i].name && before[i].type == after[i].type;
        if (!same) {
            registry.detach(e.name);
            tables.erase(source.get());
            throw EDBEngineError(
                QStringLiteral("The table's fields have changed; prepare the statement again"));
        }
    }

    void forget(const QString& name) {
        std::shared_ptr<TableSource> source;
        try {
            source = catalog->openTable(name);
        } catch (const EDBEngineError&) {
            return;
        }
        auto it = tables.find(source.get());
        if (it == tables.end()) return;
        registry.detach(it->second.name);
        tables.erase(it);
    }
};

Connection::Connection(std::shared_ptr<TableCatalog> catalog,
                       std::shared_ptr<const FormatRules> rules)
    : impl_(std::make_unique<Impl>(std::move(catalog))),
      rules_(rules ? std::move(rules) : std::make_shared<PatternFormatRules>()) {}

Connection::~Connection() = default;

void Connection::setFormatRules(std::shared_ptr<const FormatRules> rules) {
    rules_ = std::move(rules);
}

std::unique_ptr<Query> Connection::prepare(const QString& text) {
    Statement statement = ParseStatement(text);
    Translation translation;
    if (statement.kind != StatementKind::CreateTable &&
        statement.kind != StatementKind::DropTable) {
        translation = Translate(statement, text, *impl_->catalog, *rules_,
                                [this](const std::shared_ptr<TableSource>& source) {
                                    return impl_->entry(source).name;
                                });
    }
    std::unique_ptr<Query> query(new Query(*this, std::move(statement), std::move(translation)));
    if (!query->translation_.sql.isEmpty())
        query->stmt_ = std::make_unique<SqliteStatement>(impl_->db, query->translation_.sql);
    return query;
}

Query::Query(Connection& connection, Statement statement, Translation translation)
    : connection_(connection),
      statement_(std::move(statement)),
      translation_(std::move(translation)),
      kind_(statement_.kind) {
    for (const auto& name : statement_.paramNames) {
        Param p;
        p.name = name;
        params_.push_back(std::move(p));
    }
}

Query::~Query() = default;

namespace {

bool IsNumberType(TFieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftFloat ||
           t == ftCurrency || t == ftBCD;
}

[[noreturn]] void BadParam(const Param& p, const char* what) {
    throw EDBEngineError(
        QStringLiteral("Parameter %1: the value is no valid %2").arg(p.name, QLatin1String(what)));
}

// A string value given for a place that compares with a number or a date
// is read by the format rules, as a quoted value in the text would be.
Value FromString(const Param& p, const QString& s, TFieldType want, const FormatRules& rules) {
    if (want == ftBoolean) {
        const auto b = ReadBoolean(s);
        if (!b) BadParam(p, "logical value");
        return Value{*b};
    }
    if (IsNumberType(want)) {
        const auto d = rules.readNumber(s);
        if (!d) BadParam(p, "number");
        if (want != ftFloat && want != ftCurrency && want != ftBCD && std::floor(*d) == *d &&
            std::fabs(*d) < 9e18)
            return Value{static_cast<qint64>(*d)};
        return Value{*d};
    }
    if (want == ftDate) {
        // As in the text of a statement, the stored form reads too.
        if (const QDate iso = DateFromSql(s.trimmed()); iso.isValid()) return Value{iso};
        const auto d = rules.readDate(s);
        if (!d) BadParam(p, "date");
        return Value{*d};
    }
    if (want == ftTime) {
        const auto t = rules.readTime(s);
        if (!t) BadParam(p, "time");
        return Value{*t};
    }
    if (want == ftDateTime) {
        const auto dt = rules.readDateTime(s);
        if (!dt) BadParam(p, "date and time");
        return Value{*dt};
    }
    return Value{s};
}

void Bind(SqliteStatement& st, int index, const Value& v) {
    struct Visitor {
        SqliteStatement& st;
        int i;
        void operator()(std::monostate) const { st.bindNull(i); }
        void operator()(bool b) const { st.bindInt(i, b ? 1 : 0); }
        void operator()(qint64 n) const { st.bindInt(i, n); }
        void operator()(double d) const { st.bindDouble(i, d); }
        void operator()(const QString& s) const { st.bindText(i, s); }
        void operator()(const QByteArray& b) const { st.bindBlob(i, b); }
        void operator()(const QDate& d) const { st.bindText(i, DateToSql(d)); }
        void operator()(const QTime& t) const { st.bindText(i, TimeToSql(t)); }
        void operator()(const QDateTime& dt) const { st.bindText(i, DateTimeToSql(dt)); }
    };
    std::visit(Visitor{st, index}, v);
}

// The value in the form its declared type asks for.
Value AsDeclared(const Param& p, TFieldType context, const FormatRules& rules) {
    const Value& v = p.value;
    if (IsNull(v)) return v;
    const TFieldType declared = p.dataType;
    if (const auto* s = std::get_if<QString>(&v)) {
        // A string for a typed place, or declared as a string where the
        // statement compares it with a typed field.
        const TFieldType want =
            (declared == ftString || declared == ftUnknown || declared == ftMemo) ? context
                                                                                  : declared;
        return FromString(p, *s, want, rules);
    }
    if (IsNumberType(declared) || declared == ftBoolean) {
        if (const auto* d = std::get_if<double>(&v)) {
            if (declared == ftFloat || declared == ftCurrency || declared == ftBCD) return v;
            if (std::floor(*d) != *d) BadParam(p, "whole number");
            return Value{static_cast<qint64>(*d)};
        }
        if (const auto* b = std::get_if<bool>(&v)) return Value{static_cast<qint64>(*b ? 1 : 0)};
        if (std::holds_alternative<qint64>(v)) {
            if (declared == ftFloat || declared == ftCurrency || declared == ftBCD)
                return Value{static_cast<double>(std::get<qint64>(v))};
            return v;
        }
        BadParam(p, "number");
    }
    if (const auto* d = std::get_if<QDate>(&v); d != nullptr && context == ftDateTime)
        return Value{QDateTime(*d, QTime(0, 0))};
    if (declared == ftDate) {
        if (const auto* dt = std::get_if<QDateTime>(&v)) return Value{dt->date()};
        if (!std::holds_alternative<QDate>(v)) BadParam(p, "date");
    }
    if (declared == ftDateTime) {
        if (const auto* d = std::get_if<QDate>(&v)) return Value{QDateTime(*d, QTime(0, 0))};
        if (!std::holds_alternative<QDateTime>(v)) BadParam(p, "date and time");
    }
    if (declared == ftTime && !std::holds_alternative<QTime>(v)) BadParam(p, "time");
    return v;
}

TFieldType TypeOfValue(const Value& v) {
    if (std::holds_alternative<qint64>(v)) return ftInteger;
    if (std::holds_alternative<double>(v)) return ftFloat;
    if (std::holds_alternative<bool>(v)) return ftBoolean;
    if (std::holds_alternative<QString>(v)) return ftString;
    if (std::holds_alternative<QByteArray>(v)) return ftBlob;
    if (std::holds_alternative<QDate>(v)) return ftDate;
    if (std::holds_alternative<QTime>(v)) return ftTime;
    if (std::holds_alternative<QDateTime>(v)) return ftDateTime;
    return ftUnknown;
}

}  // namespace

void Query::bindParams() {
    stmt_->reset();
    for (size_t i = 0; i < params_.size(); ++i) {
        const Param& p = params_[i];
        if (!p.assigned)
            throw EDBEngineError(QStringLiteral("No value for parameter %1").arg(p.name));
        Bind(*stmt_, static_cast<int>(i) + 1,
             AsDeclared(p, translation_.paramContext[i], connection_.formatRules()));
    }
}

Result Query::readResult() {
    std::vector<ResultField> fields = translation_.fields;
    // A column whose type the statement does not tell (a bare parameter)
    // takes the type of the value given.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type == ftUnknown && fields[i].param >= 0)
            fields[i].type = params_[static_cast<size_t>(fields[i].param)].dataType;
    }
    std::vector<Record> records;
    sqlite3_stmt* raw = stmt_->handle();
    const int n = static_cast<int>(fields.size());
    while (stmt_->step()) {
        Record r;
        r.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c)
            r.push_back(ValueFromStatement(raw, c, fields[static_cast<size_t>(c)].type));
        records.push_back(std::move(r));
    }
    for (size_t c = 0; c < fields.size(); ++c) {
        if (fields[c].type != ftUnknown) continue;
        for (const auto& r : records) {
            if (!IsNull(r[c])) {
                fields[c].type = TypeOfValue(r[c]);
                break;
            }
        }
    }
    return Result(std::move(fields), std::move(records));
}

Query::Outcome Query::run() {
    auto& impl = *connection_.impl_;
    if (kind_ == StatementKind::CreateTable) {
        std::vector<ColumnDef> columns;
        for (const auto& c : statement_.columns) columns.push_back({c.name, c.type, c.size});
        impl.forget(statement_.targets[0]->name);
        impl.catalog->createTable(statement_.targets[0]->name, columns, statement_.primaryKey);
        return {};
    }
    if (kind_ == StatementKind::DropTable) {
        impl.forget(statement_.targets[0]->name);
        impl.catalog->dropTable(statement_.targets[0]->name);
        return {};
    }
    for (const auto& source : translation_.tables) impl.refresh(source);
    bindParams();
    if (kind_ == StatementKind::Select) return {readResult(), 0};

    const auto& source = translation_.tables[static_cast<size_t>(translation_.target)];
    TableData& data = *impl.entry(source).data;
    qint64 changed = 0;
    data.beginChanges();
    try {
        while (stmt_->step()) {
        }
        changed = impl.db.changes();
    } catch (...) {
        stmt_->reset();
        data.rollbackChanges();
        throw;
    }
    stmt_->reset();
    data.endChanges();
    if (data.modified()) {
        try {
            source->writeRecords(data.liveRecords());
        } catch (...) {
            // What the table holds is what it held before.
            data.load();
            throw;
        }
        data.markWritten(source->version());
    }
    return {std::nullopt, changed};
}

}  // namespace engine
