// The query's description in the working file: section "Opis", one key per
// line ("0", "1", ...), no count key.
#pragma once

#include <QStringList>

class TIniFile;

namespace workspace {

// The lines the section holds, from key "0" up to the first missing key.
QStringList ReadDescription(const TIniFile& file);

// The section becomes exactly these lines, in one write: keys beyond the
// last line of an older, longer description go with it.
void WriteDescription(TIniFile& file, const QStringList& lines);

}  // namespace workspace
