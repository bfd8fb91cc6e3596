// The parameter prompt: its rows from the working file's "Real Param", and
// its use by the main window's runs.
#include "designer/In_Par.h"

#include "designer/DesExp.h"
#include "designer/SetParRecord.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"
#include "workspace/Glv.h"

namespace {

// Shows one row per parameter of the stored statement and hands the edited values back to the run.
// FormCreate reads the records from the working file, and AddRow builds each row's controls, named
// by a prefix and the row number. Rows finds the controls again by these names, so the prefixes in
// both methods must agree. NewBut lets the expression builder replace a row's value. The working
// file is only read here: changed values go to the caller.
const QString kSection = QStringLiteral("Real Param");

}  // namespace

namespace designer {

std::optional<workspace::PromptRows> AskParamValues(TForm1& form) {
    const auto prompt = MakeComponent<TF_In_Par>(&form);
    if (prompt->ShowModal() != mrOk) return std::nullopt;
    // Rows reads the live controls, so it has to run before the prompt is destroyed on return.
    return prompt->Rows();
}

}  // namespace designer

TF_In_Par::TF_In_Par(TForm1* owner) : TForm(owner), main_(*owner) {
    setupUi(this);
    SetBorderIcons(false);
    SetPosition(poScreenCenter);
    Loaded();
}

void TF_In_Par::FormCreate() {
    Label1->SetColor(Qt::darkGreen);
    Label1->SetFontColor(QColor(0, 255, 0));
    if (!main_.WorkFile) return;
    const TIniFile& file = *main_.WorkFile;
    // A damaged count cannot make more rows than the section has keys.
    TStringList keys;
    file.ReadSection(kSection, keys);
    // ParamCount is itself a key, so three parameters give min(3, 4) = 3 rows. A damaged count of
    // 1000 gives 4 there, the last read from the fallback text ERROR; a missing or negative count
    // gives none.
    const int count =
        std::min(file.ReadInteger(kSection, QStringLiteral("ParamCount"), 0), keys.Count());
    for (int row = 0; row < count; ++row) {
        const designer::UsedParam param = designer::ReadUsedRecord(
            file.ReadString(kSection, QStringLiteral("Par%1").arg(row), QStringLiteral("ERROR")));
        AddRow(row, param.name, param.type, param.defaultValue, param.subgroup);
    }
}

void TF_In_Par::AddRow(int row, const QString& name, const QString& type,
                       const QString& defaultValue, const QString& subgroup) {
    const int top = ScrollBox1->Top();
    const int left = ScrollBox1->Left();
    const int width = ScrollBox1->Width();
    // With top at 50 the rows start at 40, 95 and 140. A frame ends at y + 45, so from row 1 on it
    // ends exactly where the next row begins.
    const int y = row == 0 ? top - 10 : top + 45 * row;
    const QString number = QString::number(row);
    TComponent& owner = *ScrollBox1;
    // A control made without a parent has a window's size; each row part
    // takes the height its contents need.
    const auto place = [&](TControl* control, const QString& prefix, int x, int cy, int w,
                           int h = 0) {
        control->SetName(prefix + number);
        control->SetParent(ScrollBox1);
        const QWidget& widget = control->Widget();
        // Labels are placed before their caption is set, so the font height serves as a floor
        // whatever the size hint says then.
        const int natural = std::max(widget.sizeHint().height(), widget.fontMetrics().height());
        control->SetBounds(x, cy, w, h > 0 ? h : natural);
    };

    auto* frame = NewComponent<TBevel>(owner);
    frame->setFrameShape(QFrame::Box);
    place(frame, QStringLiteral("B"), left, y + 6, width - 43, 39);

    // Not "LB" and the number: that would be "LB1" or "LB3" and an earlier
    // row's number from the eleventh row on.
    auto* nameLabel = NewComponent<TLabel>(owner);
    place(nameLabel, QStringLiteral("LN"), left + 20, y, 115);
    QFont bold = nameLabel->Font();
    bold.setBold(true);
    nameLabel->SetFont(bold);
    nameLabel->SetFontColor(Qt::blue);
    nameLabel->SetCaption(name);

    auto* typeLabel = NewComponent<TLabel>(owner);
    place(typeLabel, QStringLiteral("LB1"), left + 140, y, 200);
    typeLabel->SetCaption(type);

    auto* subgroupLabel = NewComponent<TLabel>(owner);
    place(subgroupLabel, QStringLiteral("LB3"), left + 345, y, 10);
    subgroupLabel->SetCaption(subgroup);
    // Hidden but needed: its caption carries the subgroup to Rows.
    subgroupLabel->SetVisible(false);

    auto* edit = NewComponent<TEdit>(owner);
    place(edit, QStringLiteral("ED"), left + 20, y + 16, (width - 43) - 150);
    edit->SetText(defaultValue);

    auto* builder = NewComponent<TSpeedButton>(owner);
    place(builder, QStringLiteral("BT"), left + 370, y + 14, 26, 24);
    builder->SetCaption(QStringLiteral("..."));
    builder->SetTagObject(edit);
    builder->OnClick = [this](TComponent* sender) { NewBut(sender); };

    // Must grow by one for every row, in row order, since Rows takes both the row count and the
    // names from it.
    names_.push_back(name);
}

void TF_In_Par::NewBut(TComponent* sender) {
    const auto* button = dynamic_cast<const TSpeedButton*>(sender);
    auto* edit = button ? dynamic_cast<TEdit*>(button->TagObject()) : nullptr;
    if (!edit) return;
    // Leaving the builder, or confirming an empty memo, yields no value, and the edit keeps its
    // text.
    if (const auto value =
            designer::RunExpressionBuilder(main_, {}, designer::ExpressionUse::PromptRow, this))
        edit->SetText(*value);
}

workspace::PromptRows TF_In_Par::Rows() const {
    workspace::PromptRows rows;
    const auto text = [this](const QString& prefix, int row) -> QString {
        TComponent* control = ScrollBox1->FindComponent(prefix + QString::number(row));
        if (auto* edit = dynamic_cast<TEdit*>(control)) return edit->Text();
        if (auto* label = dynamic_cast<TLabel*>(control)) return label->Caption();
        return {};
    };
    for (int row = 0; row < static_cast<int>(names_.size()); ++row)
        rows.push_back({names_[static_cast<size_t>(row)], text(QStringLiteral("ED"), row),
                        text(QStringLiteral("LB1"), row), text(QStringLiteral("LB3"), row)});
    return rows;
}
