// TFSort, "Сортировка выборки": the order of the result rows as a list of
// the last run's output columns, each ascending or descending. It offers the
// columns of section "SortChoice" and keeps the chosen order as sort items
// in "Sort" and as the finished ORDER BY list in "Text SORT" and the main
// window's SortText, from which the run appends the ORDER BY clause. The
// working file changes only on OK.
#pragma once

#include "ui_Sorti.h"
#include "vcl/Form.h"

class TForm1;

class TFSort : public TForm, public Ui::FSort {
    Q_OBJECT
public:
    explicit TFSort(TForm1& owner);

    // Focuses the list and selects the item at Index, clamped to the list
    // (0 for none), then sets the buttons.
    void SetItem(TListBox& list, int index);
    void SetButtons();
    // The selected items of the left list to the end of the chosen order,
    // with the direction ticked now; walked from the last one up.
    void MoveSelected(TListBox& list, TListBox& target);
    // The selected entries of the chosen order back, without direction.
    void MoveSelected2(TListBox& list, TListBox& target);

protected:
    void FormCreate() override;

private:
    void IncludeBtnClick(TComponent* sender);
    void ExcludeBtnClick(TComponent* sender);
    void IncAllBtnClick(TComponent* sender);
    void ExAllBtnClick(TComponent* sender);
    void OKBtnClick(TComponent* sender);
    QString Direction() const;

    TForm1& main_;
};

namespace designer {
// "Сортировка" of the main window's toolbar and menu.
void SortBtnClick(TForm1& form);
}  // namespace designer
