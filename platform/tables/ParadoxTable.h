// The Paradox reader and writer behind OpenTable, CreateTable and
// RewriteTable, and the parsed header they share.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "tables/ParadoxFormat.h"
#include "tables/TableFile.h"

namespace tables::paradox {

// Where a field lies in the record.
struct Column {
    int type = 0;
    int offset = 0;
    int bytes = 0;
};

struct Header {
    TableInfo info;
    std::vector<Column> columns;
    int fileType = kUnkeyedTable;
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    qint64 autoInc = 0;
};

// Parses the header of a .db file; raises EDBEngineError when it is damaged
// or not a Paradox table.
// defaultCodePage serves tables whose header names none.
Header ReadHeader(const QString& path, int defaultCodePage);

std::unique_ptr<TableReader> OpenReader(const QString& path, int defaultCodePage);
// rewrite: keep the existing table's structure (info is its header's).
std::unique_ptr<TableWriter> OpenWriter(const QString& path, const TableInfo& info);

// The secondary index files of a table (.Xnn, .Ynn, .XGn, .YGn), found
// regardless of case.
QStringList SecondaryIndexFiles(const QString& path);

}  // namespace tables::paradox
