// Reading and writing the SQL editor's text files.
#include "workspace/EditorFile.h"

#include <algorithm>

#include <QFile>
#include <QStringDecoder>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"
#include "rtl/StringList.h"

namespace workspace {

// Loads and saves the editor's text as lines, in UTF-8 or the ANSI code page. Reading detects the
// encoding, while writing takes it from the caller, who can ask FitsEditorCodePage first whether
// ANSI can hold the text.
bool FitsEditorCodePage(const QStringList& lines) {
    return std::all_of(lines.begin(), lines.end(), [](const QString& line) {
        return rtl::FitsCodePage(line, rtl::kAnsiCodePage);
    });
}

QStringList ReadEditorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Не могу открыть файл %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself and may return only part of the file, so the error state
    // is checked before the bytes are used.
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(
            QStringLiteral("Не могу прочитать файл %1: %2").arg(path, file.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8(bytes);
    // Bytes that are not valid UTF-8 are read as ANSI instead; pure ASCII comes out the same
    // either way.
    return rtl::SplitLines(utf8.hasError() ? rtl::FromAnsi(bytes) : asUtf8);
}

void WriteEditorFile(const QString& path, const QStringList& lines, bool utf8) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += utf8 ? line.toUtf8() : rtl::ToAnsi(line);
        // The last line gets its CR LF too; an empty list writes an empty file.
        bytes += "\r\n";
    }
    QString error;
    if (!rtl::WriteFileReplacing(path, bytes, &error))
        throw EFCreateError(QStringLiteral("Не могу записать файл %1: %2").arg(path, error));
}

}  // namespace workspace
