// The small enumerations and sets the database classes share: dataset
// states, alignments, locate and filter options and table types (the
// transaction isolation levels are the engine's).
#pragma once

#include <QString>

#include "rtl/Alignment.h"

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsFilter };

enum TTableType { ttDefault, ttParadox, ttDBase, ttASCII };

// Sets of options as bit masks, combined with |.
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

enum TFilterOption : unsigned { foCaseInsensitive = 1 };
using TFilterOptions = unsigned;

// The type a table file's name stands for: ".db" Paradox, ".dbf" dBASE,
// ".txt" text; anything else gives ttDefault.
TTableType TableTypeFromName(const QString& tableName);
