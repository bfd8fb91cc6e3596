// The SQLite driver: the tables of a SQLite database file, used in place.
// Statements still go through the local dialect's parser and translator,
// so the program's generated statements run here as on table files; the
// translated SQL names the database's own tables, so SQLite's indexes,
// changes and transactions apply directly.
#pragma once

#include <QHash>

#include "engine/TableSource.h"

namespace engine {

// The field type of a column declared with SQLite type text (INTEGER,
// VARCHAR(20), DATE ...); a sole INTEGER PRIMARY KEY counts as autoincrement.
ColumnDef SqliteColumnDef(const QString& name, const QString& declared, bool integerKey);
// The declared type a column of that field type gets in a new table.
QString SqliteDeclaredType(const ColumnDef& column);

class SqliteCatalog : public TableCatalog {
public:
    // Raises EDBEngineError when the file does not exist or is no database.
    // CREATE TABLE of an existing name fails instead of replacing it.
    explicit SqliteCatalog(const QString& file);

    std::shared_ptr<TableSource> openTable(const QString& name) override;
    void createTable(const QString& name, const std::vector<ColumnDef>& columns,
                     const std::vector<QString>& primaryKey) override;
    void dropTable(const QString& name) override;
    QString driverName() const override { return QStringLiteral("SQLITE"); }
    QStringList tableNames(bool systemTables) const override;
    std::shared_ptr<SqliteDatabase> database() const override { return db_; }
    QString describe() const override { return file_; }

private:
    QString file_;
    std::shared_ptr<SqliteDatabase> db_;
    QHash<QString, std::shared_ptr<TableSource>> open_;  // by lower-case name
};

}  // namespace engine
