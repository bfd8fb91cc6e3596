// TIniFile over a line scanner: each call reads and scans the whole file
// (such files are small), and each write replaces it through
// rtl::WriteFileReplacing (temporary file in the same folder, flushed to
// disk, renamed over the old one). Lines that are neither sections nor keys are written back
// untouched.
#include "rtl/IniFile.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"
#include "rtl/StringList.h"
#include "rtl/WinDir.h"

namespace {

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QStringView name;
    QStringView value;
};

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView TrimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.mid(begin, end - begin);
}

QStringView Unquote(QStringView value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

ParsedLine ParseLine(QStringView line) {
    const QStringView text = TrimBlanks(line);
    if (text.isEmpty() || text.front() == u';') return {};
    if (text.front() == u'[') {
        const qsizetype close = text.lastIndexOf(u']');
        const QStringView inner = close > 0 ? text.mid(1, close - 1) : text.mid(1);
        return {LineKind::Section, TrimBlanks(inner), {}};
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0) return {};
    return {LineKind::Key, TrimBlanks(text.left(eq)), TrimBlanks(text.mid(eq + 1))};
}

bool SameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of a section: its header line and the end of its body.
struct SectionRange {
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange FindSection(const QStringList& lines, QStringView section, qsizetype from = 0) {
    const qsizetype n = lines.size();
    for (qsizetype i = from; i < n; ++i) {
        const ParsedLine p = ParseLine(lines[i]);
        if (p.kind != LineKind::Section || !SameName(p.name, section)) continue;
        qsizetype end = i + 1;
        while (end < n && ParseLine(lines[end]).kind != LineKind::Section) ++end;
        return {i, end};
    }
    return {};
}

qsizetype FindKey(const QStringList& lines, SectionRange range, QStringView key) {
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const ParsedLine p = ParseLine(lines[i]);
        if (p.kind == LineKind::Key && SameName(p.name, key)) return i;
    }
    return -1;
}

// A name or value with a line break would split its line and could forge
// other keys or sections.
QString OneLine(const QString& text) {
    QString s = text;
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

// Every key of a section once (the first line wins, as for ReadString), in
// file order, with its read value.
std::vector<std::pair<QString, QString>> SectionEntries(const QStringList& lines,
                                                        QStringView section) {
    std::vector<std::pair<QString, QString>> entries;
    const SectionRange range = FindSection(lines, section);
    if (range.header < 0) return entries;
    QSet<QString> seen;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const ParsedLine p = ParseLine(lines[i]);
        if (p.kind != LineKind::Key) continue;
        const QString name = p.name.toString();
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        entries.emplace_back(name, Unquote(p.value).toString());
    }
    return entries;
}

// The file's lines; an empty list when there is no file. nullopt when a file
// is there but cannot be read, so that a write never replaces it with less.
std::optional<QStringList> LoadLines(const QString& path) {
    QFile file(path);
    if (!file.exists()) return QStringList();
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return rtl::SplitLines(rtl::FromAnsi(bytes));
}

QStringList ReadLines(const QString& path) {
    return LoadLines(path).value_or(QStringList());
}

}  // namespace

TIniFile::TIniFile(const QString& fileName)
    : fileName_(fileName),
      path_(ExtractFilePath(fileName).isEmpty() ? rtl::JoinPath(rtl::WindowsDirectory(), fileName)
                                                : fileName) {}

namespace {

[[noreturn]] void WriteError(const QString& fileName) {
    throw EIniFileError(QStringLiteral("Не могу записать в %1").arg(fileName));
}

QStringList LinesForWrite(const QString& path, const QString& fileName) {
    std::optional<QStringList> lines = LoadLines(path);
    if (!lines) WriteError(fileName);
    return *std::move(lines);
}

void SaveLines(const QString& path, const QString& fileName, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += rtl::ToAnsi(line);
        bytes += "\r\n";
    }
    if (!rtl::WriteFileReplacing(path, bytes)) WriteError(fileName);
}

}  // namespace

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const QStringList lines = ReadLines(path_);
    const SectionRange range = FindSection(lines, section);
    if (range.header < 0) return def;
    const qsizetype i = FindKey(lines, range, key);
    if (i < 0) return def;
    return Unquote(ParseLine(lines[i]).value).toString();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const QString text = ReadString(section, key, QString());
    if (text.isEmpty()) return def;
    bool ok = false;
    if (text.size() >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        const QStringView digits = QStringView(text).mid(2);
        const bool allHex = std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
        const uint value = allHex ? digits.toUInt(&ok, 16) : 0;
        // Eight hex digits carry the sign bit, as in "0xFFFFFFFF" for -1.
        return ok ? static_cast<int>(value) : def;
    }
    const int value = text.toInt(&ok, 10);
    return ok ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QStringList lines = LinesForWrite(path_, fileName_);
    const QString line = OneLine(key) + u'=' + OneLine(value);
    const SectionRange range = FindSection(lines, section);
    if (range.header < 0) {
        lines.append(u'[' + OneLine(section) + u']');
        lines.append(line);
    } else if (const qsizetype i = FindKey(lines, range, key); i >= 0) {
        if (lines[i] == line) return;  // already on disk as asked
        lines[i] = line;
    } else {
        // After the section's last line that says anything, so the blank
        // lines between sections stay between them.
        qsizetype at = range.end;
        while (at > range.header + 1 && TrimBlanks(lines[at - 1]).isEmpty()) --at;
        lines.insert(at, line);
    }
    SaveLines(path_, fileName_, lines);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::ReadSection(const QString& section, TStrings& list) const {
    const auto entries = SectionEntries(ReadLines(path_), section);
    rtl::WithUpdate(list, [&] {
        list.Clear();
        for (const auto& entry : entries) list.Add(entry.first);
    });
}

void TIniFile::ReadSections(TStrings& list) const {
    const QStringList lines = ReadLines(path_);
    rtl::WithUpdate(list, [&] {
        list.Clear();
        QSet<QString> seen;
        for (const QString& line : lines) {
            const ParsedLine p = ParseLine(line);
            if (p.kind != LineKind::Section) continue;
            const QString name = p.name.toString();
            const QString folded = name.toCaseFolded();
            if (seen.contains(folded)) continue;
            seen.insert(folded);
            list.Add(name);
        }
    });
}

namespace {

// SetValue for every entry, in one pass over list: a section of thousands of
// keys must not cost a search of list per key. The entries' names are unique.
void MergeValues(const std::vector<std::pair<QString, QString>>& entries, TStringList& list) {
    // Folded name -> its first entry in list.
    QHash<QString, int> existing;
    for (int i = list.Count() - 1; i >= 0; --i) {
        const QString s = list.Strings(i);
        const qsizetype eq = s.indexOf(u'=');
        if (eq >= 0) existing[s.left(eq).toCaseFolded()] = i;
    }
    std::vector<int> removed;
    QStringList appended;
    for (const auto& [name, value] : entries) {
        const QString folded = name.toCaseFolded();
        const QString entry = name + u'=' + value;
        if (const auto it = existing.constFind(folded); it != existing.cend()) {
            if (value.isEmpty()) {
                removed.push_back(*it);
                existing.erase(it);
            } else {
                list.Put(*it, entry);
            }
        } else if (!value.isEmpty()) {
            appended.append(entry);
        }
    }
    std::sort(removed.begin(), removed.end(), std::greater<>());
    for (const int i : removed) list.Delete(i);
    for (const QString& entry : appended) list.Add(entry);
}

}  // namespace

void TIniFile::ReadSectionValues(const QString& section, TStrings& list) const {
    const auto entries = SectionEntries(ReadLines(path_), section);
    rtl::WithUpdate(list, [&] {
        auto* const plain = dynamic_cast<TStringList*>(&list);
        if (plain != nullptr && !plain->Sorted() && !plain->CaseSensitive()) {
            MergeValues(entries, *plain);
        } else {
            for (const auto& [name, value] : entries) list.SetValue(name, value);
        }
    });
}

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(ReadLines(path_), section).header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const QStringList lines = ReadLines(path_);
    const SectionRange range = FindSection(lines, section);
    return range.header >= 0 && FindKey(lines, range, key) >= 0;
}

void TIniFile::EraseSection(const QString& section) {
    QStringList lines = LinesForWrite(path_, fileName_);
    bool erased = false;
    // Every copy of the section: a later one would otherwise surface.
    for (SectionRange range = FindSection(lines, section); range.header >= 0;
         range = FindSection(lines, section, range.header)) {
        lines.remove(range.header, range.end - range.header);
        erased = true;
    }
    if (erased) SaveLines(path_, fileName_, lines);
}

void TIniFile::WriteSection(const QString& section,
                            const std::vector<std::pair<QString, QString>>& entries) {
    const QStringList before = LinesForWrite(path_, fileName_);
    QStringList body;
    if (!entries.empty()) body.append(u'[' + OneLine(section) + u']');
    for (const auto& [key, value] : entries) body.append(OneLine(key) + u'=' + OneLine(value));
    QStringList lines = before;
    qsizetype at = -1;
    for (SectionRange range = FindSection(lines, section); range.header >= 0;
         range = FindSection(lines, section, range.header)) {
        // The blank lines that part it from the next section stay with
        // the new body; a section that goes takes them, as EraseSection does.
        qsizetype end = range.end;
        while (!body.isEmpty() && end > range.header + 1 && TrimBlanks(lines[end - 1]).isEmpty())
            --end;
        lines.remove(range.header, end - range.header);
        if (at < 0) at = range.header;
    }
    if (at < 0) at = lines.size();
    for (qsizetype i = 0; i < body.size(); ++i) lines.insert(at + i, body[i]);
    if (lines != before) SaveLines(path_, fileName_, lines);
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    QStringList lines = LinesForWrite(path_, fileName_);
    const SectionRange range = FindSection(lines, section);
    if (range.header < 0) return;
    const qsizetype i = FindKey(lines, range, key);
    if (i < 0) return;
    lines.remove(i);
    SaveLines(path_, fileName_, lines);
}
