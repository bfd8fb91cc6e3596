// The designer window itself: its fixed controls, creation and release,
// the opening from the main window, and the commands of its right panel
// that open another window or close it.
#include "designer/QbeDes.h"

#include <QApplication>
#include <QStyle>

#include "designer/DesExp.h"
#include "designer/Linkglv.h"
#include "designer/OperatorTexts.h"
#include "designer/WorkFileInput.h"
#include "vcl/Dialogs.h"
#include "vcl/Menus.h"
#include "workspace/Glv.h"
#include "workspace/WorkFile.h"

namespace {

// Sets up the query designer and shows it modally from the main window. KonsBtnClick is the entry:
// it drops the sort settings of the query, stops when no table is chosen, creates the window,
// gives it the expression builder, has it build its pages and shows it. FormCreate connects the
// fixed controls to their handlers and reads the parameter library from the main window's working
// file, which KonsBtnClick provides beforehand.
void SetGlyph(TSpeedButton& button, QStyle::StandardPixmap glyph, const QString& hint) {
    button.SetGlyph(QApplication::style()->standardIcon(glyph));
    button.SetHint(hint);
    button.setIconSize(QSize(24, 24));
}

}  // namespace

// The pages are not built here: KonsBtnClick first sets BuildExpression and then calls BuildPages.
TFQbeDes::TFQbeDes(TComponent* owner, TForm1& main) : TForm(owner), main_(main) {
    setupUi(this);
    SetPosition(poScreenCenter);
    Loaded();
}

void TFQbeDes::FormCreate() {
    Panel2->SetAlign(alTop);
    Panel3->SetAlign(alBottom);
    Panel1->SetAlign(alRight);
    PageControl1->SetAlign(alClient);
    Label1->SetFontColor(Qt::blue);

    SetGlyph(*SpeedButton5, QStyle::SP_FileDialogNewFolder,
             QStringLiteral("Создать новую страницу с клоном таблицы"));
    SetGlyph(*SpeedButton6, QStyle::SP_TrashIcon,
             QStringLiteral("Удалить текущую страницу с клоном  таблицы."));
    SetGlyph(*SpeedButton2, QStyle::SP_FileDialogListView,
             QStringLiteral("Создать новую группу условий на странице."));
    SetGlyph(*SpeedButton1, QStyle::SP_DialogDiscardButton,
             QStringLiteral("Удалить текущую группу условий."));
    SetGlyph(*SpeedButton14, QStyle::SP_FileLinkIcon,
             QStringLiteral("Связи между таблицами и их клонами."));
    SetGlyph(*SpeedButton4, QStyle::SP_DialogCloseButton, QStringLiteral("Выход"));
    SetGlyph(*SpeedButton3, QStyle::SP_MediaPlay, QStringLiteral("Выполнить запрос ."));
    SpeedButton5->OnClick = [this](TComponent* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](TComponent* s) { SpeedButton6Click(s); };
    SpeedButton2->OnClick = [this](TComponent* s) { SpeedButton2Click(s); };
    SpeedButton1->OnClick = [this](TComponent* s) { SpeedButton1Click(s); };
    SpeedButton14->OnClick = [this](TComponent* s) { SpeedButton14Click(s); };
    SpeedButton4->OnClick = [this](TComponent* s) { SpeedButton4Click(s); };
    SpeedButton3->OnClick = [this](TComponent* s) { SpeedButton3Click(s); };

    // Index 0 is OR and index 1 is AND; the window starts with OR.
    RadioGroup1->Items().Add(QStringLiteral("ИЛИ"));
    RadioGroup1->Items().Add(QStringLiteral("И"));
    RadioGroup1->SetItemIndex(0);

    ComboBox1->SetStyle(csDropDown);
    // Adding the captions in index order makes the list position equal the ConditionOperator
    // number, as long as the list starts empty: opBetween is 9 in both.
    for (int op = 0; op < designer::kOperatorCount; ++op)
        ComboBox1->Items().Add(designer::OperatorCaption(op));

    PopupMenu1 = NewComponent<TPopupMenu>(*this, this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->Items().AddNew(QStringLiteral("N1"), QStringLiteral("Заменить на .."));
    N2 = PopupMenu1->Items().AddNew(QStringLiteral("N2"), QStringLiteral("Убрать замену"));
    N1->OnClick = [this](TComponent* s) { N1Click(s); };
    N2->OnClick = [this](TComponent* s) { Collaps(s); };

    PageControl1->OnChanging = [this](TComponent* s, bool& allow) { MChanging(s, allow); };
    PageControl1->OnChange = [this](TComponent* s) { MChange(s); };

    SaveAllowed = true;
    DeclaredParams = designer::ReadDeclaredParams(*main_.WorkFile);
}

void TFQbeDes::FormDestroy() {
    DeclaredParams.clear();
    UsedParams.clear();
    ChosenColumns.clear();
}

void TFQbeDes::SpeedButton4Click(TComponent*) {
    // The result only closes the window: KonsBtnClick does not look at it, and nothing is undone.
    SetModalResult(mrCancel);
}

void TFQbeDes::SpeedButton14Click(TComponent*) {
    // The returned lines can be ignored, because after OK the working file already holds them and
    // after a cancel it is unchanged.
    designer::ShowLinks(main_, *this);
}

namespace designer {

void KonsBtnClick(TForm1& main) {
    main.RxLabel3->SetCaption(QString());
    // Hiding alone would leave the memo bound to its former field.
    main.DBMemo1->SetDataField(QString());
    main.DBMemo1->SetVisible(false);
    // A failed copy of a query file leaves the main window without one.
    if (!main.WorkFile) main.WorkFile = workspace::OpenWorkFileObject();
    TIniFile& work = *main.WorkFile;
    // The sort settings go from both the file and SortText, so the two agree. This happens before
    // the tables are counted, so they are lost even when the function returns for want of tables.
    work.EraseSection(QStringLiteral("Sort"));
    work.EraseSection(QStringLiteral("Text SORT"));
    main.SortText.clear();
    main.TableCount = work.ReadInteger(QStringLiteral("Table Count"), QStringLiteral("Count"), 0);
    if (main.TableCount == 0) {
        ShowMessage(QStringLiteral("Нет выбранных таблиц"));
        return;
    }
    const auto window = MakeComponent<TFQbeDes>(&main, main);
    // The function is stored in the window itself, so a plain pointer to the window is enough.
    window->BuildExpression = [&main, w = window.get()](const QString& text,
                                                        const QString& rowCaption) {
        return RunExpressionBuilder(main, text, ExpressionUse::DesignerRow, w, rowCaption);
    };
    window->BuildPages();
    // Only the exact text 1 ticks the box; a missing entry reads as 0 and leaves it clear.
    window->CheckBox1->SetChecked(work.ReadString(QStringLiteral("Retry"), QStringLiteral("0"),
                                                  QStringLiteral("0")) == QLatin1String("1"));
    window->Label1->SetCaption(main.Memo2->Text());
    // Called directly, with the page control as sender just as a tab change would, so the page on
    // show is handled before the user switches any. It has to follow BuildPages, which creates the
    // pages.
    window->MChange(window->PageControl1);
    window->ShowModal();
}

}  // namespace designer
