// The data grid: following the data source, columns, fonts, the current
// cell and in-place editing.
#include "db/controls/DBGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QStyle>

#include "db/controls/GridModel.h"
#include "rtl/Convert.h"
#include "rtl/DateTime.h"
#include "vcl/Application.h"

class TDBGrid::Link : public TDataLink {
public:
    explicit Link(TDBGrid& grid) : grid_(&grid) {}
    // The grid going away hears nothing more.
    ~Link() override {
        grid_ = nullptr;
        SetDataSource(nullptr);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void ActiveChanged() override {
        if (grid_) grid_->dataSetActive();
    }
    void DataSetChanged() override {
        if (grid_) grid_->dataSetChanged();
    }
    void DataSetScrolled() override {
        if (grid_) grid_->dataSetScrolled();
    }
    void RecordChanged(TField* field) override {
        if (grid_) grid_->recordChanged(field);
    }
    // Inserting adds a row, cancelling takes it away again.
    void EditingChanged() override {
        if (grid_) grid_->dataSetChanged();
    }

private:
    TDBGrid* grid_;
};

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent),
      TControl(*this, nullptr),
      link_(std::make_unique<Link>(*this)),
      model_(std::make_unique<dbctrls::GridModel>(*this)),
      titleFont_(font()) {
    setModel(model_.get());
    setItemDelegate(new dbctrls::CellDelegate(*this));
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(EditKeyPressed | AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setFont(titleFont_);
    updateRowHeight();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section < columns_.Count()) columns_.Items(section)->width_ = size;
            });
}

TDBGrid::~TDBGrid() {
    link_.reset();
    setModel(nullptr);
}

TDataSource* TDBGrid::DataSource() const {
    return link_->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* source) {
    link_->SetDataSource(source);
}

TDataSet* TDBGrid::DataSet() const {
    return link_->DataSet();
}

void TDBGrid::SetTitleFont(const QFont& font) {
    titleFont_ = font;
    horizontalHeader()->setFont(font);
    columnsChanged();
}

TField* TDBGrid::SelectedField() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count()) return nullptr;
    return columns_.Items(selectedIndex_)->Field();
}

void TDBGrid::SetSelectedIndex(int index) {
    if (columns_.Count() == 0) return;
    selectedIndex_ = std::clamp(index, 0, columns_.Count() - 1);
    followDataSet();
}

void TDBGrid::SetSelectedField(const TField* field) {
    for (int i = 0; field && i < columns_.Count(); ++i)
        if (columns_.Items(i)->Field() == field) {
            SetSelectedIndex(i);
            return;
        }
}

namespace {

// The widest default text of a date or time kind: a week of two-digit days
// in every month (month and day names differ in width) at a two-digit
// hour, so that a default column shows a whole value in any locale's
// patterns.
int DateTimeTextWidth(TFieldType type, const QFontMetrics& metrics) {
    if (type == ftTime) return metrics.horizontalAdvance(TimeToStr(EncodeTime(23, 58, 58, 0)));
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day) {
            const TDateTime value = EncodeDate(2000, month, day) + EncodeTime(23, 58, 58, 0);
            const QString text = type == ftDate ? DateToStr(value) : DateTimeToStr(value);
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
    return widest;
}

}  // namespace

int TDBGrid::DefaultColumnWidth(const TField& field) const {
    const QFontMetrics metrics(font());
    int chars = 10;
    switch (field.DataType()) {
        case ftString:
            chars = std::clamp(field.Size(), 1, 64);
            break;
        case ftSmallint:
        case ftWord:
        case ftBoolean:
            chars = 6;
            break;
        case ftInteger:
        case ftAutoInc:
            chars = 11;
            break;
        case ftDate:
        case ftTime:
        case ftDateTime:
            chars = 0;
            break;
        default:
            break;
    }
    const int dataWidth = chars > 0 ? chars * metrics.averageCharWidth()
                                    : DateTimeTextWidth(field.DataType(), metrics);
    const int titleWidth = QFontMetrics(titleFont_).horizontalAdvance(field.DisplayLabel());
    return std::max(dataWidth, titleWidth) + cellMargin();
}

int TDBGrid::TextColumnWidth(const QString& text, const QFont& font) const {
    return QFontMetrics(font).horizontalAdvance(text) + cellMargin();
}

int TDBGrid::cellMargin() const {
    // Room for the text margins the style draws a cell with, and for the
    // grid line that takes the column's last pixel.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return std::max(6, margin) + (showGrid() ? 1 : 0);
}

// ---- following the dataset

void TDBGrid::dataSetActive() {
    if (columns_.State() == csDefault)
        columns_.RebuildColumns();
    else
        columnsChanged();
}

void TDBGrid::columnsChanged() {
    model_->reload();
    for (int i = 0; i < columns_.Count(); ++i) setColumnWidth(i, columns_.Items(i)->Width());
    if (selectedIndex_ >= columns_.Count()) selectedIndex_ = std::max(0, columns_.Count() - 1);
    followDataSet();
}

void TDBGrid::columnChanged(int index) {
    if (index < 0 || index >= model_->columnCount()) return;
    setColumnWidth(index, columns_.Items(index)->Width());
    model_->columnChanged(index);
}

void TDBGrid::dataSetChanged() {
    const TDataSet* dataSet = DataSet();
    const qint64 rows = dataSet ? dataSet->RowCount() : 0;
    if (rows != model_->rowCount()) {
        // A reset forgets the column widths and the current cell.
        columnsChanged();
        return;
    }
    viewport()->update();
    followDataSet();
}

void TDBGrid::dataSetScrolled() {
    followDataSet();
}

void TDBGrid::recordChanged(TField*) {
    if (const TDataSet* dataSet = DataSet())
        model_->rowChanged(static_cast<int>(dataSet->CurrentRow()));
}

void TDBGrid::followDataSet() {
    const TDataSet* dataSet = DataSet();
    if (!dataSet || model_->columnCount() == 0) return;
    const qint64 row = dataSet->CurrentRow();
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex target = model_->index(static_cast<int>(row), selectedIndex_);
    if (target == currentIndex()) return;
    const vcl::Silence following(following_);
    setCurrentIndex(target);
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    selectedIndex_ = current.column();
    if (following_ > 0) return;
    TDataSet* dataSet = DataSet();
    if (!dataSet || current.row() == dataSet->CurrentRow()) return;
    // Moving posts an edit in progress; when that fails the view goes back
    // to the record that stayed current.
    vcl::Guarded([&] { dataSet->SetRecNo(current.row() + 1); });
    if (DataSet() && DataSet()->CurrentRow() != current.row())
        QMetaObject::invokeMethod(
            this, [this] { followDataSet(); }, Qt::QueuedConnection);
}

// ---- editing and drawing

bool TDBGrid::editCell(int row, int column, const QString& text) {
    TDataSet* dataSet = DataSet();
    if (readOnly_ || !dataSet || column < 0 || column >= columns_.Count()) return false;
    TField* field = columns_.Items(column)->Field();
    if (!field) return false;
    bool posted = false;
    vcl::Guarded([&] {
        if (dataSet->CurrentRow() != row) dataSet->SetRecNo(row + 1);
        if (!DataSource()->Edit()) return;
        field->SetText(text);
        // A post that fails leaves the record in edit state with the text,
        // so that nothing typed is lost.
        dataSet->Post();
        posted = true;
    });
    return posted;
}

void TDBGrid::GetCellParams(TField*, TCellFont&, QColor&, bool) {}

void TDBGrid::cellParams(int row, int column, TCellFont& font, QColor& background, bool highlight) {
    const TDataSet* dataSet = DataSet();
    if (!dataSet || column < 0 || column >= columns_.Count()) return;
    TField* field = columns_.Items(column)->Field();
    dataSet->ReadRow(row, [&] {
        // Painting goes on whatever a handler raises: an error from every
        // cell drawn would make the window unusable.
        try {
            GetCellParams(field, font, background, highlight);
        } catch (...) {
        }
    });
}

void TDBGrid::updateRowHeight() {
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
}

// ---- events

namespace {

// Whether a typed character can be part of the field's text: number
// fields take digits and signs only, so a blank or a letter starts no edit.
bool ValidChar(const TField* field, QChar key) {
    if (!field) return true;
    const bool sign = key == u'+' || key == u'-';
    switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
            return key.isDigit() || sign;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            return key.isDigit() || sign || key == u'.' || key == u',' || key == u'e' ||
                   key == u'E';
        default:
            return true;
    }
}

}  // namespace

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    vcl::FilterKeyPress(OnKeyPress, this, event, [this](QKeyEvent* e) {
        const QString text = e->text();
        if (text.size() == 1 && text[0].isPrint() && !ValidChar(SelectedField(), text[0])) {
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    vcl::Fire(OnDblClick, this);
}

void TDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateRowHeight();
        viewport()->update();
    }
}
