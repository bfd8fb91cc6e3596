// The trace component and its sink in the engine.
#include "db/controls/DBProgress.h"

#include "db/Session.h"
#include "vcl/Events.h"

void dbctrls::SessionTraceSource::SetTraceSink(engine::TraceSink sink) {
    Session().SetTraceSink(std::move(sink));
}

TDBProgress::~TDBProgress() {
    // The engine must not call into a component that is gone.
    if (trace_) source().SetTraceSink({});
}

dbctrls::TraceSource& TDBProgress::source() const {
    return source_ ? *source_ : session_;
}

void TDBProgress::SetSource(dbctrls::TraceSource* source) {
    if (source == source_) return;
    if (trace_) this->source().SetTraceSink({});
    source_ = source;
    install();
}

void TDBProgress::SetTrace(bool trace) {
    if (trace == trace_) return;
    trace_ = trace;
    if (trace_)
        install();
    else
        source().SetTraceSink({});
}

void TDBProgress::SetTraceFlags(quint16 flags) {
    flags_ = flags;
    install();
}

// While tracing only: a component that does not trace leaves the source's
// sink alone.
void TDBProgress::install() {
    if (!trace_) return;
    source().SetTraceSink(
        {[this](engine::TraceCategory category, const QString& text) { message(category, text); },
         flags_});
}

void TDBProgress::message(engine::TraceCategory category, const QString& text) {
    if (!trace_ || (flags_ & static_cast<unsigned>(category)) == 0 || !OnTrace) return;
    // A handler's error must not end the engine operation being traced.
    vcl::Guarded([&] { OnTrace(this, category, text); });
}
