// Writing a result as a new table file.
#include "engine/local/CopyTable.h"

#include <algorithm>

#include "engine/local/FileCatalog.h"
#include "engine/local/TableValues.h"
#include "rtl/Exceptions.h"
#include "tables/TableFile.h"
#include "tables/TableLock.h"

namespace engine {

namespace {

// The longest text a string field of the result holds, for fields whose
// size the statement does not tell (expressions).
int LongestText(const Result& result, int field) {
    int longest = 1;
    for (qint64 i = 0; i < result.recordCount(); ++i) {
        const Value v = result.value(i, field);
        if (const auto* s = std::get_if<QString>(&v))
            longest = std::max(longest, static_cast<int>(s->size()));
    }
    return longest;
}

tables::FieldDef FieldFor(const Result& result, int source, const QString& name,
                          tables::TableFormat format) {
    const ResultField& from = result.fields()[static_cast<size_t>(source)];
    tables::FieldDef f;
    f.name = name;
    f.type = from.type == ftUnknown ? ftString : from.type;
    if (f.type == ftString) {
        f.size = from.size > 0 ? from.size : LongestText(result, source);
        const int limit = format == tables::TableFormat::DBase ? 254 : 255;
        // Longer texts than a string field holds go into a memo, whole.
        if (f.size > limit && format != tables::TableFormat::Text) f.type = ftMemo;
        if (f.size > limit) f.size = limit;
    } else if (f.type == ftBytes || f.type == ftVarBytes) {
        f.size = from.size;
    } else if (f.type == ftBCD || f.type == ftFloat || f.type == ftCurrency) {
        f.size = 20;
        f.decimals = f.type == ftFloat ? 0 : 4;
    }
    // dBASE has no time fields: the times are kept as their text.
    if (format == tables::TableFormat::DBase && (f.type == ftTime || f.type == ftDateTime)) {
        f.type = ftString;
        f.size = 23;
    }
    return f;
}

}  // namespace

std::vector<FieldMapping> SameNames(const Result& result) {
    std::vector<FieldMapping> out;
    for (const auto& f : result.fields()) out.push_back({f.name, f.name});
    return out;
}

qint64 CopyResultToTable(const Result& result, const std::vector<FieldMapping>& mappings,
                         const QString& path) {
    tables::TableInfo info;
    info.format = tables::FormatOfPath(path);
    if (info.format == tables::TableFormat::Text) info.codePage = 866;
    std::vector<int> sources;
    for (const auto& m : mappings) {
        const int source = result.fieldIndex(m.source);
        if (source < 0) throw EDBEngineError(QStringLiteral("Field not found: %1").arg(m.source));
        sources.push_back(source);
        info.fields.push_back(FieldFor(result, source, m.destination, info.format));
    }
    // The table is replaced as a change of it: other programs' writers take
    // turns with the copy, and their readers wait while its files go in.
    const tables::TableLock writing(path, tables::LockKind::Writer);
    const QStringList old = TableFiles(path);
    auto writer = tables::CreateTable(path, info);
    tables::Record out(sources.size());
    for (qint64 i = 0; i < result.recordCount(); ++i) {
        for (size_t c = 0; c < sources.size(); ++c) {
            const Value v = result.value(i, sources[c]);
            const auto& field = info.fields[c];
            // Values kept as text where the format has no field of their type.
            if (field.type == ftString && !IsNull(v) && !std::holds_alternative<QString>(v)) {
                if (const auto* dt = std::get_if<QDateTime>(&v)) {
                    out[c] = tables::Value::Text(DateTimeToSql(*dt));
                    continue;
                }
                if (const auto* t = std::get_if<QTime>(&v)) {
                    out[c] = tables::Value::Text(TimeToSql(*t));
                    continue;
                }
            }
            out[c] = ToTableValue(v, field);
        }
        writer->Append(out);
    }
    const tables::TableLock replacing(path, tables::LockKind::ReplaceFiles);
    writer->Commit();
    RemoveStaleCompanions(path, old, info.fields);
    return result.recordCount();
}

}  // namespace engine
