// A statement's parameters and a SELECT's result as the engine hands them
// out.
#pragma once

#include <QString>
#include <vector>

#include "engine/Translator.h"
#include "engine/Value.h"

namespace engine {

// One parameter place of a statement. The caller sets a value and the type
// it is given in; a place left without a value fails the run.
struct Param {
    QString name;
    TFieldType dataType = ftUnknown;
    Value value;
    bool assigned = false;

    void set(Value v, TFieldType type) {
        value = std::move(v);
        dataType = type;
        assigned = true;
    }
};

class Result {
public:
    Result(std::vector<ResultField> fields, std::vector<Record> records)
        : fields_(std::move(fields)), records_(std::move(records)) {}

    const std::vector<ResultField>& fields() const { return fields_; }
    qint64 recordCount() const { return static_cast<qint64>(records_.size()); }
    const Record& record(qint64 index) const { return records_.at(static_cast<size_t>(index)); }
    int fieldIndex(const QString& name) const;  // -1 when none has the name

private:
    std::vector<ResultField> fields_;
    std::vector<Record> records_;
};

}  // namespace engine
