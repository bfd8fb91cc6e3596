// Errors of the PostgreSQL driver: an engine error that also carries the
// server's SQLSTATE code, so callers can tell a refused login from a
// missing table without reading the text.
#pragma once

#include <QString>

#include "rtl/Exceptions.h"

namespace engine {

class EPgError : public EDBEngineError {
public:
    EPgError(const QString& message, const QString& sqlState)
        : EDBEngineError(message), sqlState_(sqlState) {}
    // Five characters, e.g. "28P01" for a wrong password; empty when the
    // failure happened on our side of the connection.
    const QString& SqlState() const { return sqlState_; }

private:
    QString sqlState_;
};

// Replaces every occurrence of the secret in the text, so that a password
// the server or the client library echoes never reaches a message.
QString ScrubSecret(QString text, const QString& secret);

}  // namespace engine
