// The alignment prompt that the result grid's columns and the description
// share: the current alignment's word in the caption, a number typed for
// the new one.
#pragma once

#include <QString>

#include "rtl/Alignment.h"

namespace workspace {

// "Влево", "Вправо" or "По центру".
QString AlignmentWord(TAlignment alignment);

// Asks with the caption CaptionHead followed directly by the word of
// Alignment. True when the answer chose one of the three (1 left, 2 right,
// 3 centre), Alignment then holding it; Cancel and any other number change
// nothing. A text that is no whole number raises EConvertError.
bool AskAlignment(const QString& captionHead, TAlignment& alignment);

}  // namespace workspace
