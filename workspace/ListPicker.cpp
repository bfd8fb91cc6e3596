// Moving items between the two lists of a picking dialog.
#include "workspace/ListPicker.h"

#include <algorithm>

namespace workspace {

int FirstSelection(const TListBox& list) {
    for (int i = 0; i < list.Items().Count(); ++i)
        if (list.Selected(i)) return i;
    return -1;
}

void MoveSelected(TListBox& list, TStrings& target,
                  const std::function<QString(const QString&)>& as) {
    // Deleting an item shifts the ones after it down by one, so a walk from the top would skip the
    // item behind each one moved. With 1 and 3 selected in A, B, C, D, D is added first and then
    // B.
    for (int i = list.Items().Count() - 1; i >= 0; --i) {
        if (!list.Selected(i)) continue;
        const QString item = list.Items()[i];
        target.Add(as ? as(item) : item);
        list.Items().Delete(i);
    }
}

void SelectItem(TListBox& list, int index) {
    list.SetFocus();
    const int count = list.Items().Count();
    // std::clamp needs its low bound no higher than its high one, so an empty list must not reach
    // it. With three items left, index 3 selects 2 and -1 selects 0.
    if (count > 0) {
        const int item = std::clamp(index, 0, count - 1);
        list.SetItemIndex(item);
        list.SetSelected(item, true);
    }
}

void EnableMoveButtons(const TListBox& offered, const TListBox& chosen, TControl& include,
                       TControl& includeAll, TControl& exclude, TControl& excludeAll) {
    const bool anyOffered = offered.Items().Count() > 0;
    const bool anyChosen = chosen.Items().Count() > 0;
    include.SetEnabled(anyOffered);
    includeAll.SetEnabled(anyOffered);
    exclude.SetEnabled(anyChosen);
    excludeAll.SetEnabled(anyChosen);
}

}  // namespace workspace
