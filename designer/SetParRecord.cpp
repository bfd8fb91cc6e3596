// Parameter records: reading, writing and what may go into them.
#include "designer/SetParRecord.h"

#include "workspace/TextHelpers.h"

namespace designer {

namespace {

// Splits and joins parameter records at a separator that has no escape form, so a library record
// reads back unchanged because LibraryRefusal has kept unsuitable fields out beforehand. Both
// readers cut from the left and depend on the order of their calls. Library records and
// used-parameter records order their fields differently and must not be read with each other's
// function.
QString TakeField(QString& rest) {
    const qsizetype at = rest.indexOf(kParamSeparator);
    if (at < 0) return rest;
    const QString field = rest.left(at);
    rest.remove(0, at + kParamSeparator.size());
    return field;
}

// Letters of any script pass, as QChar counts them: "p_1" is accepted, "1p" and "a b" are not.
bool IsParamName(const QString& name) {
    if (name.isEmpty() || name.front().isDigit()) return false;
    for (const QChar c : name)
        if (!c.isLetter() && !c.isDigit() && c != u'_') return false;
    return true;
}

// A backslash at the end would join the separator after it: "a\" followed by "\\" and "b" is cut
// one character early and reads as "a" and "\b".
bool FitsBetweenSeparators(const QString& field) {
    return !field.contains(kParamSeparator) && !field.startsWith(u'\\') && !field.endsWith(u'\\');
}

}  // namespace

LibraryParam ReadLibraryRecord(const QString& record) {
    QString rest = record;
    LibraryParam param;
    param.name = TakeField(rest);
    param.description = TakeField(rest);
    param.defaultValue = TakeField(rest);
    param.type = rest;
    return param;
}

QString LibraryRecord(const LibraryParam& param) {
    return param.name + kParamSeparator + param.description + kParamSeparator + param.defaultValue +
           kParamSeparator + param.type;
}

QString LibraryRefusal(const LibraryParam& param) {
    if (!IsParamName(param.name))
        return QStringLiteral(
            "Имя параметра - это буквы, цифры и \"_\", и не с цифры начинается. Другое имя "
            "запрос не поймёт.");
    // The type is checked too, because it can be typed freely.
    for (const QString* field : {&param.description, &param.defaultValue, &param.type})
        if (!FitsBetweenSeparators(*field))
            return QStringLiteral(
                "В описании, значении и типе параметра нельзя \"\\\\\", а \"\\\" нельзя в начале "
                "и в конце: этим параметр отделяется при хранении.");
    return {};
}

UsedParam ReadUsedRecord(QString record) {
    UsedParam param;
    // Here the type comes second, not last as in a library record.
    param.name = CutHead(record, kParamSeparator);
    param.type = CutHead(record, kParamSeparator);
    param.description = CutHead(record, kParamSeparator);
    param.defaultValue = CutHead(record, kParamSeparator);
    param.subgroup = record;
    return param;
}

}  // namespace designer
