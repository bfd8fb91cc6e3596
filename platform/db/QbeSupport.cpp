// The session's default QBE translator over the engine's drivers.
#include "db/QbeSupport.h"

#include "engine/qbe/QbeTranslator.h"

namespace db {

TSession::TQbeTranslator EngineQbeTranslator() {
    return [](QByteArrayView oem, engine::DriverConnection& connection,
              const engine::qbe::TranslateOptions& options) {
        return engine::qbe::QbeStatementText(connection, oem, {}, options);
    };
}

}  // namespace db
