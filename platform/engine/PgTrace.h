// The PostgreSQL driver reports through the engine's one trace callback;
// its categories and sink are those of every connection.
#pragma once

#include "engine/Trace.h"
