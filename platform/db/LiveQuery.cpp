// Live results, until the engine offers them itself: the statement's shape
// is read from its syntax tree; at the first change every result record is
// paired with the table record it shows (by the values of the selected
// columns, the first unpaired match in table order), and a change rewrites
// the table through its source, as the engine does when a statement ends.
#include "db/LiveQuery.h"

#include <QHash>
#include <optional>
#include <unordered_map>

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

size_t HashOf(const engine::Value& v) {
    struct Visitor {
        size_t operator()(std::monostate) const { return 0x9e37; }
        size_t operator()(bool b) const { return b ? 1 : 2; }
        size_t operator()(qint64 n) const { return std::hash<qint64>{}(n); }
        size_t operator()(double d) const { return std::hash<double>{}(d); }
        size_t operator()(const QString& s) const { return qHash(s); }
        size_t operator()(const QByteArray& b) const { return qHash(b); }
        size_t operator()(const QDate& d) const { return std::hash<qint64>{}(d.toJulianDay()); }
        size_t operator()(const QTime& t) const {
            return std::hash<int>{}(t.msecsSinceStartOfDay());
        }
        size_t operator()(const QDateTime& dt) const {
            return std::hash<qint64>{}(dt.toMSecsSinceEpoch());
        }
    };
    return std::visit(Visitor{}, v) + v.index() * 0x9e3779b9u;
}

// Opening costs nothing beyond the result: the records are copied and
// paired with the table's only when the first change comes.
class LiveStore : public RecordStore {
public:
    LiveStore(std::shared_ptr<engine::TableSource> table, std::vector<int> map,
              engine::Result result)
        : table_(std::move(table)),
          map_(std::move(map)),
          result_(std::move(result)),
          version_(table_->version()) {
        for (const auto& f : result_.fields()) columns_.push_back({f.name, f.type, f.size});
    }

    const std::vector<engine::ColumnDef>& columns() const override { return columns_; }
    qint64 count() const override {
        return copy_ ? static_cast<qint64>(copy_->size()) : result_.recordCount();
    }
    const engine::Record& record(qint64 index) const override {
        return copy_ ? copy_->at(static_cast<size_t>(index)) : result_.record(index);
    }
    bool canModify() const override { return true; }

    void update(qint64 index, const engine::Record& record) override {
        auto source = sourceRecords();
        auto& target = source.at(static_cast<size_t>(rows_.at(static_cast<size_t>(index))));
        for (size_t c = 0; c < map_.size(); ++c) target[static_cast<size_t>(map_[c])] = record[c];
        write(source);
        (*copy_)[static_cast<size_t>(index)] = record;
    }

    qint64 insert(qint64 index, const engine::Record& record) override {
        auto source = sourceRecords();
        engine::Record added(table_->columns().size());
        for (size_t c = 0; c < map_.size(); ++c) added[static_cast<size_t>(map_[c])] = record[c];
        source.push_back(std::move(added));
        write(source);
        index = std::clamp<qint64>(index, 0, count());
        copy_->insert(copy_->begin() + index, record);
        rows_.insert(rows_.begin() + index, static_cast<qint64>(source.size()) - 1);
        return index;
    }

    void remove(qint64 index) override {
        auto source = sourceRecords();
        const qint64 row = rows_.at(static_cast<size_t>(index));
        source.erase(source.begin() + row);
        write(source);
        copy_->erase(copy_->begin() + index);
        rows_.erase(rows_.begin() + index);
        for (auto& r : rows_)
            if (r > row) --r;
    }

private:
    // The table's records, checked unchanged since the open, with every
    // result record paired to the table record it shows.
    std::vector<engine::Record> sourceRecords() {
        CheckUnchanged(*table_, version_);
        std::vector<engine::Record> all;
        const qint64 n = table_->recordCount();
        all.reserve(static_cast<size_t>(n) + 1);
        for (qint64 i = 0; i < n; ++i) all.push_back(table_->record(i));
        if (!copy_) pair(all);
        return all;
    }

    // Result records mostly stand in table order, so each is first looked
    // for after the table record the previous one took; the others through
    // a hash of the selected values. Each table record is taken once.
    void pair(const std::vector<engine::Record>& all) {
        auto same = [&](const engine::Record& table, const engine::Record& shown) {
            for (size_t c = 0; c < map_.size(); ++c)
                if (!(table[static_cast<size_t>(map_[c])] == shown[c])) return false;
            return true;
        };
        auto hashOf = [&](const engine::Record& r, bool fromTable) {
            size_t h = 0;
            for (size_t c = 0; c < map_.size(); ++c)
                h = h * 31 + HashOf(r[fromTable ? static_cast<size_t>(map_[c]) : c]);
            return h;
        };
        const qint64 n = result_.recordCount();
        std::vector<qint64> rows;
        rows.reserve(static_cast<size_t>(n));
        std::vector<bool> taken(all.size());
        std::unordered_multimap<size_t, qint64> byHash;
        bool hashed = false;
        size_t next = 0;  // where the walk in table order goes on
        for (qint64 i = 0; i < n; ++i) {
            const engine::Record& shown = result_.record(i);
            qint64 row = -1;
            // A short look ahead keeps the walk for a filtered result.
            for (size_t k = next; k < all.size() && k < next + 64 && row < 0; ++k)
                if (!taken[k] && same(all[k], shown)) row = static_cast<qint64>(k);
            if (row < 0) {
                if (!hashed) {
                    byHash.reserve(all.size());
                    for (size_t k = 0; k < all.size(); ++k)
                        byHash.emplace(hashOf(all[k], true), static_cast<qint64>(k));
                    hashed = true;
                }
                // The first free match in table order.
                auto [from, to] = byHash.equal_range(hashOf(shown, false));
                for (auto it = from; it != to; ++it) {
                    const auto k = static_cast<size_t>(it->second);
                    if (!taken[k] && same(all[k], shown) && (row < 0 || it->second < row))
                        row = it->second;
                }
            }
            // A value the result shows otherwise than the table holds it.
            if (row < 0) DatabaseError(msg::kReadOnly);
            taken[static_cast<size_t>(row)] = true;
            rows.push_back(row);
            next = static_cast<size_t>(row) + 1;
        }
        std::vector<engine::Record> copy;
        copy.reserve(static_cast<size_t>(n));
        for (qint64 i = 0; i < n; ++i) copy.push_back(result_.record(i));
        rows_ = std::move(rows);
        copy_ = std::move(copy);
    }

    void write(const std::vector<engine::Record>& source) {
        table_->writeRecords(source);
        version_ = table_->version();
    }

    std::shared_ptr<engine::TableSource> table_;
    std::vector<int> map_;
    engine::Result result_;
    std::vector<engine::ColumnDef> columns_;
    std::optional<std::vector<engine::Record>> copy_;  // the records, once changed
    std::vector<qint64> rows_;                         // the table record each result record shows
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
    const auto map = ColumnMap(*select, table->columns());
    if (!map || map->size() != result.fields().size()) return MakeResultStore(std::move(result));
    return std::make_unique<LiveStore>(std::move(table), *map, std::move(result));
}

}  // namespace db
