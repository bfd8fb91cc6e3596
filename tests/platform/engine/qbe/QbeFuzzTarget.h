// One fuzz input run through the QBE road short of a database: the bytes
// read as QBE text in the OEM code page, translated, and the statement it
// gives parsed by the local dialect. Reading and translating may refuse the
// text with the engine error; anything else (a crash, a sanitizer report,
// another exception, a translation the dialect cannot parse) is a fault.
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <cstddef>
#include <cstdint>

#include "engine/qbe/QbeReader.h"
#include "engine/qbe/QbeTranslator.h"
#include "engine/sql/Parser.h"
#include "rtl/Exceptions.h"

namespace qbefuzz {

enum class Outcome { Refused, Translated };

inline Outcome RunOne(const std::uint8_t* data, std::size_t size) {
    using namespace engine::qbe;
    TranslateOptions options;
    options.today = QDate(2024, 2, 1);
    // Fields named like dates are dates and those named like quantities
    // numbers, so the checks and conversions by type run too; ~x has a value.
    options.fieldType = [](const QString&, const QString& field) {
        if (field.contains(QLatin1String("date"), Qt::CaseInsensitive)) return ftDate;
        return field.contains(QLatin1String("qty"), Qt::CaseInsensitive) ? ftInteger : ftString;
    };
    options.blankAsZero = true;
    options.variables = {QStringLiteral("x")};
    QString sql;
    try {
        const QbeText text = ReadQbe(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
            QStringLiteral("/data"));
        sql = ToStatement(text, options).sql;
    } catch (const EDBEngineError&) {
        return Outcome::Refused;
    }
    engine::ParseStatement(sql);  // outside the catch: an unreadable translation is a fault
    return Outcome::Translated;
}

}  // namespace qbefuzz
