// CheckSlashList: the converted values are not kept; callers take the text
// apart again themselves.
#include "SlashList.h"

#include "TextHelpers.h"
#include "rtl/Convert.h"
#include "rtl/Exceptions.h"
#include "vcl/Dialogs.h"

namespace {

const QString kBadDates = QStringLiteral("Введите нормальные даты, пожалуйста!");
const QString kBadNumbers = QStringLiteral(" Введите нормальные числа, пожалуйста!");

// Runs a conversion; its error goes on with Message in place of its own.
template <class F>
void Converting(const QString& message, F&& convert) {
    try {
        convert();
    } catch (EConvertError& e) {
        e.SetMessage(message);
        throw;
    }
}

bool IsEmptyRest(const QString& rest) {
    return rest.isEmpty() || rest == QLatin1String("/");
}

}  // namespace

bool CheckSlashList(int dateCount, int intCount, const QString& text,
                    const rtl::FormatSettings& fs) {
    const QString slash = QStringLiteral("/");
    QString rest = text;
    for (int i = 0; i <= dateCount; ++i) {
        const QString head = CutHead(rest, slash);
        Converting(kBadDates, [&] { StrToDate(head, fs); });
    }
    if (intCount < 0) {
        if (!IsEmptyRest(rest)) Converting(QLatin1Char(' ') + kBadDates, [&] { StrToDate(rest, fs); });
        return true;
    }
    for (int i = 0; i <= intCount; ++i) {
        const QString head = CutHead(rest, slash);
        if (head.isEmpty()) {
            ShowMessage(QStringLiteral("Маловато циферок"));
            return false;
        }
        Converting(kBadNumbers, [&] { StrToInt(head); });
    }
    if (!IsEmptyRest(rest)) Converting(kBadNumbers, [&] { StrToInt(rest); });
    return true;
}
