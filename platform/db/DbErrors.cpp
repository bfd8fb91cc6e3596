// Errors of the database layer.
#include "db/DbErrors.h"

#include <QFileInfo>

#include "db/DbTypes.h"

namespace db {

void DatabaseError(const QString& message) {
    throw EDatabaseError(message);
}

void DatabaseErrorFmt(const QString& format, const QString& arg1) {
    throw EDatabaseError(format.arg(arg1));
}

void DatabaseErrorFmt(const QString& format, const QString& arg1, const QString& arg2) {
    throw EDatabaseError(format.arg(arg1, arg2));
}

}  // namespace db

TTableType TableTypeFromName(const QString& tableName) {
    const QString ext = QFileInfo(tableName).suffix().toLower();
    if (ext == u"db") return ttParadox;
    if (ext == u"dbf") return ttDBase;
    if (ext == u"txt") return ttASCII;
    return ttDefault;
}
