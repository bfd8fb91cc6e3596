// Copying a dataset's records into a new table.
#include "db/BatchMove.h"

#include <QFileInfo>

#include "db/CursorWalk.h"
#include "db/Database.h"
#include "db/DbErrors.h"
#include "db/Session.h"
#include "db/Table.h"
#include "engine/local/Connection.h"
#include "engine/local/TableFileCopy.h"
#include "rtl/Paths.h"
#include "rtl/StrFunc.h"

namespace {

// The destination's name with the extension its type asks for.
QString TableFileName(const TTable& table) {
    const QString name = table.TableName();
    // A suffix in the name decides alone: "a.txt" stays "a.txt" even when the table type is
    // ttDBase.
    if (!QFileInfo(name).suffix().isEmpty()) return name;
    switch (table.TableType()) {
        case ttDBase:
            return name + QStringLiteral(".dbf");
        case ttASCII:
            return name + QStringLiteral(".txt");
        case ttParadox:
        case ttDefault:
            break;
    }
    return name + QStringLiteral(".db");
}

// The field is borrowed from the source dataset, which frees its fields when it closes, so a
// Mapping may be used only while the source stays open.
struct Mapping {
    QString destination;
    const TField* source;
};

constexpr qint64 kProgressStep = 4096;

// Texts of a size the statement does not tell (expressions) are measured
// in one pass, so that the table's field holds the longest of them.
void MeasureUnsizedTexts(TDataSet& source, const std::vector<Mapping>& mappings,
                         std::vector<engine::ResultField>& fields) {
    std::vector<size_t> unsized;
    for (size_t i = 0; i < fields.size(); ++i)
        if ((fields[i].type == ftString || fields[i].type == ftUnknown) && fields[i].size <= 0) {
            // Starting at 1 gives a column of nulls or empty texts a width too. Values "ab", null
            // and "abcd" raise the size to 2 and then to 4.
            fields[i].size = 1;
            unsized.push_back(i);
        }
    // The extra pass over the source is made only when some text has no known size.
    if (unsized.empty()) return;
    for (source.First(); !source.Eof(); source.Next())
        for (const size_t i : unsized)
            if (const auto* s = std::get_if<QString>(&mappings[i].source->Value()))
                fields[i].size = std::max(fields[i].size, static_cast<int>(s->size()));
}

}  // namespace

void TBatchMove::Execute() {
    if (!source_ || !destination_)
        db::DatabaseError(QStringLiteral("Не заданы источник или приёмник перемещения"));
    if (mode_ != batCopy)
        db::DatabaseError(
            db::msg::kNotSupported.arg(QStringLiteral("режимы перемещения, кроме копирования")));
    // Fields exist only while the source is open, so this precedes the mappings. Open does nothing
    // on a dataset that is already open.
    source_->Open();
    std::vector<Mapping> mappings;
    if (mappings_.Count() == 0) {
        for (int i = 0; i < source_->FieldCount(); ++i)
            mappings.push_back({source_->Fields(i)->FieldName(), source_->Fields(i)});
    }
    for (int i = 0; i < mappings_.Count(); ++i) {
        const QString line = mappings_[i];
        const qsizetype eq = line.indexOf(u'=');
        // Only the first equals sign splits: "A=B" fills A from field B, and a bare "A" serves as
        // both names.
        const QString dest = rtl::Trim(eq < 0 ? line : line.left(eq));
        const QString src = rtl::Trim(eq < 0 ? line : line.mid(eq + 1));
        // An unknown source name raises here, before the destination is closed or its database
        // opened.
        mappings.push_back({dest, &source_->FieldByName(src)});
    }
    std::vector<engine::ResultField> fields;
    QStringList names;
    for (const Mapping& m : mappings) {
        // The definition carries the source's name, type and size; the destination's names travel
        // separately in the same order.
        fields.push_back({m.source->FieldName(), m.source->DataType(), m.source->Size()});
        names << m.destination;
    }
    // A run that fails later leaves the count at 0 and not at the previous run's figure.
    movedCount_ = 0;
    // Set up before the first pass over the source, because measuring already moves the cursor.
    // Its destructor puts the record back on every way out.
    const db::CursorWalk walk(*source_);
    MeasureUnsizedTexts(*source_, mappings, fields);
    // One record is refilled for every row, so a put that keeps it has to copy it.
    engine::Record record(mappings.size());
    // Each record the source shows, in order, to Put.
    const auto copy = [&](const std::function<void(const engine::Record&)>& put) {
        // For 5000 records OnProgress hears 4096 and then 5000; an empty source still reports 0
        // once.
        qint64 moved = 0;
        for (source_->First(); !source_->Eof(); source_->Next()) {
            for (size_t i = 0; i < mappings.size(); ++i) record[i] = mappings[i].source->Value();
            put(record);
            if (++moved % kProgressStep == 0 && OnProgress) OnProgress(moved);
        }
        if (OnProgress) OnProgress(moved);
        return moved;
    };

    destination_->Close();
    TSession& session = destination_->Session();
    // This open is paired with one CloseDatabase, either in the handler below or after the try
    // block.
    TDatabase* database = session.OpenDatabase(destination_->DatabaseName());
    try {
        const QString name = TableFileName(*destination_);
        const QString folder = database->Folder();
        if (rtl::IsAbsolutePath(name) || !folder.isEmpty()) {
            // Table files: the engine writes the format, replacing the old
            // table and its companion files only when all went well.
            engine::TableFileCopy table(
                rtl::IsAbsolutePath(name) ? name : rtl::JoinPath(folder, name), fields, names);
            // Null unless the source shows its store's records unfiltered and is not being edited.
            // Only then do the result's records, taken by position, match what the cursor would
            // show.
            const engine::Result* result = source_->PlainResult();
            // A field whose index lies beyond the result's columns has no packed value, so one
            // such mapping sends the whole copy through the cursor.
            for (const Mapping& m : mappings)
                if (result && static_cast<size_t>(m.source->Index()) >= result->fields().size())
                    result = nullptr;
            if (result) {
                // The result's records as it packs them, without a value
                // per cell.
                std::vector<engine::PackedValue> packed;
                // Holds the packed values in mapping order, which may repeat, skip or reorder the
                // result's columns.
                std::vector<engine::PackedValue> picked(mappings.size());
                const qint64 count = result->recordCount();
                for (qint64 i = 0; i < count; ++i) {
                    result->packedRecord(i, packed);
                    for (size_t k = 0; k < mappings.size(); ++k)
                        picked[k] = packed[static_cast<size_t>(mappings[k].source->Index())];
                    table.appendPacked(picked.data());
                    if ((i + 1) % kProgressStep == 0 && OnProgress) OnProgress(i + 1);
                }
                if (OnProgress) OnProgress(count);
            } else {
                copy([&](const engine::Record& r) { table.append(r); });
            }
            // Reached only after the last record was appended; an exception on the way skips the
            // commit.
            movedCount_ = table.commit();
        } else if (auto* local = dynamic_cast<engine::Connection*>(&database->Connection())) {
            // Tables of a catalogue without files (in memory) take their
            // records at once.
            std::vector<engine::Record> records;
            // The source is read to its end before the table is created, so an error while
            // reading, or one from OnProgress, leaves the catalogue as it was.
            copy([&](const engine::Record& r) { records.push_back(r); });
            std::vector<engine::ColumnDef> columns;
            for (size_t i = 0; i < mappings.size(); ++i)
                columns.push_back(
                    {names[static_cast<qsizetype>(i)], fields[i].type, fields[i].size});
            local->catalog().createTable(name, columns, {});
            local->catalog().openTable(name)->writeRecords(records);
            movedCount_ = static_cast<qint64>(records.size());
        } else {
            db::DatabaseError(db::msg::kNotSupported.arg(
                QStringLiteral("перемещение в таблицы этой базы данных")));
        }
    } catch (...) {
        // The hold on the database is given back before the error goes on to the caller.
        session.CloseDatabase(database);
        throw;
    }
    session.CloseDatabase(database);
}
