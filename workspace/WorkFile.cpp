// The working query file: its place, the copy in, and the discard.
#include "workspace/WorkFile.h"

#include <QStringList>

#include "rtl/Paths.h"
#include "rtl/StringList.h"
#include "rtl/WinDir.h"

namespace workspace {

QString WorkFileName() {
    return QStringLiteral("aaaaaa.qdf");
}

QString WorkFilePath() {
    return rtl::JoinPath(rtl::WindowsDirectory(), WorkFileName());
}

bool WorkFileExists() {
    return FileExists(WorkFilePath());
}

std::unique_ptr<TIniFile> OpenWorkFileObject() {
    return std::make_unique<TIniFile>(WorkFileName());
}

bool CopyOverWorkFile(const QString& queryFile) {
    if (!FileExists(queryFile)) return false;
    return rtl::CopyFileReplacing(queryFile, WorkFilePath());
}

void EraseQuerySections(TIniFile& workFile) {
    TStringList tables;
    workFile.ReadSectionValues(QStringLiteral("Table Info"), tables);
    for (int i = 0; i < tables.Count(); ++i) {
        const QString table = tables.Values(tables.Names(i));
        const int clones = workFile.ReadInteger(table, QStringLiteral("0"), 0);
        for (int k = 1; k <= clones; ++k) {
            const QString clone =
                workFile.ReadString(table, QString::number(k), QStringLiteral("Error"));
            const int groups = workFile.ReadInteger(QStringLiteral("CountCond"), clone, 0);
            for (int g = 0; g < groups; ++g)
                workFile.EraseSection(QStringLiteral("Cond %1 %2").arg(clone).arg(g));
        }
        workFile.EraseSection(table);
    }
    static const char* const kQuerySections[] = {
        "Group",     "Data Base", "Table Count", "Table Info", "CountCond",
        "CalcCount", "Opis",      "SortChoice",  "Sort",       "Text SORT"};
    for (const char* section : kQuerySections) workFile.EraseSection(QString::fromLatin1(section));
}

void DeleteWorkFile() {
    ::DeleteFile(WorkFilePath());
}

}  // namespace workspace
