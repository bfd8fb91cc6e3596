// The SQL functions the emitted statements call where SQLite's own differ
// from the dialect: LIKE with regard to case in every script, UPPER and
// LOWER beyond ASCII, EXTRACT on the stored date and time texts, and "+"
// when only the run shows whether it joins strings or adds numbers.
#pragma once

#include <QString>

#include "engine/Sqlite.h"

namespace engine {

void RegisterFunctions(SqliteDatabase& db);

// LIKE matching: "%" any run, "_" one character, escape (when not null)
// makes the next pattern character literal; case counts.
bool LikeMatch(const QString& value, const QString& pattern, QChar escape = QChar());

}  // namespace engine
