// The alias catalogue: aliases.ini in the Windows directory, one section
// per alias with its DRIVER (STANDARD, SQLITE, POSTGRESQL) and that
// driver's parameters. Passwords are never kept here.
#pragma once

#include <QString>
#include <QStringList>

class TStrings;

namespace engine {

class AliasCatalog {
public:
    // The catalogue at path; by default aliases.ini in the Windows directory.
    explicit AliasCatalog(QString path = DefaultPath());
    static QString DefaultPath();

    const QString& path() const { return path_; }
    bool exists() const;

    // Alias names in the catalogue's order.
    QStringList names() const;
    bool contains(const QString& alias) const;
    // Each raises EDBEngineError for an unknown alias.
    QString driver(const QString& alias) const;  // upper case
    // The alias's parameters as "KEY=value" lines, DRIVER left out; list is
    // cleared first.
    void params(const QString& alias, TStrings& list) const;
    QString param(const QString& alias, const QString& key) const;
    // The folder of a standard alias, the database file of a SQLite one,
    // the server name of a server alias.
    QString aliasPath(const QString& alias) const;

    // Writes an alias, replacing one of that name.
    void add(const QString& alias, const QString& driver, const TStrings& params);
    void remove(const QString& alias);

private:
    QString section(const QString& alias) const;  // as the file spells it; raises when absent

    QString path_;
};

}  // namespace engine
