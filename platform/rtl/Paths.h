// File paths and the file-system helpers the program uses. Paths are native
// ("/"); this is the one place that knows the separator and what makes a path
// absolute.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

namespace rtl {

QChar PathSeparator();
bool IsAbsolutePath(const QString& path);
// folder + separator + name; an empty folder gives name, an absolute name
// stands alone.
QString JoinPath(const QString& folder, const QString& name);
// The folder part without a trailing separator, except the root "/" itself;
// empty for a bare name.
QString FileFolder(const QString& path);
// The real path of the file in folder whose name matches name without regard
// to case (an exact match wins); empty when there is none.
QString FindFileNoCase(const QString& folder, const QString& name);
// Copies src over dst atomically: the copy is written beside dst and renamed
// over it, so dst is either the old file or the whole new one. False when
// src cannot be read or dst cannot be written; dst is then unchanged.
bool CopyFileReplacing(const QString& src, const QString& dst);
// Replaces the file at path with bytes the same way: written beside it,
// flushed to disk and renamed over it. On failure the old file stays and
// *error, when given, says why.
bool WriteFileReplacing(const QString& path, QByteArrayView bytes, QString* error = nullptr);

}  // namespace rtl

// The folder part with its trailing separator; empty for a bare name.
QString ExtractFilePath(const QString& path);
QString ExtractFileName(const QString& path);
// From the last "." of the name on, dot included; empty when the name has none.
QString ExtractFileExt(const QString& path);
// ext includes its dot; an empty ext removes the extension.
QString ChangeFileExt(const QString& path, const QString& ext);

QString GetCurrentDir();
// False when dir cannot be entered; the current folder then stays.
bool SetCurrentDir(const QString& dir);

// A file that is not a folder.
bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);
// True when no file of that name is left: removed, or never there.
bool DeleteFile(const QString& path);
// Creates dir and every missing parent; true when it exists afterwards.
bool ForceDirectories(const QString& dir);
