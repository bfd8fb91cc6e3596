// Clone naming: the stored names of table instances depend on every step
// here, so the order of the steps is kept exactly.
#include "CloneNames.h"

#include "TextHelpers.h"
#include "rtl/Paths.h"

namespace {

QString DigitToX(QString text) {
    if (!text.isEmpty() && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        text[0] = QLatin1Char('x');
    }
    return text;
}

}  // namespace

QString BaseTableName(const QString& tableName) {
    // The last dot becomes "_" (or "_" is appended): replace the first dot of
    // the reversed name.
    const QString name = ReverseString(
        ReplaceFirst(QStringLiteral("_"), QStringLiteral("."), ReverseString(DigitToX(tableName))));
    const qsizetype cut = name.lastIndexOf(rtl::PathSeparator());
    return DigitToX(cut < 0 ? name : name.mid(cut + 1));
}

QString StripCloneChars(const QString& text) {
    return DeleteChars(text, QStringLiteral("~!@#$%^&*()+-`<>"));
}

QString FirstCloneName(const QString& tableName) {
    return StripCloneChars(BaseTableName(tableName) + QStringLiteral("_1"));
}

QString CloneNameClash(const QStringList& tableNames) {
    for (qsizetype i = 0; i < tableNames.size(); ++i) {
        const QString clone = FirstCloneName(tableNames[i]);
        for (qsizetype j = 0; j < i; ++j) {
            if (FirstCloneName(tableNames[j]).compare(clone, Qt::CaseInsensitive) != 0) continue;
            return QStringLiteral(
                       "Таблицы \"%1\" и \"%2\" получили бы в запросе одно имя %3. "
                       "Выберите только одну из них.")
                .arg(tableNames[j], tableNames[i], clone);
        }
    }
    return {};
}
