// What the trace tests share: the buffer emptied and its limit and clock
// put back around every test, and a clock the test moves by hand.
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "tools/TraceBuffer.h"

namespace tracetest {

// Empties the buffer without a question and puts the start limit and the
// system clock back.
void ResetTrace();

// The texts in the buffer, oldest first.
QStringList TraceTexts();

class TraceGuard {
public:
    TraceGuard() { ResetTrace(); }
    ~TraceGuard() { ResetTrace(); }
    TraceGuard(const TraceGuard&) = delete;
    TraceGuard& operator=(const TraceGuard&) = delete;
};

// A clock that says what the test last set.
struct ManualClock {
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(10, 15, 3));
    ManualClock() {
        tools::SetTraceClock([this] { return now; });
    }
    ~ManualClock() { tools::SetTraceClock({}); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
};

}  // namespace tracetest
