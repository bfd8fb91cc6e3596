// The designer's pages and rows: page 0 with its calculated-field rows,
// the clone pages with one field row per field and the general condition
// row, the value controls an operator shows or hides, the builder buttons,
// the replace edits of an UPDATE, and the plus and minus of page 0.
//
// Positions and sizes are those the stored groups and the users' habits
// were made with: a row's controls stand at fixed offsets from the row's
// base line, and widths follow the scroll box they lie in.
#include <QAbstractItemView>
#include <QValidator>
#include <cmath>

#include "designer/GenerateError.h"
#include "designer/OperatorTexts.h"
#include "designer/QbeDes.h"
#include "vcl/Application.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ListControls.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "workspace/FieldTypeNames.h"
#include "workspace/Glv.h"
#include "workspace/TextHelpers.h"

namespace {

const QString kTypeGap = QStringLiteral("      ");  // between a field's name and its type
const QString kCalcCaption = QStringLiteral("Вычисляемое поле ");
const QString kGeneralCaption = QStringLiteral("Общее условие для группы или выражение.");
constexpr int kRowPitch = 45;
constexpr int kCalcTop = 16;
// Heights the platform's controls have by default.
constexpr int kLabelHeight = 16;
constexpr int kCheckHeight = 17;
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 22;

// Text that goes into the working file (condition values, calculated
// fields) or into the stored statement (replace values) must fit its code
// page: a character it lacks would come back as "?", so it is refused as
// it is typed or pasted.
class StorableText : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return designer::UnstorableCharacter(input).isEmpty() ? Acceptable : Invalid;
    }
};

// Half of a width, a half going to the even neighbour.
int Half(int width) {
    return static_cast<int>(std::nearbyint(width / 2.0));
}

template <class T>
T* Make(TComponent& owner, QWidget* parent, const QString& name) {
    T* control = NewComponent<T>(owner);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

TEdit* MakeEdit(TComponent& owner, QWidget* parent, const QString& name) {
    TEdit* edit = Make<TEdit>(owner, parent, name);
    edit->setValidator(new StorableText(edit));
    return edit;
}

QString Numbered(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The type name of a row's label: after its first six blanks; a label
// without them names no type and gives its whole caption.
QString RowTypeName(const TLabel& label) {
    const QString caption = label.Caption();
    const qsizetype at = caption.indexOf(kTypeGap);
    return at < 0 ? caption : caption.mid(at + kTypeGap.size());
}

// A row's label grows to its caption, so that a long field name or type
// name stays readable; it is never narrower than its place.
void PlaceLabel(TLabel& label, const QString& caption, int left, int top, int width) {
    label.SetCaption(caption);
    label.SetBounds(left, top, std::max(width, label.sizeHint().width()), kLabelHeight);
}

TLabel* LabelOf(const TComponent& control) {
    return dynamic_cast<TLabel*>(control.TagObject());
}

}  // namespace

// ---- pages

TTabSheet* TFQbeDes::NewPage(int k, const QString& caption) {
    auto* page = NewComponent<TTabSheet>(*PageControl1);
    page->SetName(Numbered("MPage", k));
    page->SetCaption(caption);
    page->SetPageControl(PageControl1);
    auto* tabs = Make<TTabControl>(*page, page, Numbered("Tcon", k));
    tabs->SetAlign(alClient);
    return page;
}

TTabSheet* TFQbeDes::PageNumbered(int k) const {
    return dynamic_cast<TTabSheet*>(PageControl1->FindComponent(Numbered("MPage", k)));
}

int TFQbeDes::PageNumber(const TTabSheet& page) {
    return page.Name().mid(5).toInt();
}

TTabControl* TFQbeDes::GroupTabs(const TTabSheet& page) {
    return dynamic_cast<TTabControl*>(page.FindComponent(Numbered("Tcon", PageNumber(page))));
}

TScrollBox* TFQbeDes::RowBox(const TTabSheet& page) {
    const int k = PageNumber(page);
    TTabControl* tabs = GroupTabs(page);
    return tabs ? dynamic_cast<TScrollBox*>(tabs->FindComponent(Numbered("SB", k))) : nullptr;
}

TScrollBox* TFQbeDes::CalcBox() const {
    TTabSheet* page = PageNumbered(0);
    return page ? RowBox(*page) : nullptr;
}

TTable* TFQbeDes::TableOf(const TTabSheet& page) const {
    return main_.TableSlot(static_cast<int>(page.Tag()));
}

int TFQbeDes::RowCount(const TScrollBox& box) {
    int r = 0;
    while (box.FindComponent(Numbered("CH", r + 1))) ++r;
    return r;
}

void TFQbeDes::BuildPages() {
    TIniFile& work = *main_.WorkFile;
    TTabSheet* page0 = NewPage(0, QStringLiteral("Вычисляемые поля"));
    TTabControl* tabs0 = GroupTabs(*page0);
    tabs0->Tabs().Add(QStringLiteral("Группа 1"));
    auto* box = Make<TScrollBox>(*tabs0, tabs0, QStringLiteral("SB0"));
    box->SetBounds(tabs0->Left() + 7, 28, tabs0->Width() - 44, tabs0->Height() - 32);
    const auto sideButton = [&](const char* name, const char* caption, int top) {
        auto* button = Make<TSpeedButton>(*tabs0, tabs0, QString::fromLatin1(name));
        button->SetCaption(QString::fromLatin1(caption));
        button->SetBounds(box->Width() + 13, top, 25, 25);
        return button;
    };
    sideButton("Plus", "+", 45)->OnClick = [this](TComponent* s) { PlusCal(s); };
    sideButton("Minus", "-", 90)->OnClick = [this](TComponent* s) { MinusCal(s); };
    const int calcRows = work.ReadInteger(QStringLiteral("CalcCount"), QStringLiteral("1"), 0);
    for (int n = 1; n <= calcRows; ++n) AddCalcRow(n, kCalcTop + 50 * (n - 1));

    main_.AliasName = work.ReadString(QStringLiteral("Data Base"), QStringLiteral("Alias"),
                                      QStringLiteral("ERROR"));

    TTabSheet* last = page0;
    int k = 0;
    for (int i = 1; i <= main_.TableCount; ++i) {
        TTable* table = main_.TableSlot(i);
        if (!table) break;
        const QString name = table->TableName();
        const int clones = work.ReadInteger(name, QStringLiteral("0"), 1);
        for (int j = 1; j <= clones; ++j) {
            const QString clone =
                work.ReadString(name, QString::number(j), QStringLiteral("Error"));
            const int groups = work.ReadInteger(QStringLiteral("CountCond"), clone, 0);
            if (groups == 0) continue;
            last = AddClonePage(++k, clone, i, groups);
        }
    }
    PageControl1->SetActivePage(last);
}

TTabSheet* TFQbeDes::AddClonePage(int k, const QString& clone, int table, int groups) {
    TTabSheet* page = NewPage(k, clone);
    page->SetTag(table);
    TTabControl* tabs = GroupTabs(*page);
    for (int g = 1; g <= std::max(groups, 1); ++g)
        tabs->Tabs().Add(QStringLiteral("Группа ") + QString::number(g));
    tabs->OnChanging = [this](TComponent* s, bool& allow) { MChanging(s, allow); };
    tabs->OnChange = [this](TComponent* s) { MChange(s); };
    auto* box = Make<TScrollBox>(*tabs, tabs, Numbered("SB", k));
    box->SetAlign(alClient);
    const TTable* slot = TableOf(*page);
    const int fields = slot ? slot->FieldCount() : 0;
    for (int r = 1; r <= fields; ++r) {
        const TField& field = *slot->Fields(r - 1);
        AddFieldRow(*box, r, field.FieldName() + kTypeGap + FieldTypeName(field.DataType()), false);
    }
    AddFieldRow(*box, fields + 1, kGeneralCaption, true);
    return page;
}

void TFQbeDes::AddFieldRow(TScrollBox& box, int r, const QString& caption, bool general) {
    QWidget* area = &box;
    const int y = box.Top() + kRowPitch * (r - 1);
    auto* bevel = Make<TBevel>(box, area, Numbered("B", r));
    bevel->SetBounds(box.Left() + 2, y + 6, box.Width() - 27, 39);
    const int bevelWidth = bevel->Width();
    const int valueWidth = static_cast<int>(std::lround(bevelWidth * 5 / 11.0));

    auto* check = Make<TCheckBox>(box, area, Numbered("CH", r));
    check->SetBounds(11, y + 18, 77, kCheckHeight);
    auto* label = Make<TLabel>(box, area, Numbered("LB", r));
    label->SetTag(r);
    PlaceLabel(*label, caption, bevel->Left() + 20, y, bevelWidth - 351);
    auto* combo = Make<TComboBox>(box, area, Numbered("CB", r));
    combo->SetStyle(csDropDown);
    combo->Items().Assign(ComboBox1->Items());
    // The list opens wide enough to read every operator.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
    combo->SetTagObject(label);
    combo->OnChange = [this](TComponent* s) { CalcAnyVal(s); };
    auto* value = MakeEdit(box, area, Numbered("ED", r));
    value->SetTagObject(label);
    auto* builder = Make<TSpeedButton>(box, area, Numbered("BT", r));
    builder->SetCaption(QStringLiteral("..."));
    builder->SetTagObject(value);
    builder->OnClick = [this](TComponent* s) { NewBut(s); };

    if (general) {
        check->SetVisible(false);
        combo->SetBounds(bevel->Left() + 72, y + 16, bevelWidth - 360, kEditHeight);
        combo->SetItemIndex(designer::opIn);
        combo->SetVisible(false);
        value->SetBounds(30, y + 16, valueWidth, kEditHeight);
        builder->SetBounds(valueWidth + 45, y + 14, 25, kButtonHeight);
        return;
    }
    check->SetCaption(QStringLiteral("Выбрать"));
    combo->SetBounds(check->Width() + 15, y + 16, 125, kEditHeight);
    combo->SetItemIndex(designer::opAny);
    value->SetBounds(check->Width() + combo->Width() + 30, y + 16, valueWidth, kEditHeight);
    value->OnDblClick = [this](TComponent* s) { Leng(s); };
    builder->SetBounds(check->Width() + combo->Width() + valueWidth + 45, y + 14, 25,
                       kButtonHeight);
}

void TFQbeDes::AddCalcRow(int n, int y) {
    TScrollBox& box = *CalcBox();
    QWidget* area = &box;
    auto* bevel = Make<TBevel>(box, area, Numbered("Bev", n));
    bevel->SetBounds(box.Left(), y + 6, box.Width() - 32, 44);
    auto* label = Make<TLabel>(box, area, Numbered("Labv", n));
    PlaceLabel(*label, kCalcCaption + QString::number(n), bevel->Left() + 6, y,
               bevel->Width() - 351);
    auto* name = MakeEdit(box, area, Numbered("Edv", n));
    name->SetBounds(bevel->Left() + 16, y + 16, 130, kEditHeight);
    name->SetTagObject(label);
    name->OnKeyPress = [this](TComponent* s, QChar& key) { Probel(s, key); };
    auto* expression = MakeEdit(box, area, Numbered("Edvex", n));
    expression->SetBounds(bevel->Left() + 155, y + 16, bevel->Width() - 210, kEditHeight);
    expression->SetTagObject(label);
    auto* builder = Make<TSpeedButton>(box, area, Numbered("Butv", n));
    builder->SetCaption(QStringLiteral("..."));
    builder->SetBounds(name->Width() + bevel->Left() + expression->Width() + 40, y + 15, 25,
                       kButtonHeight);
    builder->SetTagObject(expression);
    builder->OnClick = [this](TComponent* s) { NewBut(s); };
}

// ---- value controls

void TFQbeDes::CalcAnyVal(TComponent* combo) {
    UpdateValueControls(combo);
}

void TFQbeDes::UpdateValueControls(TComponent* sender) {
    auto* combo = dynamic_cast<TComboBox*>(sender);
    const TLabel* label = combo ? LabelOf(*combo) : nullptr;
    TComponent* box = combo ? combo->Owner() : nullptr;
    if (!label || !box) return;
    const int r = static_cast<int>(label->Tag());
    const bool shown = designer::ValueControlsShown(combo->ItemIndex(), RowTypeName(*label));
    const QString value = Numbered("ED", r);
    for (const QString& name : {value, Numbered("BT", r), designer::kChoicePrefix + value})
        if (auto* control = dynamic_cast<TControl*>(box->FindComponent(name)))
            control->SetVisible(shown);
}

// ---- the expression builder

void TFQbeDes::NewBut(TComponent* button) {
    auto* edit = button ? dynamic_cast<TEdit*>(button->TagObject()) : nullptr;
    const TLabel* label = edit ? LabelOf(*edit) : nullptr;
    if (!label || !BuildExpression) return;
    if (const std::optional<QString> built = BuildExpression(edit->Text(), label->Caption()))
        edit->SetText(*built);
}

// ---- replace values

void TFQbeDes::Leng(TComponent* sender) {
    menuEdit_ = sender ? sender->Handle() : std::weak_ptr<TComponent*>();
    PopupMenu1->Popup(vcl::CursorPos());
}

TEdit* TFQbeDes::ValueEditOf(TComponent* sender) const {
    // A replace edit's own double click names its value edit.
    if (auto* replace = dynamic_cast<TEdit*>(sender);
        replace && replace->Name().startsWith(designer::kChoicePrefix) && replace->Owner())
        return dynamic_cast<TEdit*>(
            replace->Owner()->FindComponent(replace->Name().mid(designer::kChoicePrefix.size())));
    if (const auto alive = menuEdit_.lock())
        if (auto* edit = dynamic_cast<TEdit*>(*alive)) return edit;
    return dynamic_cast<TEdit*>(ActiveControl());
}

void TFQbeDes::N1Click(TComponent* sender) {
    const int tables =
        main_.WorkFile->ReadInteger(QStringLiteral("Table Count"), QStringLiteral("Count"), 0);
    // Two clones of one table make a statement the engine cannot update.
    if (tables > 1 || PageControl1->PageCount() > 2) {
        ShowMessage(designer::kReplaceOneTableMessage);
        return;
    }
    TEdit* value = ValueEditOf(sender);
    TComponent* box = value ? value->Owner() : nullptr;
    if (!box || !dynamic_cast<TScrollBox*>(box) || !value->Name().startsWith(u"ED")) return;
    const QString name = designer::kChoicePrefix + value->Name();
    if (box->FindComponent(name)) return;
    TEdit* replace = MakeEdit(*box, value->Parent(), name);
    const int half = Half(value->Width());
    replace->SetBounds(value->Left() + half, value->Top(), half, kEditHeight);
    replace->SetColor(Qt::green);
    replace->SetVisible(value->Visible());
    replace->OnDblClick = [this](TComponent* s) { Collaps(s); };
    value->SetWidth(half);
}

void TFQbeDes::Collaps(TComponent* sender) {
    TEdit* value = ValueEditOf(sender);
    TComponent* box = value ? value->Owner() : nullptr;
    if (!box) return;
    TComponent* replace = box->FindComponent(designer::kChoicePrefix + value->Name());
    if (!replace) return;
    replace->Free();
    value->SetWidth(value->Width() * 2);
}

// ---- calculated-field rows

void TFQbeDes::PlusCal(TComponent*) {
    TScrollBox* box = CalcBox();
    if (!box) return;
    int n = 1;
    while (box->FindComponent(Numbered("Bev", n))) ++n;
    int y = kCalcTop;
    if (const auto* above = dynamic_cast<TControl*>(box->FindComponent(Numbered("Bev", n - 1))))
        y = above->Top() + above->Height();
    AddCalcRow(n, y);
}

void TFQbeDes::MinusCal(TComponent*) {
    TScrollBox* box = CalcBox();
    TControl* focused = ActiveControl();
    if (!box || !focused || focused->Owner() != box || box->ComponentCount() == 0) return;
    const TLabel* label = LabelOf(*focused);
    if (!label) return;
    int m = TextAfter(label->Caption(), kCalcCaption).toInt();
    if (m < 1) return;
    const auto edit = [&](const char* prefix, int n) {
        return dynamic_cast<TEdit*>(box->FindComponent(Numbered(prefix, n)));
    };
    for (; edit("Edv", m + 1); ++m) {
        edit("Edv", m)->SetText(edit("Edv", m + 1)->Text());
        edit("Edvex", m)->SetText(edit("Edvex", m + 1)->Text());
    }
    // The focused edit may be the one about to go.
    focused->Widget().clearFocus();
    PageControl1->SetFocus();
    for (const char* prefix : {"Bev", "Edv", "Edvex", "Labv", "Butv"})
        if (TComponent* control = box->FindComponent(Numbered(prefix, m))) control->Free();
}

void TFQbeDes::Probel(TComponent*, QChar& key) {
    if (key == u' ') key = QChar();
}
