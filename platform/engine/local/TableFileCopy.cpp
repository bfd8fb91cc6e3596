// Writing a table file record by record from a result's fields.
#include "engine/local/TableFileCopy.h"

#include "engine/local/FileCatalog.h"
#include "engine/local/TableValues.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/FieldType.h"

namespace engine {

namespace {

tables::FieldDef FieldFor(const ResultField& from, const QString& name,
                          tables::TableFormat format) {
    tables::FieldDef f;
    f.name = name;
    f.type = from.type == ftUnknown ? ftString : from.type;
    if (f.type == ftString) {
        f.size = std::max(from.size, 1);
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

TableFileCopy::TableFileCopy(const QString& path, const std::vector<ResultField>& fields,
                             const QStringList& names)
    : path_(path) {
    info_.format = tables::FormatOfPath(path);
    if (info_.format == tables::TableFormat::Text) info_.codePage = 866;
    for (size_t i = 0; i < fields.size(); ++i)
        info_.fields.push_back(
            FieldFor(fields[i], names.value(static_cast<qsizetype>(i)), info_.format));
    // The table is replaced as a change of it: other programs' writers take
    // turns with the copy, and their readers wait while its files go in.
    writing_ = tables::TableLock(path, tables::LockKind::Writer);
    oldFiles_ = TableFiles(path);
    writer_ = tables::CreateTable(path, info_);
    out_.resize(info_.fields.size());
}

TableFileCopy::~TableFileCopy() = default;

tables::Value TableFileCopy::convert(const Value& v, const tables::FieldDef& field) const {
    // Values kept as text where the format has no field of their type.
    if (field.type == ftString && !IsNull(v) && !std::holds_alternative<QString>(v)) {
        if (const auto* dt = std::get_if<QDateTime>(&v))
            return tables::Value::Text(DateTimeToSql(*dt));
        if (const auto* t = std::get_if<QTime>(&v)) return tables::Value::Text(TimeToSql(*t));
    }
    return ToTableValue(v, field);
}

void TableFileCopy::append(const Record& record) {
    for (size_t c = 0; c < out_.size(); ++c) out_[c] = convert(record[c], info_.fields[c]);
    writer_->Append(out_);
    ++count_;
}

void TableFileCopy::appendPacked(const PackedValue* values) {
    using Kind = PackedValue::Kind;
    for (size_t c = 0; c < out_.size(); ++c) {
        const PackedValue& v = values[c];
        const TFieldType type = info_.fields[c].type;
        const bool number = v.kind == Kind::Int || v.kind == Kind::Double;
        const double real = v.kind == Kind::Int ? static_cast<double>(v.integer) : v.real;
        // The plain cases give what convert gives for the value they stand
        // for; any other goes through it.
        if (v.kind == Kind::Null) {
            out_[c] = {};
        } else if (type == ftString && v.kind == Kind::Text) {
            out_[c] = tables::Value::Text(QString::fromUtf8(v.data, v.length));
        } else if (IsIntegerType(type) && v.kind == Kind::Int) {
            out_[c] = tables::Value::Int(v.integer);
        } else if (type == ftFloat && number) {
            out_[c] = tables::Value::Float(real);
        } else if (type == ftCurrency && number) {
            out_[c] = tables::Value::Currency(real);
        } else if (type == ftDate && v.kind == Kind::Date) {
            out_[c] = tables::Value::Date(QDateToDateTime(QDate::fromJulianDay(v.integer)));
        } else {
            out_[c] = convert(ValueOf(v), info_.fields[c]);
        }
    }
    writer_->Append(out_);
    ++count_;
}

qint64 TableFileCopy::commit() {
    const tables::TableLock replacing(path_, tables::LockKind::ReplaceFiles);
    writer_->Commit();
    RemoveStaleCompanions(path_, oldFiles_, info_.fields);
    writing_.release();
    return count_;
}

}  // namespace engine
