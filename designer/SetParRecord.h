// The parameter library's stored record: four fields joined by two
// backslashes, with no escaping, so what may go into a field is checked
// before it is stored. Also the reading of the used-parameter records the
// prompt shows.
#pragma once

#include <QString>

namespace designer {

// The separator of the fields of a parameter record.
inline const QString kParamSeparator = QStringLiteral("\\\\");

struct LibraryParam {
    QString name;
    QString description;
    QString defaultValue;
    QString type;
};

// Fields from the left, each up to the next separator, the type the rest.
// A field that finds no separator takes all that remains (records the
// program writes always have three).
LibraryParam ReadLibraryRecord(const QString& record);
QString LibraryRecord(const LibraryParam& param);

// Why the fields cannot be stored, or empty when they can. The name must
// be one the engine reads after ":" in a statement, or it would change
// what the statement says; the other fields must not hold the separator,
// nor a backslash next to one, or the record would read back shifted.
QString LibraryRefusal(const LibraryParam& param);

// A used-parameter record as the prompt reads it.
struct UsedParam {
    QString name;
    QString type;
    QString description;
    QString defaultValue;
    QString subgroup;  // what remains after the fourth separator
};

// Four pieces, each cut at the next separator; a piece that finds none is
// empty and leaves the text to the subgroup code.
UsedParam ReadUsedRecord(QString record);

}  // namespace designer
