// Copying a dataset's records into a new table.
#include "db/BatchMove.h"

#include <QFileInfo>

#include "db/Database.h"
#include "db/DbErrors.h"
#include "db/Session.h"
#include "db/Table.h"
#include "engine/local/Connection.h"
#include "engine/local/CopyTable.h"
#include "rtl/Paths.h"
#include "rtl/StrFunc.h"

namespace {

// The destination's name with the extension its type asks for.
QString TableFileName(const TTable& table) {
    const QString name = table.TableName();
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

struct Mapping {
    QString destination;
    const TField* source;
};

}  // namespace

void TBatchMove::Execute() {
    if (!source_ || !destination_)
        db::DatabaseError(QStringLiteral("Не заданы источник или приёмник перемещения"));
    if (mode_ != batCopy)
        db::DatabaseError(
            db::msg::kNotSupported.arg(QStringLiteral("режимы перемещения, кроме копирования")));
    source_->Open();
    std::vector<Mapping> mappings;
    if (mappings_.Count() == 0) {
        for (int i = 0; i < source_->FieldCount(); ++i)
            mappings.push_back({source_->Fields(i)->FieldName(), source_->Fields(i)});
    }
    for (int i = 0; i < mappings_.Count(); ++i) {
        const QString line = mappings_[i];
        const qsizetype eq = line.indexOf(u'=');
        const QString dest = rtl::Trim(eq < 0 ? line : line.left(eq));
        const QString src = rtl::Trim(eq < 0 ? line : line.mid(eq + 1));
        mappings.push_back({dest, &source_->FieldByName(src)});
    }
    // The records as the source shows them, read before anything is made.
    std::vector<engine::ResultField> fields;
    std::vector<engine::FieldMapping> copy;
    for (const Mapping& m : mappings) {
        fields.push_back({m.source->FieldName(), m.source->DataType(), m.source->Size()});
        copy.push_back({m.destination, m.source->FieldName()});
    }
    std::vector<engine::Record> records;
    const int keep = source_->RecNo();
    source_->DisableControls();
    try {
        for (source_->First(); !source_->Eof(); source_->Next()) {
            engine::Record r;
            r.reserve(mappings.size());
            for (const Mapping& m : mappings) r.push_back(m.source->Value());
            records.push_back(std::move(r));
        }
        if (keep > 0) source_->SetRecNo(keep);
    } catch (...) {
        source_->EnableControls();
        throw;
    }
    source_->EnableControls();
    const engine::Result result(fields, records);

    destination_->Close();
    TSession& session = destination_->Session();
    TDatabase* database = session.OpenDatabase(destination_->DatabaseName());
    try {
        const QString name = TableFileName(*destination_);
        const QString folder = database->Folder();
        if (rtl::IsAbsolutePath(name) || !folder.isEmpty()) {
            // Table files: the engine writes the format, replacing the old
            // table and its companion files only when all went well.
            engine::CopyResultToTable(
                result, copy, rtl::IsAbsolutePath(name) ? name : rtl::JoinPath(folder, name));
        } else if (auto* local = dynamic_cast<engine::Connection*>(&database->Connection())) {
            // Tables of a catalogue without files (in memory).
            std::vector<engine::ColumnDef> columns;
            for (size_t i = 0; i < mappings.size(); ++i)
                columns.push_back({copy[i].destination, fields[i].type, fields[i].size});
            local->catalog().createTable(name, columns, {});
            local->catalog().openTable(name)->writeRecords(records);
        } else {
            db::DatabaseError(db::msg::kNotSupported.arg(
                QStringLiteral("перемещение в таблицы этой базы данных")));
        }
    } catch (...) {
        session.CloseDatabase(database);
        throw;
    }
    session.CloseDatabase(database);
    movedCount_ = static_cast<qint64>(records.size());
}
