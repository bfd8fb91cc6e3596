// Text the working file cannot hold.
#include "designer/GenerateError.h"

#include "rtl/CodePage.h"

namespace designer {

QString UnstorableCharacter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two units.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = QStringView(text).mid(i, n);
        if (!rtl::FitsCodePage(c, rtl::kAnsiCodePage)) return c.toString();
        i += n - 1;
    }
    return QString();
}

QString UnstorableMessage(const QString& character) {
    return QStringLiteral("Символ «") + character +
           QStringLiteral(
               "» не сохранить в файле запроса: в его кодировке (Windows-1251) такого "
               "символа нет. Замените его.");
}

}  // namespace designer
