// The link list: reading "Links Info", the new, change and delete commands
// through the link editor, and writing the list back.
#include "designer/Linkglv.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStyle>
#include <map>

#include "designer/LinkDet.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"

namespace {

// Runs a modal window in which ListBox1 holds the links being edited: FormCreate fills it from the
// working file, the new, change and delete commands alter it, and SpeedButton4Click writes it back
// and closes with mrOk. New and change open a TFLinkDet for one link and turn its choice into a
// line with MakeLinkLine. ShowLinks is the entry for callers and takes the lines from the window
// after it has closed but before it is released. The main window must hold a working file by then.
const QString kLinks = QStringLiteral("Links Info");

// The stored lines in the order of their numbers. A section whose numbers
// have gaps (written by hand, or by an older copy of the program) loses no
// line, and an empty value is no link.
QStringList StoredLinks(TIniFile& work, TStrings& scratch) {
    // Whatever the caller's list held is lost: it only serves as a buffer for the name=value lines
    // of the section.
    scratch.Clear();
    work.ReadSectionValues(kLinks, scratch);
    static const QRegularExpression linkKey(QStringLiteral("^Link(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The map sorts by numeric value, so Link10 follows Link2, where sorting the key texts would
    // put it first. Link1 and Link01 are both number 1, and emplace keeps the one read first.
    std::map<qulonglong, QString> byNumber;
    for (int i = 0; i < scratch.Count(); ++i) {
        const auto match = linkKey.match(scratch.Names(i));
        const QString value = scratch.Values(scratch.Names(i));
        if (match.hasMatch() && !value.isEmpty())
            byNumber.emplace(match.captured(1).toULongLong(), value);
    }
    QStringList lines;
    for (const auto& [number, line] : byNumber) lines << line;
    return lines;
}

void SetGlyph(TSpeedButton& button, QStyle::StandardPixmap glyph, const QString& hint) {
    button.SetGlyph(QApplication::style()->standardIcon(glyph));
    button.SetHint(hint);
    button.setIconSize(QSize(24, 24));
}

}  // namespace

TFLinkGlv::TFLinkGlv(TComponent* owner, TForm1& main) : TForm(owner), main_(main) {
    setupUi(this);
    SetBorderIcons(false);
    SetPosition(poScreenCenter);
    Loaded();
}

void TFLinkGlv::FormCreate() {
    SetGlyph(*SpeedButton2, QStyle::SP_FileDialogNewFolder,
             QStringLiteral("Определить новую связь"));
    SetGlyph(*SpeedButton1, QStyle::SP_FileDialogContentsView,
             QStringLiteral("Изменить выбранную связь"));
    SetGlyph(*SpeedButton3, QStyle::SP_DialogDiscardButton, QStringLiteral("Удальть связь"));
    SetGlyph(*SpeedButton5, QStyle::SP_DialogCancelButton, QStringLiteral("Отмена"));
    SetGlyph(*SpeedButton4, QStyle::SP_DialogOkButton, QStringLiteral("Готово"));
    SpeedButton2->OnClick = [this](TComponent* sender) { SpeedButton2Click(sender); };
    SpeedButton1->OnClick = [this](TComponent* sender) { SpeedButton1Click(sender); };
    SpeedButton3->OnClick = [this](TComponent* sender) { SpeedButton3Click(sender); };
    SpeedButton5->OnClick = [this](TComponent* sender) { SpeedButton5Click(sender); };
    SpeedButton4->OnClick = [this](TComponent* sender) { SpeedButton4Click(sender); };

    ListBox1->Items().Clear();
    for (const QString& line : StoredLinks(*main_.WorkFile, ListBox2->Items()))
        ListBox1->Items().Add(line);
    main_.ResizeBox(*ListBox1);
}

void TFLinkGlv::SpeedButton2Click(TComponent*) {
    const auto editor = MakeComponent<TFLinkDet>(this, main_);
    if (editor->ShowModal() == mrOk) {
        const QString line = MakeLinkLine(editor->Chosen());
        // Exact: a link that differs only in case is another link.
        if (Lines().contains(line, Qt::CaseSensitive))
            ShowMessage(QStringLiteral("Эта связь уже имеется"));
        else
            ListBox1->Items().Add(line);
    }
    main_.ResizeBox(*ListBox1);
}

void TFLinkGlv::SpeedButton1Click(TComponent*) {
    const int selected = ListBox1->ItemIndex();
    if (selected < 0) return;
    const auto editor = MakeComponent<TFLinkDet>(this, main_);
    // A line that cannot be split opens the editor without a preset, and OK then still replaces
    // that line.
    if (const auto parts = SplitLinkLine(ListBox1->Items()[selected])) {
        TFLinkDet::SelectInstance(*editor->ListBox1, parts->leftInstance);
        TFLinkDet::SelectInstance(*editor->ListBox3, parts->rightInstance);
        // The order matters: this call fills both field boxes from the selected instances, so it
        // follows both SelectInstance calls and precedes SelectField, which searches the filled
        // boxes.
        editor->ListBox1Click(editor.get());
        TFLinkDet::SelectField(*editor->ComboBox2, parts->leftField);
        TFLinkDet::SelectField(*editor->ComboBox4, parts->rightField);
    }
    if (editor->ShowModal() == mrOk) {
        // The changed link moves to the end: with A, B, C and B changed to D, the list becomes A,
        // C, D.
        ListBox1->Items().Delete(selected);
        ListBox1->Items().Add(MakeLinkLine(editor->Chosen()));
    }
    main_.ResizeBox(*ListBox1);
}

void TFLinkGlv::SpeedButton3Click(TComponent*) {
    const int selected = ListBox1->ItemIndex();
    if (selected < 0) return;
    ListBox1->Items().Delete(selected);
    main_.ResizeBox(*ListBox1);
}

void TFLinkGlv::SpeedButton5Click(TComponent*) {
    SetModalResult(mrCancel);
}

void TFLinkGlv::SpeedButton4Click(TComponent*) {
    TIniFile& work = *main_.WorkFile;
    // Emptied first because the new list may be shorter: with Link0 to Link4 stored and three
    // links left, Link3 and Link4 would otherwise come back at the next opening.
    work.EraseSection(kLinks);
    // Only a notice: the empty list is still accepted and the window closes.
    if (ListBox1->Items().Count() == 0 &&
        work.ReadInteger(QStringLiteral("Table Count"), QStringLiteral("Count"), 0) > 1)
        ShowMessage(
            QStringLiteral("Вы выбрали более одной таблицы и не установили связь между ними "
                           "результаты выборки могут удивить Вас."));
    for (int k = 0; k < ListBox1->Items().Count(); ++k)
        work.WriteString(kLinks, QStringLiteral("Link%1").arg(k), ListBox1->Items()[k]);
    main_.RunBtn->SetEnabled(false);
    SetModalResult(mrOk);
}

namespace designer {

std::optional<QStringList> ShowLinks(TForm1& main, TComponent& owner) {
    const auto links = MakeComponent<TFLinkGlv>(&owner, main);
    // No value means the list was not confirmed; an empty list means the user confirmed having no
    // links.
    if (links->ShowModal() != mrOk) return std::nullopt;
    return links->Lines();
}

}  // namespace designer
