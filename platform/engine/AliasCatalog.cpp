// Reading and writing the alias catalogue.
#include "engine/AliasCatalog.h"

#include <QFileInfo>
#include <algorithm>

#include "rtl/Exceptions.h"
#include "rtl/IniFile.h"
#include "rtl/Paths.h"
#include "rtl/StringList.h"
#include "rtl/WinDir.h"

namespace engine {

namespace {

const QString kDriver = QStringLiteral("DRIVER");

}  // namespace

AliasCatalog::AliasCatalog(QString path) : path_(std::move(path)) {}

QString AliasCatalog::DefaultPath() {
    return rtl::JoinPath(rtl::WindowsDirectory(), QStringLiteral("aliases.ini"));
}

bool AliasCatalog::exists() const {
    return QFileInfo(path_).isFile();
}

QStringList AliasCatalog::names() const {
    if (!exists()) return {};
    TStringList sections;
    TIniFile(path_).ReadSections(sections);
    return sections.ToStringList();
}

bool AliasCatalog::contains(const QString& alias) const {
    return !alias.trimmed().isEmpty() && exists() && TIniFile(path_).SectionExists(alias);
}

QString AliasCatalog::section(const QString& alias) const {
    for (const QString& name : names())
        if (name.compare(alias, Qt::CaseInsensitive) == 0) return name;
    throw EDBEngineError(QStringLiteral("Unknown alias: %1").arg(alias));
}

QString AliasCatalog::driver(const QString& alias) const {
    return TIniFile(path_).ReadString(section(alias), kDriver, {}).trimmed().toUpper();
}

void AliasCatalog::params(const QString& alias, TStrings& list) const {
    const QString name = section(alias);
    TStringList values;
    TIniFile(path_).ReadSectionValues(name, values);
    list.Clear();
    for (int i = 0; i < values.Count(); ++i)
        if (values.Names(i).compare(kDriver, Qt::CaseInsensitive) != 0) list.Add(values[i]);
}

QString AliasCatalog::param(const QString& alias, const QString& key) const {
    return TIniFile(path_).ReadString(section(alias), key, {});
}

QString AliasCatalog::aliasPath(const QString& alias) const {
    const QString kind = driver(alias);
    if (kind == QLatin1String("STANDARD")) return param(alias, QStringLiteral("PATH"));
    if (kind == QLatin1String("SQLITE")) return param(alias, QStringLiteral("DATABASE NAME"));
    return param(alias, QStringLiteral("SERVER NAME"));
}

void AliasCatalog::add(const QString& alias, const QString& driver, const TStrings& params) {
    if (alias.trimmed().isEmpty() || alias.contains(u']') || alias.contains(u'\n'))
        throw EDBEngineError(QStringLiteral("Invalid alias name: %1").arg(alias));
    std::vector<std::pair<QString, QString>> entries{{kDriver, driver.toUpper()}};
    for (int i = 0; i < params.Count(); ++i) {
        const QString key = params.Names(i);
        // A password has no place in the catalogue.
        if (key.isEmpty() || key.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0 ||
            key.compare(kDriver, Qt::CaseInsensitive) == 0)
            continue;
        // A key given twice is written once, with its first value.
        const auto same = [&key](const auto& entry) {
            return entry.first.compare(key, Qt::CaseInsensitive) == 0;
        };
        if (std::any_of(entries.begin(), entries.end(), same)) continue;
        entries.emplace_back(key, params.Values(key));
    }
    // One write, so that no program ever reads an alias without its path.
    TIniFile(path_).WriteSection(alias, entries);
}

void AliasCatalog::remove(const QString& alias) {
    TIniFile(path_).EraseSection(section(alias));
}

}  // namespace engine
