// Reading and writing the description's section of the working file.
#include "workspace/Description.h"

#include "rtl/IniFile.h"
#include "rtl/StringList.h"

namespace workspace {

namespace {
// Stores the description as numbered keys of one section, counting from 0. Reading depends on that
// numbering having no gaps, which WriteDescription provides.
const QString kSection = QStringLiteral("Opis");
}

QStringList ReadDescription(const TIniFile& file) {
    TStringList keys;
    file.ReadSection(kSection, keys);
    const QStringList names = keys.ToStringList();
    QStringList lines;
    // The key list marks the end, since an empty line is a valid value: keys 0, 1 and 3 give two
    // lines.
    for (int i = 0;; ++i) {
        const QString key = QString::number(i);
        if (!names.contains(key)) break;
        lines << file.ReadString(kSection, key, QString());
    }
    return lines;
}

void WriteDescription(TIniFile& file, const QStringList& lines) {
    std::vector<std::pair<QString, QString>> entries;
    entries.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) entries.emplace_back(QString::number(i), lines[i]);
    file.WriteSection(kSection, entries);
}

}  // namespace workspace
