// File paths and file-system helpers over QDir, QFileInfo and QSaveFile.
#include "rtl/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rtl {

namespace {

constexpr QChar kSeparator = u'/';

qsizetype NameStart(const QString& path) {
    return path.lastIndexOf(kSeparator) + 1;
}

}  // namespace

QChar PathSeparator() {
    return kSeparator;
}

bool IsAbsolutePath(const QString& path) {
    return path.startsWith(kSeparator);
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || IsAbsolutePath(name)) return name;
    if (folder.endsWith(kSeparator)) return folder + name;
    return folder + kSeparator + name;
}

QString FileFolder(const QString& path) {
    const qsizetype start = NameStart(path);
    if (start == 0) return QString();
    if (start == 1) return QString(kSeparator);
    return path.left(start - 1);
}

QString FindFileNoCase(const QString& folder, const QString& name) {
    if (name.isEmpty()) return QString();
    const QString exact = JoinPath(folder, name);
    if (QFileInfo(exact).isFile()) return exact;
    if (name.contains(kSeparator)) return QString();
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (QString::compare(entry, name, Qt::CaseInsensitive) == 0) return JoinPath(folder, entry);
    return QString();
}

bool CopyFileReplacing(const QString& src, const QString& dst) {
    QFile in(src);
    if (src.isEmpty() || !QFileInfo(src).isFile() || !in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    return in.error() == QFileDevice::NoError && WriteFileReplacing(dst, bytes);
}

bool WriteFileReplacing(const QString& path, QByteArrayView bytes, QString* error) {
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile reports a short write at flush time as
    // success and commits a cut file (a full disk, a file-size limit).
    const bool ok = !path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                    file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit();
    if (!ok && error != nullptr)
        *error = path.isEmpty() ? QStringLiteral("no file name given") : file.errorString();
    // Without commit the destructor removes the temporary file.
    return ok;
}

}  // namespace rtl

QString ExtractFilePath(const QString& path) {
    return path.left(rtl::NameStart(path));
}

QString ExtractFileName(const QString& path) {
    return path.mid(rtl::NameStart(path));
}

QString ExtractFileExt(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= rtl::NameStart(path) ? path.mid(dot) : QString();
}

QString ChangeFileExt(const QString& path, const QString& ext) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot >= rtl::NameStart(path) ? path.left(dot) : path) + ext;
}

QString GetCurrentDir() {
    return QDir::currentPath();
}

bool SetCurrentDir(const QString& dir) {
    return !dir.isEmpty() && QDir::setCurrent(dir);
}

bool FileExists(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool DeleteFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return false;
    // A dangling symbolic link counts as a file to remove.
    if (!info.exists() && !info.isSymLink()) return true;
    return QFile::remove(path);
}

bool ForceDirectories(const QString& dir) {
    return !dir.isEmpty() && QDir().mkpath(dir);
}
