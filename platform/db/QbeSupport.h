// The engine's QBE translator as every session starts with it: QBE text read
// and translated over the tables of the dataset's database connection.
#pragma once

#include "db/Session.h"

namespace db {

// Table names relative in the text are read in the connection's database;
// field types come from its tables.
TSession::TQbeTranslator EngineQbeTranslator();

}  // namespace db
