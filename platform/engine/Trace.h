// Trace categories and the one callback through which a connection reports
// what it does. The bit values are those the options store, so they never
// change.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace engine {

enum class TraceCategory : unsigned {
    Prepare = 1,
    Execute = 2,
    Error = 4,
    Statement = 8,
    Connect = 16,  // connect and disconnect
    Transaction = 32,
    Blob = 64,
    Misc = 128,
    Vendor = 256,  // what the underlying library is asked and says
};

inline constexpr unsigned kAllTraceCategories = 511;

using TraceCallback = std::function<void(TraceCategory category, const QString& text)>;

// A callback with the set of categories it wants; without a callback
// nothing is reported.
struct TraceSink {
    TraceCallback callback;
    unsigned flags = kAllTraceCategories;

    bool wants(TraceCategory category) const {
        return callback && (flags & static_cast<unsigned>(category)) != 0;
    }
};

// A duration as the trace shows it: milliseconds with three decimals.
inline QString TraceMilliseconds(const QElapsedTimer& timer) {
    return QString::number(static_cast<double>(timer.nsecsElapsed()) / 1e6, 'f', 3);
}

}  // namespace engine
