// The alignment prompt shared by the grid and the description.
#include "workspace/AlignmentPrompt.h"

#include "rtl/Convert.h"
#include "vcl/Dialogs.h"

namespace workspace {

// Turns an alignment into its word and a typed digit back into an alignment. A value outside the
// three gives an empty word.
QString AlignmentWord(TAlignment alignment) {
    switch (alignment) {
        case taLeftJustify:
            return QStringLiteral("Влево");
        case taRightJustify:
            return QStringLiteral("Вправо");
        case taCenter:
            return QStringLiteral("По центру");
    }
    return {};
}

bool AskAlignment(const QString& captionHead, TAlignment& alignment) {
    // The proposed answer is 1 whatever the current alignment is; only the caption tells the
    // current one.
    QString answer = QStringLiteral("1");
    if (!InputQuery(captionHead + AlignmentWord(alignment),
                    QStringLiteral("Введите цифру.  1-Влево  2-Вправо  3-По центру"), answer))
        return false;
    // The conversion raises before anything is assigned, so a bad text leaves the alignment as it
    // was. "2" gives taRightJustify, "4" returns false.
    switch (StrToInt(answer)) {
        case 1:
            alignment = taLeftJustify;
            return true;
        case 2:
            alignment = taRightJustify;
            return true;
        case 3:
            alignment = taCenter;
            return true;
        default:
            return false;
    }
}

}  // namespace workspace
