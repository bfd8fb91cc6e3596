// The program's own text export: chosen fields of a result written as lines
// of fixed-width or value-length columns with a separator, optional header
// lines, values in the OEM code page and CR LF line ends. No widgets: the
// save dialog hands over its check boxes and its separator, and shows the
// progress it is told.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TField;

namespace storage {

struct TextLayout {
    bool headers = true;    // "Заголовки": the label line and the blank line
    bool lineStart = true;  // "В начале строки": a separator opens every line
    bool lineEnd = true;    // "В конце строки": a separator after the last column
    bool byLength = true;  // "По длине значений": record values neither padded nor cut
    QString separator = QStringLiteral(";");
    // A QBE result's value-length lines keep a blank on each side of the
    // separator, as the fixed-width lines do; an SQL result's do not.
    bool qbeResult = false;
};

struct TextExportOutcome {
    qint64 records = 0;
    // Some character had no place in its code page and went out as "?".
    bool charactersLost = false;
};

// Records written so far, after every batch of them and at the end.
using ExportProgress = std::function<void(qint64 written)>;

// Writes the fields named by columns, in that order, of every record the
// dataset shows into path, beside it first and put in place only when
// whole: a failure raises the class library's file error and leaves an
// old file as it was. The dataset's controls stay quiet meanwhile and its
// current record is where it was afterwards. An unknown column raises
// "Не найдено поле" before anything is written.
TextExportOutcome ExportText(TDataSet& data, const QStringList& columns, const QString& path,
                             const TextLayout& layout, const ExportProgress& progress = {});

// The width of a field's fixed-width cell when the type alone decides it;
// 0 for the types whose width comes from their longest value (string
// fields of no declared size, memos, BLOBs and the other unsized kinds).
int FixedCellWidth(const TField& field);

}  // namespace storage
