// The report template and the report run over the grid's columns.
#include "storage/Jurnal.h"

#include <vector>

#include "rtl/Convert.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"

namespace {

// ---- the template

QFont TemplateFont() {
    return vcl::MapFont(QStringLiteral("MS Sans Serif"), 8);
}

// The column titles' design font: bold, 11 pixels high.
QFont TitleSlotFont() {
    QFont font = TemplateFont();
    font.setBold(true);
    // In Qt a pixel size replaces the point size, and pointSizeF() then returns -1. Such fonts are
    // the reason PointSize further down has a branch for pixels.
    font.setPixelSize(11);
    return font;
}

// An item's place within its band, in the order of SetBounds: {17, 12, 560, 13} is 17 from the
// left, 12 from the top, 560 wide and 13 high.
struct Design {
    int left, top, width, height;
};

// Creates a printable of type T on the band and gives it the name by which TJurnalForm::Slot later
// finds it through the form's FindComponent. LayOutColumn relies on every numbered slot it asks
// for being there, so a changed name has to change in both places. Bounds and font are only
// starting values; the run replaces many of them.
template <class T>
T* MakeItem(TJurnalForm& form, TQRBand& band, const QString& name, Design at, bool visible = true) {
    T* item = NewComponent<T>(form, band, &form);
    item->SetName(name);
    item->SetBounds(at.left, at.top, at.width, at.height);
    item->SetVisible(visible);
    item->SetFont(TemplateFont());
    return item;
}

// For shapes the bounds are the whole drawing: {27, 38, 541, 1} with qrsHorLine is a rule 541
// long, {0, 2, 4, 20} with qrsVertLine a separator in a strip 4 wide.
TQRShape* Line(TJurnalForm& form, TQRBand& band, const QString& name, TQRShapeType shape, Design at,
               bool visible = true) {
    auto* line = MakeItem<TQRShape>(form, band, name, at, visible);
    line->SetShape(shape);
    return line;
}

// Turns automatic sizing off so that the item keeps the width it was given. Centring or right
// alignment then works within that width instead of within the text's own. Returns the item so
// that the call can wrap MakeItem.
template <class T>
T* Fixed(T* item, TAlignment alignment) {
    item->SetAutoSize(false);
    item->SetAlignment(alignment);
    return item;
}

// Must build names exactly as TJurnalForm::Slot does, family then plain decimal number: "QRDBText"
// and 7 give "QRDBText7", without padding.
QString Numbered(const char* family, int number) {
    return QString::fromLatin1(family) + QString::number(number);
}

}  // namespace

// Builds the whole template up front, with the column slots hidden and empty. The run then only
// moves, fills and shows them. The fixed items with numbers from 16 up, such as QRLabel16 and
// QRShape16, share their name families with the slots 2 to 15, so raising kLastSlot would produce
// duplicate names.
TJurnalForm::TJurnalForm(TForm1& owner) : TForm(&owner) {
    SetName(QStringLiteral("JurnalForm"));
    QuickReport1 = NewComponent<TQuickReport>(*this, this);
    QuickReport1->SetName(QStringLiteral("QuickReport1"));
    QuickReport1->SetDataSource(owner.DataSource1.get());
    QuickReport1->SetReportTitle(QStringLiteral("Отчёт по запросу"));
    QuickReport1->SetOrientation(poPortrait);
    // Puts the description above the page header on the first page.
    QuickReport1->TitleBeforeHeader = true;
    const auto band = [this](const char* name, TQRBandType type, int height) {
        auto* made = NewComponent<TQRBand>(*this, *QuickReport1, type, this);
        made->SetName(QString::fromLatin1(name));
        made->SetHeight(height);
        return made;
    };
    QRBand4 = band("QRBand4", rbTitle, 41);
    QRBand1 = band("QRBand1", rbPageHeader, 48);
    QRBand2 = band("QRBand2", rbDetail, 23);
    QRBand3 = band("QRBand3", rbSummary, 57);
    TDataSource* data = owner.DataSource1.get();

    // Title: the description's two lines and the roll mark.
    QRLabel16 =
        Fixed(MakeItem<TQRLabel>(*this, *QRBand4, QStringLiteral("QRLabel16"), {17, 0, 560, 13}),
              taCenter);
    QRLabel17 =
        Fixed(MakeItem<TQRLabel>(*this, *QRBand4, QStringLiteral("QRLabel17"), {17, 12, 560, 13}),
              taCenter);
    QRLabel91 =
        MakeItem<TQRLabel>(*this, *QRBand4, QStringLiteral("QRLabel91"), {585, 8, 45, 13}, false);
    QRLabel91->SetCaption(QStringLiteral("Рулон №"));
    QRLabel18 = Fixed(
        MakeItem<TQRLabel>(*this, *QRBand4, QStringLiteral("QRLabel18"), {635, 8, 29, 13}, false),
        taCenter);
    QRShape17 = Line(*this, *QRBand4, QStringLiteral("QRShape17"), qrsHorLine, {27, 38, 541, 1});

    // Page header: date, time, page number and the column titles.
    QRSysData6 =
        MakeItem<TQRSysData>(*this, *QRBand1, QStringLiteral("QRSysData6"), {0, 1, 60, 13});
    QRSysData6->SetData(qrsDate);
    QRSysData5 =
        MakeItem<TQRSysData>(*this, *QRBand1, QStringLiteral("QRSysData5"), {96, 1, 60, 13});
    QRSysData5->SetData(qrsTime);
    QRSysData2 = Fixed(
        MakeItem<TQRSysData>(*this, *QRBand1, QStringLiteral("QRSysData2"), {552, 2, 113, 18}),
        taRightJustify);
    QRSysData2->SetData(qrsPageNumber);
    QRSysData2->SetText(QStringLiteral("Страница  "));
    QRLabel1 =
        MakeItem<TQRLabel>(*this, *QRBand1, QStringLiteral("QRLabel1"), {0, 28, 65, 13}, false);
    // One hidden title per slot, all stacked at the left edge. LayOutColumn gives each one used
    // its position, width, font and caption.
    for (int n = storage::kFirstSlot; n <= storage::kLastSlot; ++n) {
        auto* title = Fixed(
            MakeItem<TQRLabel>(*this, *QRBand1, Numbered("QRLabel", n), {0, 28, 65, 13}, false),
            taLeftJustify);
        title->SetFont(TitleSlotFont());
    }

    // Detail: the rule above every record, the data and separator slots.
    QRShape1 = Line(*this, *QRBand2, QStringLiteral("QRShape1"), qrsHorLine, {1, 0, 640, 1});
    // Text and separator of a slot share its number, so LayOutColumn reaches both with the same n.
    // The design top of 4 is also the value HideSlots restores between rolls.
    for (int n = storage::kFirstSlot; n <= storage::kLastSlot; ++n) {
        auto* text = Fixed(
            MakeItem<TQRDBText>(*this, *QRBand2, Numbered("QRDBText", n), {0, 4, 65, 17}, false),
            taLeftJustify);
        text->SetDataSource(data);
        Line(*this, *QRBand2, Numbered("QRShape", n), qrsVertLine, {0, 2, 4, 20}, false);
    }

    // Summary: the summaries with their captions and the record count.
    QRShape95 = Line(*this, *QRBand3, QStringLiteral("QRShape95"), qrsHorLine, {24, 4, 705, 1});
    for (int n = 1; n <= storage::kLastSlot; ++n) {
        // Fifteen units wide, so that a right-justified summary placed 15
        // units left of its column's right edge ends on that edge.
        auto* calc =
            MakeItem<TQRDBCalc>(*this, *QRBand3, Numbered("QRDBCalc", n), {0, 23, 15, 13}, false);
        calc->SetAlignment(taRightJustify);
        calc->SetPrintMask(QStringLiteral("###.##"));
        // Only a default: LayOutColumn sets the operation again for each column that has a summary
        // code.
        calc->SetOperation(qrcSUM);
        calc->SetDataSource(data);
    }
    for (int n = storage::kFirstSlot; n <= storage::kLastSlot + 1; ++n) {
        auto* caption =
            Fixed(MakeItem<TQRLabel>(*this, *QRBand3, Numbered("QRMin", n), {0, 8, 46, 13}, false),
                  taCenter);
        QFont bold = TemplateFont();
        bold.setBold(true);
        caption->SetFont(bold);
    }
    QRLabel93 =
        MakeItem<TQRLabel>(*this, *QRBand3, QStringLiteral("QRLabel93"), {16, 40, 80, 13}, false);
    QRLabel93->SetCaption(QStringLiteral("Всего записей"));
    QRSysData3 = MakeItem<TQRSysData>(*this, *QRBand3, QStringLiteral("QRSysData3"),
                                      {152, 40, 40, 13}, false);
    QRSysData3->SetData(qrsDetailCount);
    QRShape16 = Line(*this, *QRBand3, QStringLiteral("QRShape16"), qrsHorLine, {136, 38, 161, 1});
    // Comes last, when all the bands and items exist.
    Loaded();
}

// ---- the run

namespace storage {

namespace {

// The whole points of a font, also of one sized in pixels.
int PointSize(const QFont& font, int pixelsPerInch) {
    // A font sized in points answers directly. One sized in pixels is converted with the
    // resolution: 11 pixels at 96 per inch are 11 * 72 / 96 = 8.25, so 8 points.
    if (font.pointSizeF() > 0) return static_cast<int>(Round(font.pointSizeF()));
    return static_cast<int>(Round(font.pixelSize() * 72.0 / pixelsPerInch));
}

// What one summary code stands for in the report: the operation of the calculated item and the
// caption printed over it.
struct SummaryKind {
    TQRCalcOperation operation;
    const char* caption;
};

// By summary code 2 to 6.
const SummaryKind kSummaries[] = {{qrcSUM, "Сумма"},
                                  {qrcAVERAGE, "Среднее"},
                                  {qrcMIN, "Миним"},
                                  {qrcMAX, "Макс"},
                                  {qrcCOUNT, "Кол-во"}};

// Where one column goes: its roll, its slot and its right edge.
struct Placement {
    // Rolls count from 1 and never decrease along the plan, so the last placement also holds the
    // number of rolls. The right edge is in grid pixels from the left of the roll.
    int roll;
    int slot;
    int right;
};

// The rolls of columns of these widths. A roll breaks before a column that
// would end beyond the roll width, unless the roll is still empty, and
// before a fifteenth column, for which the template has no slot.
std::vector<Placement> PlanRolls(const std::vector<int>& widths) {
    std::vector<Placement> plan;
    // n starts one below the first slot because the loop raises it before use.
    int x = 0, roll = 1, n = 1;
    for (const int w : widths) {
        // Each column takes its width plus 1, and 5 more follow it as the gap for the separator.
        // Widths 300, 300 and 100 end at 301, then 306 + 301 = 607, then 612 + 101 = 713. That is
        // beyond 680, so the third column opens roll 2 in slot 2 and ends at 101.
        x += w + 1;
        ++n;
        // The test for n > kFirstSlot lets a column of the full 680 stay alone on its roll
        // although it ends at 681. Without it such a column would leave an empty roll before it.
        if ((x > kRollWidth && n > kFirstSlot) || n > kLastSlot) {
            ++roll;
            n = kFirstSlot;
            x = w + 1;
        }
        plan.push_back({roll, n, x});
        x += 5;
    }
    return plan;
}

// Accepts the two query data sets of the main window and nothing else; null gives false, so
// callers may test it before they use the pointer.
bool IsResult(const TForm1& f, const TDataSet* dataSet) {
    return dataSet && (dataSet == f.Query1.get() || dataSet == f.QBEQuery1.get());
}

// The description line of that number, or empty.
QString DescriptionLine(const TForm1& f, int index) {
    const TStrings& lines = f.Memo2->Lines();
    return index < lines.Count() ? lines[index] : QString();
}

// One pass over the grid: check the widths, plan the rolls, ask the user, then fill the template
// and preview it roll by roll. The same template serves all rolls, so whatever one roll changes
// must be reset or overwritten before the next. An object is meant for a single Run, since
// LayOutTitle enlarges the title band from its current height.
class ReportRun {
public:
    ReportRun(TForm1& f, TDataSet& dataSet, TJurnalForm& jurnal)
        : f_(f),
          dataSet_(dataSet),
          j_(jurnal),
          ppi_(std::max(1, f.DBGrid1->logicalDpiY())),
          scale_(ppi_ / 72.0) {
        // The report takes the grid's resolution, so column widths in grid pixels can be used as
        // report units without conversion.
        j_.QuickReport1->SetPixelsPerInch(ppi_);
    }

    void Run() {
        const TDBGridColumns& columns = f_.DBGrid1->Columns();
        std::vector<int> widths;
        for (int i = 0; i < columns.Count(); ++i) {
            const TColumn& column = *columns.Items(i);
            // Every width is checked before anything is shown, so that no
            // roll is previewed when a later one would be refused.
            if (column.Width() > kRollWidth) {
                ShowMessage(QStringLiteral("Ширина колонки ") + column.Title().Caption() +
                            QStringLiteral(" больше ширины страницы. Исправьте."));
                return;
            }
            widths.push_back(column.Width());
        }
        const std::vector<Placement> plan = PlanRolls(widths);
        // A grid without columns still counts as one roll: the loop below does nothing and the
        // last PreviewRoll shows the report without columns.
        const int rolls = plan.empty() ? 1 : plan.back().roll;
        if (MessageDlg(QStringLiteral("Получилось ") + QString::number(rolls) +
                           QStringLiteral(" рулон(а)(ов) формата А4. Будем смотреть ?"),
                       mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrNo)
            return;
        ShowMarks();
        LayOutTitle();
        // lastSlot is the highest slot filled on the current roll, which tells HideSlots how far
        // to clear.
        int roll = 1, lastSlot = kFirstSlot - 1;
        for (size_t i = 0; i < plan.size(); ++i) {
            const Placement& at = plan[i];
            // The first column of roll 1 does not count as opening a roll, because roll starts at
            // 1 and there is nothing to preview yet.
            const bool opensRoll = at.roll != roll;
            if (opensRoll) {
                // The finished roll has to be previewed before its slots are hidden and reused for
                // the next one. The last roll has no successor to trigger this and is previewed
                // after the loop.
                PreviewRoll(roll);
                HideSlots(lastSlot);
                roll = at.roll;
            }
            LayOutColumn(*columns.Items(static_cast<int>(i)), at, opensRoll);
            lastSlot = at.slot;
        }
        PreviewRoll(roll);
    }

private:
    // The font's height in report pixels plus an allowance, rounded once at the end: 10 points at
    // 96 per inch with 6 added are 13.33 + 6, so 19.
    int Scaled(const QFont& font, double plus) const {
        return static_cast<int>(Round(PointSize(font, ppi_) * scale_ + plus));
    }

    // Each menu item's check mark decides the visibility of its group, overriding the design.
    // Items in one group, such as the roll mark's caption and number, appear together.
    void ShowMarks() const {
        const std::pair<const TMenuItem*, std::vector<TQRPrintable*>> marks[] = {
            {f_.N23, {j_.QRSysData6}},
            {f_.N24, {j_.QRSysData5}},
            {f_.N36, {j_.QRSysData2}},
            {f_.N37, {j_.QRLabel91, j_.QRLabel18}},
            {f_.N38, {j_.QRLabel93, j_.QRSysData3}}};
        for (const auto& [item, shown] : marks)
            for (TQRPrintable* printable : shown) printable->SetVisible(item->Checked());
    }

    // One description line: its text, font and alignment, and its height
    // from a font above 8 points.
    void Describe(TQRLabel& label, const QString& text) const {
        const QFont font = f_.Memo2->Font();
        label.SetCaption(text);
        label.SetFont(font);
        label.SetAlignment(f_.Memo2->Alignment());
        if (PointSize(font, ppi_) > 8) label.SetHeight(Scaled(font, 13));
        if (label.Height() > 13) j_.QRBand4->SetHeight(j_.QRBand4->Height() + label.Height() - 13);
    }

    // Describe enlarges the band as it goes, so the order matters. With 12 points at 96 per inch
    // the first label becomes 16 + 13 = 29 high, the band 41 + 16 = 57 and the second label moves
    // from 12 to 28. The second label then brings the band to 73, and the rule lands at 65. An
    // empty first line leaves the second out.
    void LayOutTitle() const {
        const QString first = DescriptionLine(f_, 0);
        Describe(*j_.QRLabel16, first);
        if (!first.isEmpty()) {
            j_.QRLabel17->SetTop(j_.QRLabel17->Top() + j_.QRLabel16->Height() - 13);
            Describe(*j_.QRLabel17, DescriptionLine(f_, 1));
        }
        j_.QRShape17->SetTop(j_.QRBand4->Height() - 8);
    }

    void PreviewRoll(int roll) const {
        j_.QRLabel18->SetCaption(QString::number(roll));
        j_.QuickReport1->Preview();
    }

    void HideSlots(int lastSlot) const {
        for (int k = kFirstSlot; k <= lastSlot; ++k) {
            if (auto* data = j_.Slot<TQRDBText>("QRDBText", k)) {
                // LayOutColumn adds its offset to the current top, so without this reset the text
                // would sink further with every roll.
                data->SetTop(4);
                data->SetVisible(false);
            }
            for (const char* family : {"QRShape", "QRLabel", "QRDBCalc", "QRMin"})
                if (auto* slot = j_.Slot<TQRPrintable>(family, k)) slot->SetVisible(false);
        }
    }

    void LayOutColumn(const TColumn& column, const Placement& at, bool opensRoll) const {
        const int w = column.Width();
        const int r = at.right;
        // Undoes the sum of PlanRolls: the first column of a roll ends at width + 1 and so starts
        // at 1, and a following one starts 6 after the previous right edge.
        const int left = r - w;
        const int n = at.slot;
        const QFont gridFont = f_.DBGrid1->Font();

        auto* title = j_.Slot<TQRLabel>("QRLabel", n);
        title->SetLeft(opensRoll ? 0 : left);
        title->SetWidth(w);
        title->SetFont(column.Title().Font());
        title->SetHeight(Scaled(column.Title().Font(), 6));
        title->SetCaption(column.Title().Caption());
        title->SetAlignment(column.Title().Alignment());
        title->SetVisible(true);
        // The page header grows once, by the first title taller than 13.
        if (title->Height() > 13 && j_.QRBand1->Height() == 48)
            j_.QRBand1->SetHeight(48 + title->Height() - 13);

        // Depends on the grid's font alone, so every column sets the same height: 10 points at 96
        // per inch give 13 + 12 = 25.
        j_.QRBand2->SetHeight(static_cast<int>(Round(PointSize(gridFont, ppi_) * scale_)) + 12);

        // A column whose field the result lacks prints an empty column.
        const TField* field = dataSet_.FindField(column.FieldName());
        auto* data = j_.Slot<TQRDBText>("QRDBText", n);
        data->SetLeft(left);
        data->SetWidth(w);
        data->SetAlignment(column.Alignment());
        data->SetDataField(field ? field->FieldName() : column.FieldName());
        data->SetFont(gridFont);
        data->SetHeight(Scaled(gridFont, 6));
        data->SetTop(data->Top() +
                     static_cast<int>(Round(PointSize(gridFont, ppi_) * scale_ * 0.125)));
        data->SetVisible(true);

        // The field's tag carries the summary code. A missing field counts as 0, and any code
        // outside 2 to 6 prints no summary, which also keeps the index into kSummaries in range:
        // code 4 takes entry 2, the minimum.
        const int code = field ? field->Tag() : 0;
        if (code >= 2 && code <= 6) {
            const SummaryKind& kind = kSummaries[code - 2];
            auto* calc = j_.Slot<TQRDBCalc>("QRDBCalc", n);
            calc->SetLeft(r - 15);
            calc->SetDataField(field->FieldName());
            calc->SetOperation(kind.operation);
            if (code == 2) calc->SetAlignment(column.Alignment());
            calc->SetVisible(true);
            auto* caption = j_.Slot<TQRLabel>("QRMin", n);
            caption->SetLeft(left);
            caption->SetCaption(QString::fromUtf8(kind.caption));
            caption->SetVisible(true);
        }

        auto* separator = j_.Slot<TQRShape>("QRShape", n);
        // Starts 2 past the column and is 4 wide, so it ends at r + 6, where the next column
        // begins.
        separator->SetLeft(r + 2);
        separator->SetHeight(Scaled(gridFont, 9));
        separator->SetVisible(true);
    }

    TForm1& f_;
    TDataSet& dataSet_;
    TJurnalForm& j_;
    // Must stay declared before scale_, whose initializer reads it. The constructor keeps it at 1
    // or more, so PointSize never divides by zero.
    const int ppi_;
    const double scale_;
};

}  // namespace

// CurrentDataSet is updated even when nothing gets printed. The conditions then run from left to
// right: IsResult rejects null before Active and RecordCount are called. A foreign, closed or
// empty data set ends the command without a message.
void PrnBtnClick(TForm1& f) {
    f.CurrentDataSet = f.DataSource1->DataSet();
    TDataSet* dataSet = f.CurrentDataSet;
    if (!IsResult(f, dataSet) || !dataSet->Active() || dataSet->RecordCount() < 1) return;
    // Released on every way out, the width message and an error included.
    const ComponentPtr<TJurnalForm> jurnal = MakeComponent<TJurnalForm>(f);
    ReportRun(f, *dataSet, *jurnal).Run();
}

}  // namespace storage
