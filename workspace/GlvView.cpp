// The switches that show the SQL editor and the memo view of a field in the
// lower text area, over the scrolling panel.
#include "Glv.h"

void TForm1::ViewSqlClick(TComponent*) {
    DBMemo1->SetVisible(false);
    Memo1->SetVisible(!Memo1->Visible());
}

void TForm1::ViewMemoClick(TComponent*) {
    DBMemo1->SetVisible(!DBMemo1->Visible());
    // The memo view lies over the editor when both show.
    if (DBMemo1->Visible()) DBMemo1->raise();
}
