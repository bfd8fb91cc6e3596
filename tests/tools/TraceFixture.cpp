// The trace tests' shared helpers.
#include "TraceFixture.h"

namespace tracetest {

// Brings the trace back to an empty buffer, the start limit and the default clock; an already
// empty buffer is not cleared.
void ResetTrace() {
    if (!tools::TraceList().empty()) tools::ClearTrace(false);
    tools::SetTraceLimit(tools::kTraceStartLimitKB);
    tools::SetTraceClock({});
}

QStringList TraceTexts() {
    QStringList texts;
    for (const tools::TraceEntry& e : tools::TraceList()) texts << e.text;
    return texts;
}

}  // namespace tracetest
