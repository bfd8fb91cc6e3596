// The tool's qbe command: a saved QBE query run on a database.
#pragma once

#include <QString>
#include <functional>

#include "engine/DriverConnection.h"
#include "engine/PreparedQuery.h"
#include "engine/Result.h"
#include "engine/qbe/QbeTranslator.h"

namespace qgtool {

// Reads the file as QBE text in the OEM code page, table names relative to
// the database, translates it with the options (blank as zero, the
// ~variables that have values), lets bind give the parameters their values
// and runs it: an answer goes to print, a change prints how many records it
// changed. Raises EFOpenError for a file that cannot be read and
// EDBEngineError for text that does not translate or run.
int RunQbeFile(engine::DriverConnection& db, const QString& path,
               const engine::qbe::TranslateOptions& options,
               const std::function<void(engine::PreparedQuery&)>& bind,
               const std::function<void(const engine::Result&)>& print);

}  // namespace qgtool
