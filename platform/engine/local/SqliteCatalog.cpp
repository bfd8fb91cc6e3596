// Tables of a SQLite database file.
#include "engine/local/SqliteCatalog.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "engine/local/SqlValue.h"
#include "engine/local/Sqlite.h"
#include "engine/local/VirtualTable.h"
#include "rtl/Exceptions.h"

namespace engine {

namespace {

// A table of the database as the translator sees it; its records are read
// by SQLite itself, so the record access here serves only other users.
class NativeTable : public TableSource {
public:
    // Holds a share of the database, so the connection stays open as long as a table obtained from
    // the catalog is in use, even after the catalog is gone.
    NativeTable(std::shared_ptr<SqliteDatabase> db, QString name, std::vector<ColumnDef> columns,
                bool view)
        : db_(std::move(db)), name_(std::move(name)), columns_(std::move(columns)), view_(view) {}

    std::vector<ColumnDef> columns() const override { return columns_; }
    qint64 recordCount() const override {
        // Counts afresh on each call, with a scan of the table or an index; nothing is cached.
        SqliteStatement st(*db_, QStringLiteral("SELECT COUNT(*) FROM ") + nativeName());
        st.step();
        return st.columnInt(0);
    }
    Record record(qint64 index) const override {
        // Index 0 is the first record in the order SQLite scans the table, as no ORDER BY is
        // given. OFFSET steps over the earlier rows, so reading a whole table this way costs time
        // that grows with the square of its size.
        SqliteStatement st(*db_,
                           QStringLiteral("SELECT * FROM %1 LIMIT 1 OFFSET ?1").arg(nativeName()));
        st.bindInt(1, index);
        Record r;
        // An index past the last record gives a Record without values, not an error.
        if (!st.step()) return r;
        // The definitions are matched to the result of SELECT * by position, so columns_ must keep
        // the table's own field order.
        for (size_t c = 0; c < columns_.size(); ++c)
            r.push_back(ValueFromStatement(st.handle(), static_cast<int>(c), columns_[c].type));
        return r;
    }
    // Constant, so comparing versions never reveals a change in the data.
    qint64 version() const override { return 0; }
    void writeRecords(const std::vector<Record>&) override {
        throw EDBEngineError(
            QStringLiteral("Records of %1 change through statements only").arg(name_));
    }
    std::unique_ptr<StagedWrite> stageRecords(const std::vector<Record>& records) override {
        // writeRecords always raises, so the return below only satisfies the compiler.
        writeRecords(records);
        return nullptr;
    }
    // The main prefix matters: SQLite looks for an unqualified name among temporary tables first,
    // and one of the same name would hide this table.
    QString nativeName() const override { return QStringLiteral("main.") + QuoteIdentifier(name_); }
    QString tableName() const override { return name_; }
    bool readOnly() const override { return view_; }

private:
    std::shared_ptr<SqliteDatabase> db_;
    QString name_;
    std::vector<ColumnDef> columns_;
    bool view_;
};

// Takes the first number after a parenthesis: VARCHAR(30) gives 30, DECIMAL(10,4) gives 10. No
// number, or one too large for an int, gives 0.
int SizeIn(const QString& declared) {
    static const QRegularExpression kSize(QStringLiteral("\\(\\s*(\\d+)"));
    const auto m = kSize.match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

// The type is found by searching the declaration for words, first match wins, so the order of the
// tests is part of the result. Longer names must stand before the ones they contain: UNSIGNED
// SMALLINT, SMALLINT, INT; DATETIME and TIMESTAMP before DATE and TIME; FMTMEMO before MEMO;
// VARBINARY before BINARY. SqliteDeclaredType writes declarations to suit these tests, so change
// the two together.
ColumnDef SqliteColumnDef(const QString& name, const QString& declared, bool integerKey) {
    const QString t = declared.trimmed().toUpper();
    const auto has = [&t](const char* word) { return t.contains(QLatin1String(word)); };
    ColumnDef c{name, ftUnknown, 0};
    // Follows SQLite's own rule: only a sole key declared exactly INTEGER stands for the row
    // number. A key declared INT falls through to ftInteger.
    if (integerKey && t == QLatin1String("INTEGER")) {
        c.type = ftAutoInc;
    } else if (has("UNSIGNED SMALLINT")) {
        c.type = ftWord;
    } else if (has("SMALLINT") || has("TINYINT")) {
        c.type = ftSmallint;
    } else if (has("INT")) {
        // Catches whatever else contains INT, so BIGINT becomes ftInteger as well.
        c.type = ftInteger;
    } else if (has("BOOL")) {
        c.type = ftBoolean;
    } else if (has("MONEY") || has("CURRENCY")) {
        c.type = ftCurrency;
    } else if (has("DEC") || has("NUMERIC")) {
        c.type = ftBCD;
        c.size = SizeIn(t);
    } else if (has("REAL") || has("FLOA") || has("DOUB")) {
        c.type = ftFloat;
    } else if (has("DATETIME") || has("TIMESTAMP")) {
        c.type = ftDateTime;
    } else if (has("DATE")) {
        c.type = ftDate;
    } else if (has("TIME")) {
        c.type = ftTime;
    } else if (has("FMTMEMO")) {
        c.type = ftFmtMemo;
    } else if (has("CLOB") || has("MEMO")) {
        c.type = ftMemo;
    } else if (has("CHAR") || has("TEXT")) {
        c.type = ftString;
        // Text declared without a length, such as TEXT, is given 255.
        c.size = SizeIn(t) > 0 ? SizeIn(t) : 255;
    } else if (has("GRAPHIC")) {
        c.type = ftGraphic;
    } else if (has("VARBINARY")) {
        c.type = ftVarBytes;
        c.size = SizeIn(t);
    } else if (has("BINARY")) {
        c.type = ftBytes;
        c.size = SizeIn(t);
    } else {
        // Also the result for a column declared without any type.
        c.type = ftBlob;
    }
    return c;
}

// The reverse of SqliteColumnDef, so that a created table reads back with the same types: ftBCD of
// size 10 is declared DECIMAL(10,4) and read as ftBCD of size 10. ftAutoInc is the exception: it
// comes back as ftInteger unless the column is the whole primary key.
QString SqliteDeclaredType(const ColumnDef& column) {
    const int size = column.size;
    switch (column.type) {
        case ftString:
            return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
        case ftSmallint:
            return QStringLiteral("SMALLINT");
        case ftWord:
            return QStringLiteral("UNSIGNED SMALLINT");
        case ftInteger:
        case ftAutoInc:
            return QStringLiteral("INTEGER");
        case ftBoolean:
            return QStringLiteral("BOOLEAN");
        case ftFloat:
            return QStringLiteral("DOUBLE");
        case ftCurrency:
            return QStringLiteral("MONEY");
        case ftBCD:
            return size > 0 ? QStringLiteral("DECIMAL(%1,4)").arg(size) : QStringLiteral("DECIMAL");
        case ftDate:
            return QStringLiteral("DATE");
        case ftTime:
            return QStringLiteral("TIME");
        case ftDateTime:
            return QStringLiteral("DATETIME");
        case ftMemo:
            return QStringLiteral("CLOB");
        case ftFmtMemo:
            // The first word is for SqliteColumnDef, the second for SQLite, which gives a column
            // text affinity on seeing CLOB. FMTMEMO alone would get numeric affinity, and a memo
            // reading "007" would be stored as 7.
            return QStringLiteral("FMTMEMO CLOB");
        case ftGraphic:
            // BLOB keeps SQLite from converting the contents; GRAPHIC is what SqliteColumnDef
            // recognises.
            return QStringLiteral("GRAPHIC BLOB");
        case ftBytes:
            return QStringLiteral("BINARY(%1)").arg(size);
        case ftVarBytes:
            return QStringLiteral("VARBINARY(%1)").arg(size);
        default:
            return QStringLiteral("BLOB");
    }
}

SqliteCatalog::SqliteCatalog(const QString& file) : file_(file) {
    // SqliteDatabase opens with SQLITE_OPEN_CREATE, so without this test a mistyped path would
    // leave a new, empty database behind.
    if (!QFileInfo(file).isFile())
        throw EDBEngineError(QStringLiteral("Database file not found: %1").arg(file));
    db_ = std::make_shared<SqliteDatabase>(file);
    // A file that is no database fails here rather than at the first statement.
    db_->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

QStringList SqliteCatalog::tableNames(bool systemTables) const {
    SqliteStatement st(*db_, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN "
                                            "('table', 'view') ORDER BY name COLLATE NOCASE"));
    QStringList names;
    while (st.step()) {
        const QString name = st.columnText(0);
        // Names starting with sqlite_ are reserved for SQLite's own tables, such as
        // sqlite_sequence, which AUTOINCREMENT brings into being.
        if (systemTables || !name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            names << name;
    }
    // sqlite_master does not list itself, so it is added by hand, ahead of the sorted names.
    if (systemTables) names.prepend(QStringLiteral("sqlite_master"));
    return names;
}

std::shared_ptr<TableSource> SqliteCatalog::openTable(const QString& name) {
    // A table is looked up once and then shared by its callers, whatever the case of the name. Its
    // field list is the one read at that first opening, until dropTable removes the entry.
    if (auto it = open_.find(name.toLower()); it != open_.end()) return it.value();
    SqliteStatement find(*db_, QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN "
                                              "('table', 'view') AND lower(name) = lower(?1)"));
    find.bindText(1, name);
    QString real;
    bool view = false;
    if (find.step()) {
        // The spelling stored in the database replaces the caller's, so tableName shows the
        // table's real name.
        real = find.columnText(0);
        view = find.columnText(1) == QLatin1String("view");
    } else if (name.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0) {
        real = QStringLiteral("sqlite_master");
    } else {
        throw EDBEngineError(QStringLiteral("Table does not exist: %1").arg(name));
    }
    SqliteStatement info(*db_, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
    info.bindText(1, real);
    struct Raw {
        QString name, type;
        int pk;
    };
    std::vector<Raw> raw;
    int keys = 0;
    while (info.step()) {
        raw.push_back(
            {info.columnText(0), info.columnText(1), static_cast<int>(info.columnInt(2))});
        // pk is 0 outside the key and otherwise the field's place in it, from 1.
        if (raw.back().pk > 0) ++keys;
    }
    std::vector<ColumnDef> columns;
    // Needs the final count, hence a second loop. With a key of two fields, keys is 2 and neither
    // is taken for an autoincrement field, though the first has pk 1.
    for (const auto& r : raw)
        columns.push_back(SqliteColumnDef(r.name, r.type, keys == 1 && r.pk == 1));
    auto table = std::make_shared<NativeTable>(db_, real, std::move(columns), view);
    open_.insert(name.toLower(), table);
    return table;
}

void SqliteCatalog::createTable(const QString& name, const std::vector<ColumnDef>& columns,
                                const std::vector<QString>& primaryKey) {
    QStringList parts;
    for (const auto& c : columns) {
        // SQLite allows AUTOINCREMENT only within the definition of an INTEGER PRIMARY KEY column,
        // so it is appended to the field itself. A sole key ID of type ftAutoInc becomes ID
        // INTEGER PRIMARY KEY AUTOINCREMENT.
        QString part = QuoteIdentifier(c.name) + u' ' + SqliteDeclaredType(c);
        // An autoincrement field that is the whole key numbers the records.
        if (c.type == ftAutoInc && primaryKey.size() == 1 &&
            primaryKey[0].compare(c.name, Qt::CaseInsensitive) == 0)
            part += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        parts << part;
    }
    const bool keyInline = parts.join(u' ').contains(QLatin1String("AUTOINCREMENT"));
    if (!primaryKey.empty() && !keyInline) {
        // The key fields are listed in the order of primaryKey, which may differ from their order
        // in the table and sets the order of the key's index.
        QStringList keys;
        for (const auto& k : primaryKey) keys << QuoteIdentifier(k);
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    // An existing table stays: SQLite refuses the name, and no records are lost.
    db_->exec(QStringLiteral("CREATE TABLE main.%1 (%2)")
                  .arg(QuoteIdentifier(name), parts.join(QStringLiteral(", "))));
}

void SqliteCatalog::dropTable(const QString& name) {
    const auto table = openTable(name);  // raises for an unknown table
    // The entry goes before the table does: should the DROP fail, the next openTable simply reads
    // the definition again. The local pointer keeps the object alive for nativeName below.
    open_.remove(name.toLower());
    // SQLite refuses DROP TABLE for a view, so the name of a view ends in an EDBEngineError and
    // the view stays.
    db_->exec(QStringLiteral("DROP TABLE ") + table->nativeName());
}

}  // namespace engine
