// File utilities of the component pack.
#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "pack/Gauge.h"
#include "rtl/Exceptions.h"
#include "vcl/FileCtrl.h"

namespace pack {

bool ValidFileName(const QString& name) {
    if (name.isEmpty()) return false;
    static const QString forbidden = QStringLiteral(";,=+<>\"[]|");
    for (const QChar c : name)
        if (forbidden.contains(c)) return false;
    // The file-name part: after the last "/" (a "\" there is refused).
    const QString file = name.mid(name.lastIndexOf(u'/') + 1);
    return !file.contains(u'\\');
}

QString FirstFreeFileName(const QString& folder, const QString& pattern) {
    const QDir dir(folder);
    for (int n = 0; n < 100; ++n) {
        QString name = pattern;
        name.replace(QLatin1String("%d"), QString::number(n));
        if (!QFileInfo::exists(dir.filePath(name))) return name;
    }
    return {};
}

int DeleteFilesByMask(const QString& folder, const QString& mask) {
    const QDir dir(folder);
    int deleted = 0;
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.') || !vcl::MatchesMask(name, mask)) continue;
        if (!QFile::remove(entry.absoluteFilePath())) break;
        ++deleted;
    }
    return deleted;
}

void CopyFileWithGauge(const QString& source, const QString& target, TGauge* gauge) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Не могу открыть файл %1").arg(source));
    // Written beside the target and renamed over it once whole, so that a
    // copy that fails half way leaves the old file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Не могу создать файл %1").arg(target));
    if (gauge) {
        gauge->SetMinValue(0);
        gauge->SetMaxValue(in.size());
        gauge->SetProgress(0);
    }
    constexpr qint64 kBlock = 8192;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), kBlock);
        if (got < 0) throw EFileError(QStringLiteral("Ошибка чтения файла %1").arg(source));
        if (got == 0) break;
        if (out.write(block.constData(), got) != got)
            throw EFileError(QStringLiteral("Ошибка записи файла %1").arg(target));
        if (gauge) gauge->AddProgress(got);
    }
    if (!out.commit()) throw EFileError(QStringLiteral("Ошибка записи файла %1").arg(target));
    QFile written(target);
    if (written.open(QIODevice::Append))
        written.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
}

}  // namespace pack
