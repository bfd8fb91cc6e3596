// The text-table reader and writer (a text file with a .sch schema beside
// it) behind OpenTable, CreateTable and RewriteTable.
#pragma once

#include <memory>

#include "tables/TableFile.h"

namespace tables::text {

std::unique_ptr<TableReader> OpenReader(const QString& path);
std::unique_ptr<TableWriter> OpenWriter(const QString& path, const TableInfo& info);

}  // namespace tables::text
