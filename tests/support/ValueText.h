// Engine values and records as text, so that a test compares a result with
// the lines it expects.
#pragma once

#include <QString>

#include "engine/Value.h"

namespace testsupport {

// How much a text shows of what a value holds.
enum class ValueForm {
    // Null as nothing, times to the second, "yyyy-MM-dd HH:mm:ss".
    Plain,
    // Null as "<null>", ISO times with milliseconds: for drivers whose
    // types carry them.
    Exact,
};

QString ValueText(const engine::Value& v, ValueForm form = ValueForm::Plain);
// "a|b|c".
QString RecordText(const engine::Record& record, ValueForm form = ValueForm::Plain);

}  // namespace testsupport
