// The SQL trace buffer: the one process-wide list of the engine's trace
// messages, oldest first, each with the DOS date-time of its arrival, held
// under a size limit in KB. The monitor window shows it and saves it as a
// log; the main window's trace component fills it and its menu clears it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <deque>
#include <functional>

class TTraceSQL;

namespace tools {

struct TraceEntry {
    QString text;
    quint32 stamp = 0;  // DOS date-time: date in the high word, time (2 s steps) in the low
};

// What an entry counts towards the limit besides its text.
inline constexpr qint64 kTraceEntryOverhead = 5;
inline constexpr int kTraceLimitFloorKB = 32;
inline constexpr int kTraceStartLimitKB = 256;

// The buffer as it is now.
const std::deque<TraceEntry>& TraceList();
int TraceLimitKB();
// The sum over all entries of their text's length in bytes plus 5.
qint64 TraceBytes();

// Raises "SQL буфер-то пустой." when the buffer holds nothing.
void CheckTraceNotEmpty();
// Drops the oldest entries until Needed more bytes fit under the limit.
void MakeTraceRoom(qint64 needed);
// Appends one message stamped with the time of now. A message that alone
// reaches the limit empties the buffer and is then kept alone.
void AddTrace(const QString& text);
// Empties the buffer, first asking when Ask is set: No keeps it, Cancel
// ends the calling command silently. An empty buffer raises.
void ClearTrace(bool ask);
// A smaller limit over a buffer with entries asks to clear it first; the
// limit never goes below 32 KB.
void SetTraceLimit(int kb);

// The monitor window while it is shown; every change of the buffer
// refreshes it.
TTraceSQL* TraceWindow();
void SetTraceWindow(TTraceSQL* window);

// Where the time of now comes from; an empty clock is the system's.
using TraceClock = std::function<QDateTime()>;
void SetTraceClock(TraceClock clock);

// Local date-time to the DOS form, seconds rounded down to an even number;
// years outside 1980 to 2107 are held at the nearer end.
quint32 ToDosDateTime(const QDateTime& at);
// "hh:mm:ss" of a DOS date-time, with the system's time separator.
QString DosTimeText(quint32 stamp);

}  // namespace tools
