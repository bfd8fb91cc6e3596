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

}  // namespace tables::dbase
