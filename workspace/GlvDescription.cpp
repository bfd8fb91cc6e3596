// The query's description beside the SQL editor: its look, its popup of
// font and alignment, and its lines kept in the working file as the user
// types them.
#include <QCursor>
#include <QScopeGuard>

#include "vcl/Dialogs.h"
#include "workspace/AlignmentPrompt.h"
#include "workspace/Description.h"
#include "workspace/Glv.h"

void TForm1::BindDescription() {
    Memo2->SetAlignment(taCenter);
    Memo2->SetFont(vcl::MapFont(QStringLiteral("MS Sans Serif"), 9));
    Memo2->SetFontColor(Qt::red);
    Memo2->SetShowHint(true);
    Memo2->OnDblClick = [this](TComponent* sender) { Memo2DblClick(sender); };
    Memo2->OnChange = [this](TComponent* sender) { Memo2Change(sender); };
    N9->OnClick = [this](TComponent* sender) { N9Click(sender); };
    N10->OnClick = [this](TComponent* sender) { N10Click(sender); };
}

void TForm1::Memo2DblClick(TComponent*) {
    PopupMenu2->Popup(QCursor::pos());
}

void TForm1::N9Click(TComponent*) {
    if (FontDialog1->Execute()) Memo2->SetFont(FontDialog1->Font);
}

void TForm1::N10Click(TComponent*) {
    TAlignment alignment = Memo2->Alignment();
    if (workspace::AskAlignment(QStringLiteral("Описание выравненено "), alignment))
        Memo2->SetAlignment(alignment);
}

void TForm1::Memo2Change(TComponent*) {
    // Closed while the working file is replaced or the window closes; the
    // description shown from the file is already there.
    if (!WorkFile || showingDescription_) return;
    workspace::WriteDescription(*WorkFile, Memo2->Lines().ToStringList());
}

void TForm1::ShowDescription(const QStringList& lines) {
    showingDescription_ = true;
    const auto done = qScopeGuard([this] { showingDescription_ = false; });
    Memo2->SetText(lines.join(u'\n'));
}
