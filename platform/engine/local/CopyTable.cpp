// Writing a result as a new table file.
#include "engine/local/CopyTable.h"

#include <algorithm>

#include "engine/local/TableFileCopy.h"
#include "rtl/Exceptions.h"

namespace engine {

namespace {

// The longest text a string field of the result holds, for fields whose
// size the statement does not tell (expressions).
int LongestText(const Result& result, int field) {
    // Starting at 1 gives a field of size 1 when the result has no records or holds just nulls and
    // empty strings there. Lengths are QString sizes, so they count UTF-16 units, not bytes.
    int longest = 1;
    for (qint64 i = 0; i < result.recordCount(); ++i) {
        const Value v = result.value(i, field);
        if (const auto* s = std::get_if<QString>(&v))
            longest = std::max(longest, static_cast<int>(s->size()));
    }
    return longest;
}

}  // namespace

// Gives CopyResultToTable the mappings for a plain copy, in field order.
std::vector<FieldMapping> SameNames(const Result& result) {
    std::vector<FieldMapping> out;
    for (const auto& f : result.fields()) out.push_back({f.name, f.name});
    return out;
}

qint64 CopyResultToTable(const Result& result, const std::vector<FieldMapping>& mappings,
                         const QString& path) {
    std::vector<int> sources;
    std::vector<ResultField> fields;
    QStringList names;
    for (const auto& m : mappings) {
        const int source = result.fieldIndex(m.source);
        if (source < 0) throw EDBEngineError(QStringLiteral("Field not found: %1").arg(m.source));
        sources.push_back(source);
        ResultField f = result.fields()[static_cast<size_t>(source)];
        // A size the statement gives is kept; a missing one costs a pass over the result for that
        // field, before the copying pass.
        if ((f.type == ftString || f.type == ftUnknown) && f.size <= 0)
            f.size = LongestText(result, source);
        fields.push_back(f);
        names << m.destination;
    }
    // The copy begins after the mappings are resolved, so an unknown source field raises before
    // the target is involved.
    TableFileCopy copy(path, fields, names);
    // One record serves the whole loop: its slots are all overwritten before append, so nothing
    // carries over from the record before.
    Record out(sources.size());
    for (qint64 i = 0; i < result.recordCount(); ++i) {
        for (size_t c = 0; c < sources.size(); ++c) out[c] = result.value(i, sources[c]);
        copy.append(out);
    }
    return copy.commit();
}

}  // namespace engine
