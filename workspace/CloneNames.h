// Naming of table instances (clones). A table name from the working file
// ("orders.db", a server table "CUST", or a full path in folder mode) gives a
// base name, stored per table, and the name of its first clone, which the
// generated statements use as the table's correlation name.
#pragma once

#include <QString>
#include <QStringList>

// orders.db -> orders_db; 1st-q.db -> xst-q_db; /data/1a.db -> xa_db; CUST -> CUST_.
QString BaseTableName(const QString& tableName);
// The base name with "_1" appended and the characters "~!@#$%^&*()+-`<>"
// removed: orders.db -> orders_db_1; 1st-q.db -> xstq_db_1.
QString FirstCloneName(const QString& tableName);
// Text without the characters clone names leave out ("~!@#$%^&*()+-`<>").
QString StripCloneChars(const QString& text);
// Why these tables cannot make one query: two of them would get the same
// first clone name (names in the working file ignore case), so they would
// share sections and correlation names. Empty when they can.
QString CloneNameClash(const QStringList& tableNames);
