// The trace component and its sink in the engine.
#include "db/controls/DBProgress.h"

#include "vcl/Events.h"

TDBProgress::~TDBProgress() {
    // The engine must not call into a component that is gone.
    if (source_ && trace_) source_->SetTraceSink({});
}

void TDBProgress::SetSource(dbctrls::TraceSource* source) {
    if (source == source_) return;
    if (source_ && trace_) source_->SetTraceSink({});
    source_ = source;
    install();
}

void TDBProgress::SetTrace(bool trace) {
    if (trace == trace_) return;
    trace_ = trace;
    install();
}

void TDBProgress::SetTraceFlags(quint16 flags) {
    flags_ = flags;
    install();
}

void TDBProgress::install() {
    if (!source_) return;
    if (!trace_) {
        source_->SetTraceSink({});
        return;
    }
    source_->SetTraceSink(
        {[this](engine::TraceCategory category, const QString& text) { message(category, text); },
         flags_});
}

void TDBProgress::message(engine::TraceCategory category, const QString& text) {
    if (!trace_ || (flags_ & static_cast<unsigned>(category)) == 0 || !OnTrace) return;
    // A handler's error must not end the engine operation being traced.
    vcl::Guarded([&] { OnTrace(this, category, text); });
}
