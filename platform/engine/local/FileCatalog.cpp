// Table files of a folder.
#include "engine/local/FileCatalog.h"

#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>

#include "engine/AliasCatalog.h"
#include "engine/local/StagedFiles.h"
#include "engine/local/TableData.h"
#include "engine/local/TableValues.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"
#include "tables/FileSet.h"

namespace engine {

namespace {

// The companions a table of each kind may have, by extension.
bool IsCompanion(const QString& tableExt, const QString& ext) {
    // The table's extension must come in lower case with its dot, as TableFiles passes it; the
    // companion's may be in either case.
    const QString e = ext.toLower();
    if (tableExt == QLatin1String(".db")) {
        if (e == QLatin1String(".mb") || e == QLatin1String(".px") || e == QLatin1String(".val") ||
            e == QLatin1String(".tv") || e == QLatin1String(".fam"))
            return true;
        // Secondary indexes: .Xnn, .Ynn, .XGn, .YGn.
        return e.size() == 4 && (e[1] == u'x' || e[1] == u'y') &&
               (e[2].isDigit() || e[2] == u'g') && e[3].isLetterOrNumber();
    }
    if (tableExt == QLatin1String(".dbf"))
        return e == QLatin1String(".dbt") || e == QLatin1String(".mdx") ||
               e == QLatin1String(".fpt") || e == QLatin1String(".ndx");
    // Any table extension other than .db and .dbf ends here, with the schema file as its sole
    // companion.
    return e == QLatin1String(".sch");
}

// Runs a write into the stage; its errors name the table, not the stage.
template <typename Write>
void InStage(const QString& staged, const QString& path, Write&& write) {
    // Just EDBEngineError is reworded, and it keeps its code; other exceptions pass through as
    // they are.
    try {
        write();
    } catch (const EDBEngineError& e) {
        QString message = e.Message();
        throw EDBEngineError(message.replace(staged, path), e.Code());
    }
}

void AppendRecords(tables::TableWriter& writer, const tables::TableInfo& info,
                   const std::vector<Record>& records) {
    // A record shorter than the field list is filled up with empty values and surplus values are
    // dropped: with three fields, a record of two values leaves the third empty. The buffer is
    // reused, each slot being set again for every record.
    tables::Record out(info.fields.size());
    for (const auto& r : records) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = i < r.size() ? ToTableValue(r[i], info.fields[i]) : tables::Value();
        writer.Append(out);
    }
}

}  // namespace

// Time and size both enter the number: a file that grows from 100 to 110 bytes within one time
// stamp still moves it by 10. It is meant for comparing for equality; a larger stamp does not mean
// a newer file.
qint64 FileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    // Unsigned: the mix may wrap around.
    const auto ns = static_cast<quint64>(st.st_mtim.tv_sec) * 1000000000ULL +
                    static_cast<quint64>(st.st_mtim.tv_nsec);
    return static_cast<qint64>(ns * 31 + static_cast<quint64>(st.st_size));
}

// Companions are listed even when the table file itself is gone. The base name is what stands
// before the last dot, so "a.b.px" belongs to "a.b.db" and not to "a.db".
QStringList TableFiles(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString ext = QLatin1Char('.') + info.suffix().toLower();
    QStringList files;
    if (info.exists()) files << info.filePath();
    const QDir dir = info.dir();
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files)) {
        if (f.completeBaseName().compare(base, Qt::CaseInsensitive) != 0) continue;
        if (f.fileName() == info.fileName()) continue;
        if (IsCompanion(ext, QLatin1Char('.') + f.suffix())) files << f.filePath();
    }
    return files;
}

void RemoveStaleCompanions(const QString& path, const QStringList& before,
                           const std::vector<tables::FieldDef>& fields) {
    // One memo or blob field is enough to keep the memo file, since the rewritten table stores its
    // long values there.
    bool memos = false;
    for (const auto& f : fields)
        memos = memos || StorageClassOf(f.type) == StorageClass::Blob || f.type == ftMemo ||
                f.type == ftFmtMemo;
    for (const QString& f : before) {
        if (f == path) continue;
        const QString ext = QFileInfo(f).suffix().toLower();
        const bool memo = ext == QLatin1String("mb") || ext == QLatin1String("dbt") ||
                          ext == QLatin1String("fpt");
        // The schema file stays in either case. With .mb and .px present before, a new table with
        // a memo field loses just the .px, one without loses both.
        if (ext == QLatin1String("sch") || (memo && memos)) continue;
        DeleteFile(f);
    }
}

// The order matters: an interrupted record write is settled before the header is read, and the
// memo files are collected before readHeader, because version() mixes their stamps into the number
// the header is remembered under.
FileTable::FileTable(QString path) : path_(std::move(path)) {
    RecoverRecordWrite(path_);
    for (const QString& f : TableFiles(path_)) {
        const QString ext = QFileInfo(f).suffix().toLower();
        if (ext == QLatin1String("mb") || ext == QLatin1String("dbt") ||
            ext == QLatin1String("fpt"))
            memoFiles_ << f;
    }
    readHeader();
}

void FileTable::readHeader() {
    // The version is taken before the file is opened. If the file changes in between, the
    // remembered number is the older one and the next call reads again. When opening raises,
    // headerVersion_ keeps its old value, so the next call also retries.
    const qint64 now = version();
    if (now == headerVersion_) return;
    info_ = tables::OpenTable(path_)->Info();
    headerVersion_ = now;
}

std::vector<ColumnDef> FileTable::columns() const {
    // The cast lets a const method refresh the cached header, so the columns follow a file that
    // was changed since the last call.
    const_cast<FileTable*>(this)->readHeader();
    std::vector<ColumnDef> out;
    for (const auto& f : info_.fields) out.push_back(ColumnOfField(f));
    return out;
}

// The count comes from the header, without decoding records.
qint64 FileTable::recordCount() const {
    const_cast<FileTable*>(this)->readHeader();
    return info_.recordCount;
}

// Opens its own reader, independent of the cached header. The record handed to the callback is one
// buffer reused for the next record, so a callback that wants to keep it must copy it, as record()
// does.
void FileTable::readRecords(const std::function<void(const Record&)>& each) const {
    auto reader = tables::OpenTable(path_);
    tables::Record in;
    Record out;
    while (reader->Next(in)) {
        out.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) out[i] = FromTableValue(in[i]);
        each(out);
    }
}

bool FileTable::scanFileBatches(const tables::RecordBatchFunction& each) const {
    tables::OpenTable(path_)->ScanBatches(each);
    return true;
}

Record FileTable::record(qint64 index) const {
    Record found;
    qint64 at = 0;
    // The whole table is read even after the record is found, since the final count in at serves
    // as the range check below.
    readRecords([&](const Record& r) {
        if (at++ == index) found = r;
    });
    // The index counts from 0, the message from 1: asking for index 5 of a table with five records
    // reports record 6.
    if (index < 0 || index >= at)
        throw EDBEngineError(
            QStringLiteral("Record %1 of %2 does not exist").arg(index + 1).arg(path_));
    return found;
}

qint64 FileTable::version() const {
    // Unsigned: the mix may wrap around.
    auto v = static_cast<quint64>(FileStamp(path_));
    // The running number is multiplied before a memo stamp is added, so a change in a memo file
    // alone shows too. With a table stamp of 2 and one memo stamp of 5 the result is 2 * 1000003 +
    // 5 = 2000011. A memo file that has gone counts as 0.
    for (const QString& side : memoFiles_) v = v * 1000003 + static_cast<quint64>(FileStamp(side));
    return static_cast<qint64>(v);
}

void FileTable::writeRecords(const std::vector<Record>& records) {
    // The stage lives just for this statement; a caller that must put several tables in place
    // together uses stageRecords and installs later.
    stageRecords(records)->install();
}

std::unique_ptr<StagedWrite> FileTable::stageRecords(const std::vector<Record>& records) {
    auto staged = std::make_unique<StagedFiles>(path_, StagedFiles::Kind::Rewrite);
    // The callback makes the next readHeader read the file again. It holds a bare this, so the
    // table must outlive the staged write.
    staged->onChange([this] { headerVersion_ = -1; });
    const QString at = staged->stagedPath();
    InStage(at, path_, [&] {
        auto writer = tables::RewriteTable(at);
        // The field definitions come from the staged file, not from info_, and are needed before
        // the first append: ToTableValue converts each value by the type of its field.
        const auto info = tables::OpenTable(at)->Info();
        AppendRecords(*writer, info, records);
        writer->Commit();
    });
    return staged;
}

FileCatalog::FileCatalog(QString folder, std::shared_ptr<const AliasCatalog> aliases,
                         QString defaultExtension)
    : folder_(std::move(folder)),
      aliases_(std::move(aliases)),
      defaultExtension_(std::move(defaultExtension)) {
    // A wrong folder raises here, when the catalogue is made, and not at the first table. Recovery
    // follows at once, so it precedes any listing or opening through this catalogue.
    if (!QFileInfo(folder_).isDir())
        throw EDBEngineError(QStringLiteral("Folder not found: %1").arg(folder_));
    recover(folder_);
}

void FileCatalog::recover(const QString& folder) {
    // An absolute, cleaned path makes "data", "data/" and "data/." one entry in recovered_.
    const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // A commit of this process that failed after its journal was in place
    // is also finished before its tables are read again.
    if (recovered_.contains(key) && !QFileInfo::exists(tables::CommitJournalPath(folder))) return;
    // A commit cut short is finished before anyone reads its tables.
    tables::RecoverFolder(folder);
    // Noted after the recovery has returned: if it raises, the folder is not marked and the next
    // call tries again.
    recovered_.insert(key);
}

// Works on the name alone and does not look whether a file is there. In a folder /data, "cust"
// becomes /data/cust; an absolute path stays as given.
QString FileCatalog::target(const QString& name) const {
    QString path = name;
    if (path.startsWith(u':')) {
        // :ALIAS:name — the alias's folder.
        const qsizetype second = path.indexOf(u':', 1);
        // In ":SALES:cust" the second colon is at 6, so the alias is the five characters from 1
        // and the table name starts at 7. ":SALES" has no second colon and is refused.
        if (second < 0) throw EDBEngineError(QStringLiteral("Invalid table name %1").arg(name));
        const QString alias = path.mid(1, second - 1);
        if (!aliases_) throw EDBEngineError(QStringLiteral("Unknown alias: %1").arg(alias));
        path = rtl::JoinPath(aliases_->aliasPath(alias), path.mid(second + 1));
    } else if (!rtl::IsAbsolutePath(path)) {
        path = rtl::JoinPath(folder_, path);
    }
    return path;
}

QString FileCatalog::resolve(const QString& name) const {
    const QString path = target(name);
    const QString dir = rtl::FileFolder(path);
    const QString file = ExtractFileName(path);
    // The name as given comes first, then the default extension, then the other of .db and .dbf.
    // With ".dbf" as default, "cust" tries cust, cust.dbf, cust.db, so the default wins when both
    // exist. A name with an extension is tried just as it stands, and a text table must therefore
    // be named with its .txt.
    QStringList tries{file};
    if (ExtractFileExt(file).isEmpty()) {
        tries << file + defaultExtension_;
        tries << file + (defaultExtension_ == QLatin1String(".db") ? QStringLiteral(".dbf")
                                                                   : QStringLiteral(".db"));
    }
    for (const QString& t : tries) {
        const QString found = rtl::FindFileNoCase(dir, t);
        // The file check lets the search go on past a folder called "cust" to cust.db.
        if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
    }
    throw EDBEngineError(QStringLiteral("Table does not exist: %1").arg(name));
}

std::shared_ptr<TableSource> FileCatalog::openTable(const QString& name) {
    const QString path = resolve(name);
    // The files a commit replaces first, then the bytes a record write
    // changed in whichever file that left: the record write's journal always
    // belongs to the table file in place (a commit undoes it first).
    recover(rtl::FileFolder(path));
    // Needed for a table already in open_ as well, whose constructor will not run again.
    RecoverRecordWrite(path);
    // Keyed by the path found, so "CUST" and "cust.db" share one FileTable and its cached header
    // as long as they lead to the same file.
    if (auto it = open_.find(path); it != open_.end()) return it.value();
    auto table = std::make_shared<FileTable>(path);
    open_.insert(path, table);
    return table;
}

namespace {

tables::TableInfo InfoOfNewTable(const QString& path, const std::vector<ColumnDef>& columns,
                                 const std::vector<QString>& primaryKey) {
    tables::TableInfo info;
    info.format = tables::FormatOfPath(path);
    for (const auto& c : columns) {
        tables::FieldDef f;
        f.name = c.name;
        f.type = c.type;
        f.size = c.size;
        // A BCD column gets this fixed size and scale whatever size the column asked for.
        if (c.type == ftBCD) {
            f.size = 32;
            f.decimals = 4;
        }
        info.fields.push_back(f);
    }
    // Paradox keys are the leading fields.
    int leading = 0;
    // Counts how many key names agree with the column at the same position. For columns Id, Line,
    // Qty the key (ID, line) gives 2 and is accepted; (Id, Qty) stops at 1 and (Line, Id) at 0,
    // and both raise below because the key has two names.
    while (leading < static_cast<int>(primaryKey.size()) &&
           leading < static_cast<int>(columns.size()) &&
           primaryKey[static_cast<size_t>(leading)].compare(
               columns[static_cast<size_t>(leading)].name, Qt::CaseInsensitive) == 0)
        ++leading;
    // For dBASE and text tables the key is neither checked nor passed on.
    if (!primaryKey.empty() && info.format == tables::TableFormat::Paradox) {
        if (leading != static_cast<int>(primaryKey.size()))
            throw EDBEngineError(
                QStringLiteral("The key of a Paradox table must be its leading fields"));
        info.keyFieldCount = leading;
    }
    return info;
}

}  // namespace

QString FileCatalog::newTablePath(const QString& name) const {
    QString path = target(name);
    // Added before the search, so the search below looks for the very file that would be written.
    // Asking for "cust" where CUST.DB exists answers CUST.DB, which avoids a second file differing
    // only in case.
    if (ExtractFileExt(path).isEmpty()) path += defaultExtension_;
    // A table of that name keeps the name's case.
    if (const QString found = rtl::FindFileNoCase(rtl::FileFolder(path), ExtractFileName(path));
        !found.isEmpty())
        return found;
    return path;
}

void FileCatalog::createTable(const QString& name, const std::vector<ColumnDef>& columns,
                              const std::vector<QString>& primaryKey) {
    // A table of that name keeps its records: CREATE TABLE refuses it (a
    // copy into a table replaces on purpose, through CopyResultToTable).
    if (QFileInfo::exists(newTablePath(name)))
        throw EDBEngineError(QStringLiteral("Table already exists: %1").arg(name));
    // stageCreate makes no such check itself and would go on to replace the table, so the refusal
    // has to come before it. The empty record list creates a table without records.
    stageCreate(name, columns, primaryKey, {})->install();
}

std::unique_ptr<StagedWrite> FileCatalog::stageCreate(const QString& name,
                                                      const std::vector<ColumnDef>& columns,
                                                      const std::vector<QString>& primaryKey,
                                                      const std::vector<Record>& records) {
    const QString path = newTablePath(name);
    // A key the format cannot take raises here, before anything is staged.
    const tables::TableInfo info = InfoOfNewTable(path, columns, primaryKey);
    auto staged = std::make_unique<StagedFiles>(path, StagedFiles::Kind::Create);
    // Dropping the cached FileTable makes the next openTable build one from the new file. The path
    // is captured by value, but the catalogue by pointer, so it must outlive the staged write.
    staged->onChange([this, path] { open_.remove(path); });
    InStage(staged->stagedPath(), path, [&] {
        auto writer = tables::CreateTable(staged->stagedPath(), info);
        AppendRecords(*writer, info, records);
        writer->Commit();
        // The columns are read back from the written file after Commit instead of being copied
        // from the request, so they match what FileTable::columns gives once the table is in
        // place.
        std::vector<ColumnDef> made;
        const auto reader = tables::OpenTable(staged->stagedPath());
        for (const auto& f : reader->Info().fields) made.push_back(ColumnOfField(f));
        staged->setColumns(std::move(made));
    });
    return staged;
}

void FileCatalog::dropTable(const QString& name) {
    stageDrop(name)->install();
}

std::unique_ptr<StagedWrite> FileCatalog::stageDrop(const QString& name) {
    // Raises when there is no such table, before a stage exists.
    const QString path = resolve(name);
    auto staged = std::make_unique<StagedFiles>(path, StagedFiles::Kind::Drop);
    // Only the catalogue's own reference goes; a FileTable that someone still holds stays alive as
    // an object.
    staged->onChange([this, path] { open_.remove(path); });
    return staged;
}

QString FileCatalog::tableKey(const QString& name) const {
    QString path;
    try {
        // The existing file is looked for first, since it may have the other extension: with ".db"
        // as default and just cust.dbf present, "cust" must give the key of cust.dbf, while
        // newTablePath would answer cust.db.
        path = resolve(name);
    } catch (const EDBEngineError&) {
        // A malformed name or an unknown alias raises again here, and that error reaches the
        // caller.
        path = newTablePath(name);
    }
    // Lower case makes names that differ just in case give the same key; the key is for comparing,
    // not for opening the file.
    return QDir::cleanPath(path).toLower();
}

// The flag for system tables has no effect here. Names keep their extension, so cust.db and
// cust.dbf stay distinct and resolve takes each as it stands.
QStringList FileCatalog::tableNames(bool) const {
    QStringList names;
    const QDir dir(folder_);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString ext = f.suffix().toLower();
        if (ext == QLatin1String("db") || ext == QLatin1String("dbf")) {
            names << f.fileName();
        } else if (ext == QLatin1String("txt") &&
                   !rtl::FindFileNoCase(folder_, f.completeBaseName() + QStringLiteral(".sch"))
                        .isEmpty()) {
            names << f.fileName();
        }
    }
    return names;
}

}  // namespace engine
