// The login handler of the program's connections: a database name that is
// already connected in the session lends its user name and password;
// otherwise the login dialog asks.
#include "db/Session.h"
#include "pack/LoginDialog.h"
#include "workspace/Glv.h"

namespace {

const QString kUserName = QStringLiteral("USER NAME");
const QString kPassword = QStringLiteral("PASSWORD");

// Another connection of the session under the same database name.
const TDatabase* ConnectedTwin(const TDatabase& database) {
    TSession& session = database.Session();
    for (int i = 0; i < session.DatabaseCount(); ++i) {
        const TDatabase* other = session.Databases(i);
        if (other != &database && other->Connected() &&
            other->DatabaseName().compare(database.DatabaseName(), Qt::CaseInsensitive) == 0)
            return other;
    }
    return nullptr;
}

}  // namespace

void TForm1::DatabaseLogin(TDatabase& database, TStrings& loginParams) {
    if (const TDatabase* twin = ConnectedTwin(database)) {
        loginParams.Assign(twin->Params());
    } else if (!pack::LoginDialog(database.DatabaseName(), loginParams, 3)) {
        throw EAbort(QStringLiteral("Вход отменён"));
    }
    // Later connections of the same name with the prompt off reuse them.
    database.Params().SetValue(kUserName, loginParams.Values(kUserName));
    database.Params().SetValue(kPassword, loginParams.Values(kPassword));
}
