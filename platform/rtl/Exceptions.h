// The exception family of the runtime library. Every error the program shows
// is an Exception with a message; EAbort is the silent one that ends a
// command without a word.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(const QString& message);

    const QString& Message() const { return message_; }
    void SetMessage(const QString& message);

    // The message in UTF-8, for logs and test output.
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that does not convert to the wanted type.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Ends the current command silently: the default handler shows nothing.
class EAbort : public Exception {
public:
    EAbort();
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened, created, read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

class EFOpenError : public EFileError {
public:
    using EFileError::EFileError;
};

class EFCreateError : public EFileError {
public:
    using EFileError::EFileError;
};

// A profile (INI) file that cannot be written.
class EIniFileError : public Exception {
public:
    using Exception::Exception;
};

// An error of the database engine or the table files; Code is the engine's
// own error number (0 when none applies).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

class EDBEngineError : public EDatabaseError {
public:
    explicit EDBEngineError(const QString& message, int code = 0)
        : EDatabaseError(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// Raises EAbort.
[[noreturn]] void Abort();
