// TRxQuery: the component pack's SQL dataset, a TQuery with the event the
// engine calls while a statement runs on a server, whose answer asks it to
// stop. The engine does not yield yet, so the event is never called.
#pragma once

#include <functional>

#include "db/Query.h"

class TRxQuery : public TQuery {
public:
    using TServerYieldEvent = std::function<void(TDataSet& dataSet, bool& abortQuery)>;

    using TQuery::TQuery;

    TServerYieldEvent OnServerYield;
};
