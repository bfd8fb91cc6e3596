// The virtual-table module over decoded table data. A lookup plan is chosen
// for the first usable equality constraint, a grouped scan where SQLite
// would sort for a GROUP BY; the other WHERE terms (LIKE on a text column
// among them) are checked row by row. SQLite still tests every term itself,
// so the hash candidates and the checks need not be exact, only never drop
// a row that passes.
#include "engine/local/VirtualTable.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/local/SqlValue.h"
#include "engine/local/VirtualTablePlan.h"
#include "rtl/Assert.h"

namespace engine {

const char* SqliteTypeName(TFieldType type) {
    switch (StorageClassOf(type)) {
        case StorageClass::Number:
            return (type == ftFloat || type == ftCurrency || type == ftBCD) ? "REAL" : "INTEGER";
        case StorageClass::Text:
            return "TEXT";
        default:
            return "BLOB";
    }
}

QString QuoteIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

namespace {

struct Table : sqlite3_vtab {
    std::shared_ptr<TableData> data;
    // Plans read from their texts, by text: a correlated subquery or a
    // join's inner loop filters again and again with the same plan.
    std::unordered_map<std::string, ScanPlan> plans;

    const ScanPlan& plan(const char* text) {
        const std::string key = text ? text : "";
        auto it = plans.find(key);
        if (it != plans.end()) return it->second;
        if (plans.size() >= 64) plans.clear();
        return plans.emplace(key, ScanPlan::decode(text)).first->second;
    }
};

struct Cursor : sqlite3_vtab_cursor {
    std::shared_ptr<TableData> data;
    std::shared_ptr<const HashIndex> index;   // set for a lookup
    std::shared_ptr<const GroupOrder> order;  // set for a grouped scan
    RowChecks checks;
    size_t at = 0;  // slot, entry of the index or of the order
    size_t end = 0;
    qint64 row = 0;
    // The columns SQLite reads, in the order it first asked for them: a
    // grouped scan visits rows all over the arrays, and fetching the cells
    // of the rows a little ahead into the cache spares waiting for each.
    std::vector<int> read;
    std::uint64_t readMask = 0;  // of the columns below 64
};

int SetError(sqlite3_vtab* vtab, const QString& message) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
    return SQLITE_ERROR;
}

int Connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
            char** error) {
    auto* registry = static_cast<VirtualTableRegistry*>(aux);
    auto data = argc >= 3 ? registry->find(QString::fromUtf8(argv[2])) : nullptr;
    if (!data) {
        *error = sqlite3_mprintf("no table data for %s", argc >= 3 ? argv[2] : "?");
        return SQLITE_ERROR;
    }
    QString ddl = QStringLiteral("CREATE TABLE x(");
    const auto& columns = data->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) ddl += u',';
        ddl += QuoteIdentifier(columns[i].name) + u' ' +
               QLatin1String(SqliteTypeName(columns[i].type));
    }
    ddl += u')';
    const int rc = sqlite3_declare_vtab(db, ddl.toUtf8().constData());
    if (rc != SQLITE_OK) return rc;
    auto table = std::make_unique<Table>();
    table->data = std::move(data);
    *out = table.release();
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vtab) {
    delete static_cast<Table*>(vtab);
    return SQLITE_OK;
}

constexpr int kByRowId = -1;
constexpr int kPlanned = 1;  // idxStr holds the ScanPlan

// A scan that hands out the rows grouped by the GROUP BY (or DISTINCT)
// columns spares SQLite sorting them all. SQLite asks only for the grouping
// (rows with equal values next to each other) but then takes the groups as
// sorted where an ORDER BY has the same terms, so they come sorted too; it
// passes the terms only where it compares with the columns' own (binary)
// collation.
bool OfferGrouping(sqlite3_index_info* info, ScanPlan& plan) {
    if (info->nOrderBy <= 0) return false;
    const int distinct = sqlite3_vtab_distinct(info);
    if (distinct != 1 && distinct != 2) return false;
    for (int i = 0; i < info->nOrderBy; ++i)
        if (info->aOrderBy[i].iColumn < 0) return false;
    for (int i = 0; i < info->nOrderBy; ++i)
        plan.group.push_back({info->aOrderBy[i].iColumn, info->aOrderBy[i].desc != 0});
    info->orderByConsumed = 1;
    return true;
}

int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const auto& data = static_cast<Table*>(vtab)->data;
    const double rows = std::max<double>(1.0, static_cast<double>(data->estimatedRows()));
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn >= 0) continue;
        // A record by its number, as live results change them.
        info->aConstraintUsage[i].argvIndex = 1;
        info->aConstraintUsage[i].omit = 1;
        info->idxNum = kByRowId;
        info->estimatedCost = 1.0;
        info->estimatedRows = 1;
        info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
        return SQLITE_OK;
    }
    ScanPlan plan;
    int lookupTerm = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0) continue;
        // Against one known value a scan is cheaper than building the index
        // first; the index pays where a join looks up value after value.
        // A column filtered by known values again and again earns its index
        // at the second statement.
        sqlite3_value* rhs = nullptr;
        if (!data->hasIndex(c.iColumn) && sqlite3_vtab_rhs_value(info, i, &rhs) == SQLITE_OK &&
            data->noteValueFilter(c.iColumn))
            continue;
        plan.lookup = c.iColumn;
        lookupTerm = i;
        info->aConstraintUsage[i].argvIndex = 1;
        info->aConstraintUsage[i].omit = 0;
        break;
    }
    // The other terms are checked on each row before SQLite sees it.
    int argv = lookupTerm >= 0 ? 1 : 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        if (i == lookupTerm || !CanCheck(*data, info, i)) continue;
        info->aConstraintUsage[i].argvIndex = ++argv;
        // A LIKE is checked whole by the scan, and SQLite's own call of the
        // function on every row it is handed would only repeat it; the
        // comparisons are left to SQLite as well, for its affinities.
        info->aConstraintUsage[i].omit = info->aConstraint[i].op == kLikeConstraint ? 1 : 0;
        plan.filters.emplace_back(info->aConstraint[i].iColumn, info->aConstraint[i].op);
    }
    if (lookupTerm >= 0) {
        info->estimatedCost = 10.0;
        info->estimatedRows = 10;
    } else {
        OfferGrouping(info, plan);
        info->estimatedCost = rows * 10.0;
        info->estimatedRows = static_cast<sqlite3_int64>(rows);
    }
    info->idxNum = kPlanned;
    info->idxStr = sqlite3_mprintf("%s", plan.encode().c_str());
    info->needToFreeIdxStr = 1;
    return SQLITE_OK;
}

int Open(sqlite3_vtab* vtab, sqlite3_vtab_cursor** out) {
    auto cursor = std::make_unique<Cursor>();
    cursor->data = static_cast<Table*>(vtab)->data;
    *out = cursor.release();
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

// The row at the cursor's place, past the end when there is none.
qint64 RowAt(const Cursor* c) {
    QG_ASSERT(c->at < c->end);
    if (c->order) return (*c->order)[c->at];
    if (c->index) return c->index->entries[c->at].second;
    return static_cast<qint64>(c->at);
}

// Rows this far ahead in a grouped scan are fetched into the cache.
constexpr size_t kFetchAhead = 16;

// Texts take two steps: the cell, then (half way) the entry it points to.
void FetchAhead(const Cursor* c) {
    const size_t ahead = c->at + kFetchAhead;
    const size_t half = c->at + kFetchAhead / 2;
    const GroupOrder& order = *c->order;
    for (const int column : c->read) {
        const TableColumn& col = c->data->cells(column);
        if (ahead < c->end && order[ahead] < col.size()) {
            __builtin_prefetch(col.cells.data() + order[ahead] * col.width());
            if (col.anyNull) __builtin_prefetch(col.nulls.data() + order[ahead]);
        }
        if (col.holding == Holding::Span && half < c->end && order[half] < col.size())
            __builtin_prefetch(col.entryAt(order[half]));
    }
}

// Moves to the first live row that passes the checks at or after the
// cursor's place.
void Settle(Cursor* c) {
    const qint64 slotCount = c->data->slotCount();
    if (c->order && !c->read.empty()) FetchAhead(c);
    for (; c->at < c->end; ++c->at) {
        const qint64 row = RowAt(c);
        if (row < slotCount && c->data->isLive(row) &&
            (c->checks.empty() || c->checks.passes(static_cast<size_t>(row)))) {
            c->row = row;
            return;
        }
    }
}

int Filter(sqlite3_vtab_cursor* cursor, int idxNum, const char* idxStr, int argc,
           sqlite3_value** argv) {
    auto* c = static_cast<Cursor*>(cursor);
    c->index.reset();
    c->order.reset();
    c->read.clear();
    c->readMask = 0;
    c->at = 0;
    c->end = static_cast<size_t>(c->data->slotCount());
    c->checks.reset(*c->data, ScanPlan{}, argv);
    if (idxNum == kByRowId && argc == 1) {
        const qint64 row = sqlite3_value_int64(argv[0]);
        const bool valid =
            sqlite3_value_type(argv[0]) == SQLITE_INTEGER && row >= 0 && row < c->data->slotCount();
        c->at = valid ? static_cast<size_t>(row) : 0;
        c->end = valid ? c->at + 1 : 0;
        Settle(c);
        return SQLITE_OK;
    }
    if (idxNum != kPlanned) {
        Settle(c);
        return SQLITE_OK;
    }
    const ScanPlan& plan = static_cast<Table*>(cursor->pVtab)->plan(idxStr);
    const int count = static_cast<int>(c->data->columns().size());
    const auto decoded = [&](int column) {
        return column >= 0 && column < count && c->data->loaded(column);
    };
    bool ready = plan.lookup < 0 || decoded(plan.lookup);
    for (const SortKey& key : plan.group) ready = ready && decoded(key.column);
    for (const auto& f : plan.filters) ready = ready && decoded(f.first);
    if (!ready) return SetError(cursor->pVtab, QStringLiteral("column not decoded"));
    // A LIKE planned on a column of texts is checked by the scan alone: a
    // table whose columns changed type since is not the one planned for.
    for (const auto& [column, op] : plan.filters)
        if (op == kLikeConstraint && c->data->cells(column).storage != StorageClass::Text)
            return SetError(cursor->pVtab, TableChangedMessage(*c->data->source()));
    const int lookupValues = plan.lookup >= 0 ? 1 : 0;
    if (argc != lookupValues + static_cast<int>(plan.filters.size()))
        return SetError(cursor->pVtab, QStringLiteral("the scan's values do not match its plan"));
    c->checks.reset(*c->data, plan, argv + lookupValues);
    if (plan.lookup >= 0) {
        const int type = sqlite3_value_type(argv[0]);
        if (type == SQLITE_NULL) {
            c->end = 0;  // nothing equals null
            return SQLITE_OK;
        }
        const StorageClass wanted =
            StorageClassOf(c->data->columns()[static_cast<size_t>(plan.lookup)].type);
        const StorageClass given = (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                                       ? StorageClass::Number
                                   : type == SQLITE_TEXT ? StorageClass::Text
                                                         : StorageClass::Blob;
        // Another storage class may still compare equal after SQLite's
        // conversions; a scan leaves that to SQLite.
        if (wanted == given) {
            c->index = c->data->index(plan.lookup);
            const std::uint64_t hash = HashSqliteValue(argv[0]);
            std::tie(c->at, c->end) = c->index->find(hash);
            QG_ASSERT(c->at <= c->end && c->end <= c->index->entries.size());
        }
    } else if (!plan.group.empty()) {
        c->order = c->data->groupOrder(plan.group);
        c->end = c->order->size();
    }
    // Every place the scan visits is one of its slot, index or order.
    QG_ASSERT(c->end <= (c->order   ? c->order->size()
                         : c->index ? c->index->entries.size()
                                    : static_cast<size_t>(c->data->slotCount())));
    Settle(c);
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cursor) {
    auto* c = static_cast<Cursor*>(cursor);
    QG_ASSERT(c->at < c->end);  // SQLite never steps a cursor past its end
    ++c->at;
    Settle(c);
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* cursor) {
    const auto* c = static_cast<Cursor*>(cursor);
    return c->at >= c->end ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
    auto* c = static_cast<Cursor*>(cursor);
    // Settle left the cursor on a row of the data.
    QG_ASSERT(c->at < c->end && c->row >= 0 && c->row < c->data->slotCount());
    QG_ASSERT(column >= 0 && static_cast<size_t>(column) < c->data->columns().size());
    if (column < 64 && !(c->readMask >> column & 1)) {
        c->readMask |= std::uint64_t{1} << column;
        c->read.push_back(column);
    }
    c->data->resultCell(context, c->row, column);
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
    const auto* c = static_cast<const Cursor*>(cursor);
    QG_ASSERT(c->at < c->end && c->row >= 0 && c->row < c->data->slotCount());
    *rowid = c->row;
    return SQLITE_OK;
}

// qg_like(column, pattern) becomes a constraint of the scan, so that rows
// whose text does not match never reach SQLite; SQLite calls the function
// itself on the rows that do.
int FindFunction(sqlite3_vtab*, int argc, const char* name,
                 void (**function)(sqlite3_context*, int, sqlite3_value**), void** arg) {
    if (argc != 2 || sqlite3_stricmp(name, "qg_like") != 0) return 0;
    *function = SqlLike;
    *arg = nullptr;
    return kLikeConstraint;
}

int Update(sqlite3_vtab* vtab, int argc, sqlite3_value** argv, sqlite3_int64* rowid) {
    auto& data = *static_cast<Table*>(vtab)->data;
    if (!data.allLoaded()) return SetError(vtab, QStringLiteral("table not decoded for changes"));
    if (argc == 1) {
        const qint64 row = sqlite3_value_int64(argv[0]);
        if (row >= 0 && row < data.slotCount() && data.isLive(row)) data.remove(row);
        return SQLITE_OK;
    }
    const auto& columns = data.columns();
    Record record;
    record.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        sqlite3_value* v = argv[i + 2];
        if (columns[i].type == ftAutoInc && sqlite3_value_type(v) == SQLITE_NULL &&
            sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            record.emplace_back(data.nextAutoInc(static_cast<int>(i)));
            continue;
        }
        Value value;
        if (!ValueForColumn(v, columns[i].type, value)) {
            return SetError(
                vtab,
                QStringLiteral("Type mismatch: the value \"%1\" does not fit "
                               "the field %2")
                    .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v))),
                         columns[i].name));
        }
        record.push_back(std::move(value));
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
            return SetError(vtab, QStringLiteral("Record numbers cannot be given"));
        *rowid = data.insert(record);
        return SQLITE_OK;
    }
    const qint64 row = sqlite3_value_int64(argv[0]);
    if (sqlite3_value_int64(argv[1]) != row)
        return SetError(vtab, QStringLiteral("Record numbers cannot be changed"));
    // SQLite changes only rows its cursor handed out.
    QG_ASSERT(row >= 0 && row < data.slotCount());
    data.update(row, record);
    return SQLITE_OK;
}

sqlite3_module MakeModule() {
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = Connect;
    m.xConnect = Connect;
    m.xBestIndex = BestIndex;
    m.xDisconnect = Disconnect;
    m.xDestroy = Disconnect;
    m.xOpen = Open;
    m.xClose = Close;
    m.xFilter = Filter;
    m.xNext = Next;
    m.xEof = Eof;
    m.xColumn = Column;
    m.xRowid = Rowid;
    m.xUpdate = Update;
    m.xFindFunction = FindFunction;
    return m;
}

const sqlite3_module kModule = MakeModule();

}  // namespace

VirtualTableRegistry::VirtualTableRegistry(SqliteDatabase& db) : db_(db) {
    CheckSqlite(db.handle(),
                sqlite3_create_module_v2(db.handle(), "qg_table", &kModule, this, nullptr));
}

void VirtualTableRegistry::attach(const QString& name, std::shared_ptr<TableData> data) {
    tables_.insert(name, std::move(data));
    try {
        db_.exec(QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING qg_table")
                     .arg(QuoteIdentifier(name)));
    } catch (...) {
        tables_.remove(name);
        throw;
    }
}

void VirtualTableRegistry::detach(const QString& name) {
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QuoteIdentifier(name)));
    tables_.remove(name);
}

}  // namespace engine
