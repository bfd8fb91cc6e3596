// Running a QBE file from the command line.
#include "QbeCommand.h"

#include <QFile>
#include <cstdio>

#include "engine/qbe/QbeTranslator.h"
#include "rtl/Exceptions.h"

namespace qgtool {

// Turns the saved text into a prepared query, lets the caller fill its parameters, runs it and
// hands the answer to print or the count to standard output. Whenever it returns, it returns 0:
// failures leave as exceptions.
int RunQbeFile(engine::DriverConnection& db, const QString& path,
               const engine::qbe::TranslateOptions& options,
               const std::function<void(engine::PreparedQuery&)>& bind,
               const std::function<void(const engine::Result&)>& print) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open the QBE file %1: %2").arg(path, file.errorString()));
    const QByteArray oem = file.readAll();
    auto query = engine::qbe::PrepareQbe(db, oem, {}, options);
    // Has to stand between the two steps: the parameter places exist only once the query is
    // prepared.
    bind(*query);
    const auto outcome = query->run();
    if (outcome.result)
        print(*outcome.result);
    else
        std::printf("%lld records changed\n", static_cast<long long>(outcome.changed));
    return 0;
}

}  // namespace qgtool
