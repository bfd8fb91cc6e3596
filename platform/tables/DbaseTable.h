// The dBASE reader and writer behind OpenTable, CreateTable and
// RewriteTable.
#pragma once

#include <memory>

#include "tables/TableFile.h"

namespace tables::dbase {

std::unique_ptr<TableReader> OpenReader(const QString& path, int defaultCodePage);
std::unique_ptr<TableWriter> OpenWriter(const QString& path, const TableInfo& info);
// Raises EDBEngineError when the table's header says it has a production
// index (.mdx), which a rewrite would leave wrong.
void RefuseProductionIndex(const QString& path);

// Visual FoxPro tables (binary fields, null flags) and FoxPro tables of
// any kind (.fpt memos), by the version byte.
inline bool IsFoxVisual(int version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}
inline bool IsFox(int version) {
    return IsFoxVisual(version) || version == 0xF5 || version == 0xFB;
}
// Julian day of 30 December 1899, FoxPro date-times' day 0 of TDateTime.
inline constexpr qint64 kFoxEpochJulian = 2415019;

// Code page of a language-driver byte (0 when the byte names none we know)
// and the byte written for a code page.
int CodePageOfDriver(int driver);
int DriverOfCodePage(int codePage);

}  // namespace tables::dbase
