// The rules that make QBE text runnable from anywhere, without a window:
// answer-table lines dropped, an alias prefix turned into the alias's folder,
// a bare table file looked for where the finder looks, and the one place all
// the tables are in, where the connection goes. What is not found comes back
// to the caller, which asks the user and places the table it was shown.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

// The folder of an alias; nullopt when there is no such alias.
using QbeAliasLookup = std::function<std::optional<QString>(const QString& alias)>;

// A bare table file looked for: the folder it was looked for in and its path
// there, empty when it is not there.
struct QbeFound {
    QString folder;
    QString path;
};
using QbeFileFinder = std::function<QbeFound(const QString& fileName)>;

// Something on a line that the user is told or asked, in line order.
struct QbeNote {
    enum Kind {
        UnknownAlias,  // the line goes on without the alias
        MissingTable,  // the line waits until the table is placed
    };
    Kind kind;
    QString name;  // the alias as written, or the table file as asked for (ORDERS.DB)
};

// Where the connection goes once every line is resolved.
struct QbeConnectionMove {
    enum Kind { Keep, ToAlias, ToFolder };
    Kind kind = Keep;
    QString target;  // the alias or the folder
    // The tables lie in the alias's folder: a move that fails leaves the
    // connection to itself and is no error of the run.
    bool mayFail = false;
};

class QbePathResolver {
public:
    QbePathResolver(QStringList lines, QbeAliasLookup aliases, QbeFileFinder finder);

    // Resolves lines up to the next note and returns it; nullopt when every
    // line is resolved. A missing table is returned again until it is placed.
    std::optional<QbeNote> Next();
    // The missing table is the file at path; its line ends as written.
    void Place(const QString& path);

    // The lines resolved so far, answer lines left out.
    const QStringList& Lines() const { return resolved_; }
    // Once every line is resolved: where the tables are, or Keep when they
    // are in two places (two aliases, or two folders).
    QbeConnectionMove Move() const;

private:
    void ResolveLine(const QString& line);
    void TableIn(const QString& folder, bool lineHasAlias);
    void PickedIn(const QString& folder);
    void LineAlias(const QString& alias);

    QStringList lines_;
    QbeAliasLookup aliases_;
    QbeFileFinder finder_;
    qsizetype next_ = 0;
    QStringList resolved_;
    std::deque<QbeNote> notes_;
    // The line that waits for its missing table.
    struct Waiting {
        QString fileName;  // as asked for
        QString rest;      // what follows the file name on the line
        QString alias;     // the line's alias
    };
    std::optional<Waiting> waiting_;

    QString tableDir_;
    QString textAlias_;
    bool mixed_ = false;
};
