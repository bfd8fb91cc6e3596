// The exception family of the runtime library.
#include "Exceptions.h"

Exception::Exception(const QString& message) : message_(message), utf8_(message.toUtf8()) {}

void Exception::SetMessage(const QString& message) {
    message_ = message;
    utf8_ = message.toUtf8();
}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

void Abort() { throw EAbort(); }
