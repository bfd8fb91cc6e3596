// Copying a dataset's records into a new table.
#include "db/BatchMove.h"

#include <QFileInfo>

#include "db/Database.h"
#include "db/DbErrors.h"
#include "db/Session.h"
#include "db/Table.h"
#include "engine/TableSource.h"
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
    std::vector<engine::ColumnDef> columns;
    for (const Mapping& m : mappings)
        columns.push_back({m.destination, m.source->DataType(), m.source->Size()});

    // The records as the source shows them, read before anything is made.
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

    destination_->Close();
    TSession& session = destination_->Session();
    TDatabase* database = session.OpenDatabase(destination_->DatabaseName());
    try {
        const QString name = TableFileName(*destination_);
        engine::TableCatalog& catalog = database->Catalog();
        catalog.createTable(name, columns, {});
        catalog.openTable(name)->writeRecords(records);
    } catch (...) {
        session.CloseDatabase(database);
        throw;
    }
    session.CloseDatabase(database);
    movedCount_ = static_cast<qint64>(records.size());
}
