// The two lists of a picking dialog, the items offered and the items
// chosen, with the four buttons that move items between them: the moves,
// the selection a move leaves and the buttons' state. What may move and
// how an item reads on each side stay with the dialog.
#pragma once

#include <QString>
#include <functional>

#include "vcl/ListControls.h"

namespace workspace {

// The index of List's first selected item, or -1.
int FirstSelection(const TListBox& list);

// Appends List's selected items to Target, walking from the last one up,
// and takes them out of List. As, when given, makes an item's text in
// Target out of its text in List.
void MoveSelected(TListBox& list, TStrings& target,
                  const std::function<QString(const QString&)>& as = {});

// Focuses List and selects the item at Index, kept within the list; an
// empty list selects nothing.
void SelectItem(TListBox& list, int index);

// The include buttons while anything is offered, the exclude buttons while
// anything is chosen.
void EnableMoveButtons(const TListBox& offered, const TListBox& chosen, TControl& include,
                       TControl& includeAll, TControl& exclude, TControl& excludeAll);

}  // namespace workspace
