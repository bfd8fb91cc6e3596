// TDBProgress: the pack's trace component. While its Trace switch is on it
// reports every engine message of the categories in TraceFlags (a 16-bit
// set, the bits of engine::TraceCategory) through OnTrace. The messages
// come from a trace source, by default the default session, whose
// connections all report to the one sink installed there.
#pragma once

#include <QString>
#include <functional>

#include "engine/Trace.h"
#include "vcl/Component.h"

namespace dbctrls {

// Where the engine's trace callback is installed. The trace component
// installs one sink while tracing and an empty one when it stops or goes.
class TraceSource {
public:
    virtual ~TraceSource() = default;
    virtual void SetTraceSink(engine::TraceSink sink) = 0;
};

// The default session as a trace source.
class SessionTraceSource : public TraceSource {
public:
    void SetTraceSink(engine::TraceSink sink) override;
};

}  // namespace dbctrls

using TTraceEvent =
    std::function<void(TComponent* sender, engine::TraceCategory flag, const QString& message)>;

class TDBProgress : public TComponent {
public:
    explicit TDBProgress(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TDBProgress() override;
    TDBProgress(const TDBProgress&) = delete;
    TDBProgress& operator=(const TDBProgress&) = delete;

    // None: the default session.
    dbctrls::TraceSource* Source() const { return source_; }
    void SetSource(dbctrls::TraceSource* source);

    bool Trace() const { return trace_; }
    void SetTrace(bool trace);
    quint16 TraceFlags() const { return flags_; }
    void SetTraceFlags(quint16 flags);

    TTraceEvent OnTrace;

private:
    void install();
    dbctrls::TraceSource& source() const;
    void message(engine::TraceCategory category, const QString& text);

    dbctrls::TraceSource* source_ = nullptr;
    mutable dbctrls::SessionTraceSource session_;
    bool trace_ = false;
    quint16 flags_ = engine::kAllTraceCategories;
};
