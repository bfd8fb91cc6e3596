// Live results, until the engine offers them itself: the statement's shape
// is read from its syntax tree, every result record is paired with the
// table record it shows (by the values of the selected columns, the first
// unpaired match in table order), and a change rewrites the table through
// its source, as the engine does when a statement ends.
#include "db/LiveQuery.h"

#include <QHash>
#include <deque>

#include "db/DbErrors.h"
#include "engine/Parser.h"

namespace db {

namespace {

// The table column of every result column, or nothing when the statement
// gives no live result.
std::optional<std::vector<int>> ColumnMap(const engine::Select& select,
                                          const std::vector<engine::ColumnDef>& columns) {
    auto find = [&](const QString& name) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    };
    std::vector<int> map;
    for (const auto& item : select.items) {
        const engine::Expr& e = *item.expr;
        if (e.kind == engine::ExprKind::Star) {
            for (size_t i = 0; i < columns.size(); ++i) map.push_back(static_cast<int>(i));
        } else if (e.kind == engine::ExprKind::Column || e.kind == engine::ExprKind::Quoted) {
            // A double-quoted text in a select list names a column when
            // the table has one of that name.
            const int c = find(e.text);
            if (c < 0) return std::nullopt;
            map.push_back(c);
        } else {
            return std::nullopt;  // an expression or an aggregate
        }
    }
    return map;
}

QString KeyPart(const engine::Value& v) {
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("n"); }
        QString operator()(bool b) const { return b ? QStringLiteral("b1") : QStringLiteral("b0"); }
        QString operator()(qint64 n) const { return u'i' + QString::number(n); }
        QString operator()(double d) const { return u'f' + QString::number(d, 'g', 17); }
        QString operator()(const QString& s) const { return u's' + s; }
        QString operator()(const QByteArray& b) const {
            return u'x' + QString::fromLatin1(b.toHex());
        }
        QString operator()(const QDate& d) const { return u'd' + d.toString(Qt::ISODate); }
        QString operator()(const QTime& t) const { return u't' + t.toString(Qt::ISODateWithMs); }
        QString operator()(const QDateTime& dt) const {
            return u'D' + dt.toString(Qt::ISODateWithMs);
        }
    };
    return std::visit(Visitor{}, v);
}

class LiveStore : public RecordStore {
public:
    LiveStore(std::shared_ptr<engine::TableSource> table, std::vector<int> map,
              std::vector<engine::ColumnDef> columns, std::vector<engine::Record> records,
              std::vector<qint64> rows)
        : table_(std::move(table)),
          map_(std::move(map)),
          columns_(std::move(columns)),
          records_(std::move(records)),
          rows_(std::move(rows)),
          version_(table_->version()) {}

    const std::vector<engine::ColumnDef>& columns() const override { return columns_; }
    qint64 count() const override { return static_cast<qint64>(records_.size()); }
    const engine::Record& record(qint64 index) const override {
        return records_.at(static_cast<size_t>(index));
    }
    bool canModify() const override { return true; }

    void update(qint64 index, const engine::Record& record) override {
        auto source = sourceRecords();
        auto& target = source.at(static_cast<size_t>(rows_.at(static_cast<size_t>(index))));
        for (size_t c = 0; c < map_.size(); ++c) target[static_cast<size_t>(map_[c])] = record[c];
        table_->writeRecords(source);
        version_ = table_->version();
        records_[static_cast<size_t>(index)] = record;
    }

    qint64 insert(qint64 index, const engine::Record& record) override {
        auto source = sourceRecords();
        engine::Record added(table_->columns().size());
        for (size_t c = 0; c < map_.size(); ++c) added[static_cast<size_t>(map_[c])] = record[c];
        source.push_back(std::move(added));
        table_->writeRecords(source);
        version_ = table_->version();
        index = std::clamp<qint64>(index, 0, count());
        records_.insert(records_.begin() + index, record);
        rows_.insert(rows_.begin() + index, static_cast<qint64>(source.size()) - 1);
        return index;
    }

    void remove(qint64 index) override {
        auto source = sourceRecords();
        const qint64 row = rows_.at(static_cast<size_t>(index));
        source.erase(source.begin() + row);
        table_->writeRecords(source);
        version_ = table_->version();
        records_.erase(records_.begin() + index);
        rows_.erase(rows_.begin() + index);
        for (auto& r : rows_)
            if (r > row) --r;
    }

private:
    std::vector<engine::Record> sourceRecords() const {
        CheckUnchanged(*table_, version_);
        std::vector<engine::Record> all;
        const qint64 n = table_->recordCount();
        all.reserve(static_cast<size_t>(n) + 1);
        for (qint64 i = 0; i < n; ++i) all.push_back(table_->record(i));
        return all;
    }

    std::shared_ptr<engine::TableSource> table_;
    std::vector<int> map_;
    std::vector<engine::ColumnDef> columns_;
    std::vector<engine::Record> records_;
    std::vector<qint64> rows_;  // the table record each result record shows
    qint64 version_;
};

}  // namespace

std::unique_ptr<RecordStore> MakeQueryStore(const QString& sqlText, bool requestLive,
                                            engine::TableCatalog& catalog, engine::Result result) {
    if (!requestLive) return MakeResultStore(std::move(result));
    const engine::Statement statement = engine::ParseStatement(sqlText);
    const engine::Select* select = statement.select.get();
    if (statement.kind != engine::StatementKind::Select || !select || select->distinct ||
        !select->groupBy.empty() || select->having || select->unionNext || select->from.size() != 1)
        return MakeResultStore(std::move(result));
    auto table = catalog.openTable(select->from[0].table->name);
    const auto tableColumns = table->columns();
    const auto map = ColumnMap(*select, tableColumns);
    if (!map || map->size() != result.fields().size()) return MakeResultStore(std::move(result));

    // Pair result records with table records by the selected values.
    QHash<QString, std::deque<qint64>> byKey;
    auto keyOf = [&](const engine::Record& r, bool fromTable) {
        QString key;
        for (size_t c = 0; c < map->size(); ++c)
            key += KeyPart(r[fromTable ? static_cast<size_t>((*map)[c]) : c]) + QChar(0x1f);
        return key;
    };
    const qint64 n = table->recordCount();
    for (qint64 i = 0; i < n; ++i) byKey[keyOf(table->record(i), true)].push_back(i);

    std::vector<engine::Record> records;
    std::vector<qint64> rows;
    records.reserve(static_cast<size_t>(result.recordCount()));
    for (qint64 i = 0; i < result.recordCount(); ++i) {
        auto it = byKey.find(keyOf(result.record(i), false));
        if (it == byKey.end() || it->empty()) return MakeResultStore(std::move(result));
        rows.push_back(it->front());
        it->pop_front();
        records.push_back(result.record(i));
    }
    std::vector<engine::ColumnDef> columns;
    for (const auto& f : result.fields()) columns.push_back({f.name, f.type, f.size});
    return std::make_unique<LiveStore>(std::move(table), *map, std::move(columns),
                                       std::move(records), std::move(rows));
}

}  // namespace db
