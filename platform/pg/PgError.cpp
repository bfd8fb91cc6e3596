// Scrubbing secrets out of the driver's messages.
#include "pg/PgError.h"

namespace engine {

QString ScrubSecret(QString text, const QString& secret) {
    if (!secret.isEmpty()) text.replace(secret, QStringLiteral("********"));
    return text;
}

}  // namespace engine
