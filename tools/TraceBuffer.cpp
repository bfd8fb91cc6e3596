// The SQL trace buffer. Entries live in a deque, so dropping the oldest
// costs the same however many there are; the counted size is kept as they
// come and go, never summed again.
#include "tools/TraceBuffer.h"

#include <algorithm>

#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "tools/SqlMon.h"
#include "vcl/Dialogs.h"

namespace tools {

namespace {

struct TraceState {
    std::deque<TraceEntry> entries;
    int limitKB = kTraceStartLimitKB;
    qint64 bytes = 0;
    TTraceSQL* window = nullptr;
    TraceClock clock;
    // The stamp of the last second seen: local time costs a look at the
    // time zone, which a burst of messages should not pay each time.
    qint64 stampSecond = -1;
    quint32 stamp = 0;
};

// Made on first use, before any window can touch it, and gone at exit.
TraceState& State() {
    static TraceState state;
    return state;
}

// The program's ANSI code page has one byte per UTF-16 unit.
qint64 CountedSize(const QString& text) {
    return text.size() + kTraceEntryOverhead;
}

bool OverLimit(qint64 bytes) {
    return bytes / 1024 >= State().limitKB;
}

quint32 StampOfNow(TraceState& s) {
    if (s.clock) return ToDosDateTime(s.clock());
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != s.stampSecond) {
        s.stampSecond = second;
        s.stamp = ToDosDateTime(QDateTime::fromSecsSinceEpoch(second));
    }
    return s.stamp;
}

void Refresh() {
    if (TTraceSQL* window = State().window) window->TraceChanged();
}

}  // namespace

const std::deque<TraceEntry>& TraceList() {
    return State().entries;
}

int TraceLimitKB() {
    return State().limitKB;
}

qint64 TraceBytes() {
    return State().bytes;
}

void CheckTraceNotEmpty() {
    if (State().entries.empty()) throw Exception(QStringLiteral("SQL буфер-то пустой."));
}

void MakeTraceRoom(qint64 needed) {
    TraceState& s = State();
    while (!s.entries.empty() && OverLimit(s.bytes + needed)) {
        s.bytes -= CountedSize(s.entries.front().text);
        s.entries.pop_front();
    }
}

void AddTrace(const QString& text) {
    TraceState& s = State();
    const qint64 size = CountedSize(text);
    MakeTraceRoom(size);
    s.entries.push_back({text, StampOfNow(s)});
    s.bytes += size;
    Refresh();
}

void ClearTrace(bool ask) {
    CheckTraceNotEmpty();
    if (ask) {
        switch (MessageDlg(QStringLiteral("Хотите очистить листинг SQL?"), mtConfirmation,
                           {mbYes, mbNo, mbCancel})) {
            case mrYes:
                break;
            case mrNo:
                Refresh();
                return;
            default:
                Abort();
        }
    }
    TraceState& s = State();
    s.entries.clear();
    s.entries.shrink_to_fit();
    s.bytes = 0;
    Refresh();
}

void SetTraceLimit(int kb) {
    TraceState& s = State();
    if (kb < s.limitKB && !s.entries.empty()) ClearTrace(true);
    s.limitKB = std::max(kb, kTraceLimitFloorKB);
}

TTraceSQL* TraceWindow() {
    return State().window;
}

void SetTraceWindow(TTraceSQL* window) {
    State().window = window;
}

void SetTraceClock(TraceClock clock) {
    State().clock = std::move(clock);
}

quint32 ToDosDateTime(const QDateTime& at) {
    const QDate date = at.date();
    const QTime time = at.time();
    int year = date.year(), month = date.month(), day = date.day();
    if (year < 1980) {
        year = 1980;
        month = day = 1;
    } else if (year > 2107) {
        year = 2107;
        month = 12;
        day = 31;
    }
    const quint32 dosDate = static_cast<quint32>(((year - 1980) << 9) | (month << 5) | day);
    const quint32 dosTime =
        static_cast<quint32>((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    return dosDate << 16 | dosTime;
}

QString DosTimeText(quint32 stamp) {
    const quint32 t = stamp & 0xFFFF;
    const QChar sep = rtl::DefaultFormatSettings().TimeSeparator;
    const auto two = [](quint32 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(t >> 11) + sep + two((t >> 5) & 0x3F) + sep + two((t & 0x1F) * 2);
}

}  // namespace tools
