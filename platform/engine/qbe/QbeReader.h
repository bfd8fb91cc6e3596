// Reads the text of a Paradox QBE query: the Query ... EndQuery frame, the
// header lines, and the table skeletons written as lines of "|"-separated
// cells.
#pragma once

#include <QByteArrayView>
#include <QString>

#include "engine/qbe/QbeModel.h"

namespace engine::qbe {

// The text as it arrives from a .qbe file or the QBE dataset: OEM code page.
QbeText ReadQbe(QByteArrayView oem, const QString& folder = {});
// Table names that are neither full paths nor :ALIAS: names are joined to
// folder when one is given. Raises EDBEngineError naming the line for text
// that is no QBE query.
QbeText ReadQbeText(const QString& text, const QString& folder = {});

// Splits text at separator outside double quotes (and, when nested, outside
// parentheses); the pieces are trimmed.
std::vector<QString> SplitOutsideQuotes(const QString& text, QChar separator, bool nested = false);
// Splits one line at the "|" outside double quotes; the pieces are trimmed.
std::vector<QString> SplitCells(const QString& line);

}  // namespace engine::qbe
