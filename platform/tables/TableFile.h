// The table-file interfaces: a reader streams the records of a table one by
// one, a writer takes the records of a new or rewritten table and replaces
// the files only when all of them are written. The format follows from the
// file name's extension (.db Paradox, .dbf dBASE, .txt/.csv/.asc text with a
// .sch schema).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "tables/RecordBatch.h"
#include "tables/Value.h"

namespace tables {

enum class TableFormat { Paradox, DBase, Text };

struct TableInfo {
    TableFormat format = TableFormat::Paradox;
    std::vector<FieldDef> fields;
    // The code page of the table's text (1251, 866, ...).
    int codePage = 1251;
    // Paradox: the leading fields that make the primary key (0 = unkeyed).
    int keyFieldCount = 0;
    // Records as the header counts them (deleted dBASE records included);
    // for a new Paradox table the count expected, when known, so that the
    // writer can choose blocks big enough.
    qint64 recordCount = 0;
    // The format's version: Paradox 30, 35, 40, 50, 70; dBASE the version
    // byte (0x03, 0x83, 0x8B, 0x30, ...); 0 on a new table lets the writer
    // choose.
    int version = 0;
    // Paradox: bytes per data block (1024 to 32768 in steps of 1024; more
    // than 4096 from version 7); 0 on a new table lets the writer choose.
    // A table holds at most 65535 blocks.
    int blockSize = 0;
    // Text tables: fixed width (true) or delimited.
    bool fixedWidth = false;
    QChar separator = u',';
    QChar delimiter = u'"';
};

// Receives a batch of consecutive records; see TableReader::Scan.
using BatchFunction = std::function<void(qint64 firstRow, const Record* records, size_t count)>;

class TableReader {
public:
    virtual ~TableReader() = default;
    const TableInfo& Info() const { return info_; }
    const std::vector<FieldDef>& Fields() const { return info_.fields; }
    int CodePage() const { return info_.codePage; }

    // Fills record (resized to the field count) with the next live record;
    // false at the end. Raises EDBEngineError on a damaged file.
    virtual bool Next(Record& record) = 0;

    // How many threads decode a large table's records for Next and Scan:
    // 0 (the default) as many as help, 1 only the calling thread. Records,
    // their order and the errors raised by Next are the same either way.
    // Set it before the first Next. (Next of a Paradox table uses the
    // calling thread unless asked for more: handing its records over from
    // another thread costs about what decoding them does.)
    void SetThreads(int threads) { threads_ = threads; }

    // Reads the records that Next has not handed out and gives them to
    // each in batches of consecutive records, rows numbered from 0 in file
    // order. each is called on several threads at once, so that work done
    // per record there (filling the caller's per-column arrays at those
    // rows) runs in parallel too. When the file turns out damaged (or each
    // raises), Scan raises the first error in file order once the batches
    // in flight are done: the rows given so far are then incomplete and
    // meant to be dropped. Tables with memo or BLOB fields, small tables
    // and SetThreads(1) scan on the calling thread.
    virtual void Scan(const BatchFunction& each);

    // Scan with batches that decode a field at a time into the caller's
    // arrays (see RecordBatch): the same rows, threads and errors, without
    // a Value per field where the format has a column decoder (Paradox and
    // dBASE tables without memo files).
    virtual void ScanBatches(const RecordBatchFunction& each);

protected:
    TableInfo info_;
    int threads_ = 0;
};

class TableWriter {
public:
    virtual ~TableWriter() = default;
    // Adds a record (one Value per field). A value that the field cannot
    // hold raises EDBEngineError naming the field and the record (1-based).
    virtual void Append(const Record& record) = 0;
    // Writes the files and renames them over the old ones. Without Commit,
    // the writer leaves the old files as they were.
    virtual void Commit() = 0;
};

// Opens a table for reading. defaultCodePage is the alias's code page, for
// tables that name none (a zero dBASE language-driver byte, Paradox tables
// before 4.0).
std::unique_ptr<TableReader> OpenTable(const QString& path, int defaultCodePage = 1251);

// Creates a new table, replacing one of the same name at Commit; refused like
// RewriteTable when that one has index files the writer cannot keep right.
// Records stream to the files, except those of a keyed Paradox table, which
// are held until Commit to be put in key order.
std::unique_ptr<TableWriter> CreateTable(const QString& path, const TableInfo& info);

// Rewrites an existing table's records, keeping its structure. Refused with
// EDBEngineError when the table has index files the writer cannot keep
// right (Paradox secondary indexes, a dBASE production index).
std::unique_ptr<TableWriter> RewriteTable(const QString& path, int defaultCodePage = 1251);

// The format a file name implies; raises EDBEngineError for others.
TableFormat FormatOfPath(const QString& path);

}  // namespace tables
