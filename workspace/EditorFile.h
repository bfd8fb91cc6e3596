// The SQL editor's text files: plain text, one editor line per line. They
// are written in Windows-1251, or in UTF-8 when the user keeps characters
// that code page lacks, and read back in whichever of the two they hold.
#pragma once

#include <QString>
#include <QStringList>

namespace workspace {

// Whether Windows-1251 holds every character of the lines.
bool FitsEditorCodePage(const QStringList& lines);

// The file's lines: UTF-8 when its bytes are valid UTF-8, Windows-1251
// otherwise. Raises EFOpenError when it cannot be read.
QStringList ReadEditorFile(const QString& path);

// Replaces the file with the lines, each ended by CR LF; a failure leaves
// the old file whole and raises EFCreateError.
void WriteEditorFile(const QString& path, const QStringList& lines, bool utf8);

}  // namespace workspace
