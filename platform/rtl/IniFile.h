// TIniFile: a private-profile (INI) file read and written one key or one
// section per call. The object holds only the file name: every call reads
// the file as it is on disk, and every write replaces the file atomically
// before it returns, so copies of the file and other readers always see
// every write made so far.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "rtl/Object.h"

class TStrings;

class TIniFile : public TObject {
public:
    // A bare name (no folder part) lives in the Windows directory.
    explicit TIniFile(const QString& fileName);

    // The name as given, which is also what error messages show.
    const QString& FileName() const { return fileName_; }
    // Where the file is on disk.
    const QString& Path() const { return path_; }

    // Blanks around the value and one pair of enclosing quotes ("..." or
    // '...') are dropped; an empty value gives "", a missing key def.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // "0x" followed by hex digits, or a decimal integer; anything else, and
    // an empty value, gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Replaces the key's line, or appends it at the end of its section (the
    // section at the end of the file). Raises EIniFileError when the file
    // cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Clears list and fills it with the section's key names in file order.
    void ReadSection(const QString& section, TStrings& list) const;
    // Section names in file order.
    void ReadSections(TStrings& list) const;
    // Sets list's "key=value" entry for every key, without clearing list
    // first; an empty value removes the entry of that name.
    void ReadSectionValues(const QString& section, TStrings& list) const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // Replaces everything the section holds with these keys and values, in
    // one write: the section stays where its first copy was (at the end of
    // the file when there was none), other copies go, and no entries leave
    // no section. Nothing is written when the file holds it so already.
    void WriteSection(const QString& section,
                      const std::vector<std::pair<QString, QString>>& entries);

    // A missing section or key is no error.
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    QString fileName_;
    QString path_;
};
