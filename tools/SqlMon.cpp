// The SQL trace monitor window and the trace log it saves.
#include "tools/SqlMon.h"

#include <QMetaObject>
#include <QPainter>
#include <QSaveFile>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "tools/TraceBuffer.h"

namespace {

const char* const kHeader[] = {"No.", "Время", "SQL Выражение"};

}  // namespace

TTraceSQL::TTraceSQL(TComponent* owner) : TForm(owner) {
    setupUi(this);
    SetPosition(poDefault);

    SaveLogDialog = NewComponent<TSaveDialog>(*this, this);
    SaveLogDialog->SetName(QStringLiteral("SaveLogDialog"));
    SaveLogDialog->Title = QStringLiteral("Save Trace Log As");
    SaveLogDialog->DefaultExt = QStringLiteral("txt");
    SaveLogDialog->Filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    SaveLogDialog->Options = {ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir};

    PopupMenu = NewComponent<TPopupMenu>(*this, this);
    PopupMenu->SetName(QStringLiteral("PopupMenu"));
    TMenuItem& items = PopupMenu->Items();
    miPopupCopy = items.AddNew(QStringLiteral("miPopupCopy"), QStringLiteral("&Copy"));
    miPopupClear = items.AddNew(QStringLiteral("miPopupClear"), QStringLiteral("C&lear Log"));
    miPopupSelectAll =
        items.AddNew(QStringLiteral("miPopupSelectAll"), QStringLiteral("Select &All"));
    items.AddNew(QString(), QStringLiteral("-"));
    miSaveLog = items.AddNew(QStringLiteral("miSaveLog"), QStringLiteral("&Save Log..."));

    FormStorage = NewComponent<TFormStorage>(*this, this);
    FormStorage->SetName(QStringLiteral("FormStorage"));
    FormStorage->SetIniFileName(QStringLiteral("querygen.ini"));
    FormStorage->AddStoredValue(
        QStringLiteral("ViewPanel.Height"), [this] { return QString::number(ViewPanel->Height()); },
        [this](const QString& v) {
            bool ok = false;
            const int height = v.toInt(&ok);
            if (ok && height >= 0) ViewPanel->SetHeight(height);
        });
    FormStorage->AddStoredValue(
        QStringLiteral("SaveLogDialog.InitialDir"), [this] { return SaveLogDialog->InitialDir; },
        [this](const QString& v) { SaveLogDialog->InitialDir = v; });
    FormStorage->AddStoredValue(
        QStringLiteral("SaveLogDialog.FileName"), [this] { return SaveLogDialog->FileName; },
        [this](const QString& v) { SaveLogDialog->FileName = v; });

    Loaded();
}

TTraceSQL::~TTraceSQL() = default;

void TTraceSQL::FormCreate() {
    TraceBox->SetAlign(alClient);
    ViewPanel->SetAlign(alBottom);
    Splitter->SetAlign(alBottom);
    Splitter->SetControlFirst(TraceBox);
    Splitter->SetControlSecond(ViewPanel);
    Splitter->SetLimitOffset(10);

    TraceBox->SetColCount(3);
    TraceBox->SetFixedCols(0);
    TraceBox->SetRowCount(2);
    TraceBox->SetFixedRows(1);
    TraceBox->SetDefaultRowHeight(16);
    TraceBox->SetColWidths(0, 40);
    TraceBox->SetColWidths(1, 75);
    TraceBox->SetColWidths(2, 285);
    TraceBox->SetOptions({goFixedHorzLine, goRowSelect, goThumbTracking});
    TraceBox->SetScrollBars(ssVertical);
    TraceBox->OnClick = [this](TComponent* sender) { TraceBoxClick(sender); };
    TraceBox->OnDrawCell = [this](TComponent* sender, int col, int row, const QRect& rect,
                                  TGridDrawState state) {
        TraceBoxDrawCell(sender, col, row, rect, state);
    };

    ViewPanel->SetPopupMenu(PopupMenu);
    PopupMenu->OnPopup = [this](TComponent* sender) { PopupMenuPopup(sender); };
    miPopupCopy->OnClick = [this](TComponent* sender) { miPopupCopyClick(sender); };
    miPopupClear->OnClick = [this](TComponent* sender) { miPopupClearClick(sender); };
    miPopupSelectAll->OnClick = [this](TComponent* sender) { miPopupSelectAllClick(sender); };
    miSaveLog->OnClick = [this](TComponent* sender) { miSaveLogClick(sender); };
}

void TTraceSQL::FormShow() {
    UpdateTraceView();
    tools::SetTraceWindow(this);
    TraceBox->SetFocus();
    FormResize();
}

void TTraceSQL::FormResize() {
    if (TraceBox->ColCount() < 3) return;  // before FormCreate
    TraceBox->SetColWidths(
        2, ClientWidth() - TraceBox->ColWidths(0) - TraceBox->ColWidths(1));
}

void TTraceSQL::FormClose(TCloseAction& action) {
    action = caFree;
}

void TTraceSQL::FormDestroy() {
    if (tools::TraceWindow() == this) tools::SetTraceWindow(nullptr);
}

void TTraceSQL::TraceChanged() {
    if (refreshPending_) return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshPending_ = false;
            UpdateTraceView();
        },
        Qt::QueuedConnection);
}

void TTraceSQL::UpdateTraceView() {
    const int entries = static_cast<int>(tools::TraceList().size());
    TraceBox->SetRowCount(std::max(2, entries + 1));
    TraceBox->SetRow(std::max(1, entries));
    TraceBoxClick(this);
}

void TTraceSQL::TraceBoxClick(TComponent*) {
    ViewPanel->Clear();
    const auto& list = tools::TraceList();
    const int row = TraceBox->Row();
    if (row >= 1 && row <= static_cast<int>(list.size()))
        ViewPanel->Lines().Add(list[static_cast<size_t>(row - 1)].text);
}

void TTraceSQL::TraceBoxDrawCell(TComponent*, int col, int row, const QRect& rect,
                                 TGridDrawState) {
    QPainter* canvas = TraceBox->Canvas();
    if (!canvas) return;
    if (row == 0) {
        if (col >= 0 && col < 3) pack::DrawCellText(*canvas, rect, QString::fromUtf8(kHeader[col]), taLeftJustify);
        return;
    }
    const auto& list = tools::TraceList();
    if (row > static_cast<int>(list.size())) return;
    const tools::TraceEntry& entry = list[static_cast<size_t>(row - 1)];
    switch (col) {
        case 0:
            pack::DrawCellText(*canvas, rect, QString::number(row) + u' ', taRightJustify);
            break;
        case 1:
            pack::DrawCellText(*canvas, rect, tools::DosTimeText(entry.stamp), taCenter);
            break;
        default:
            pack::DrawCellText(*canvas, rect, entry.text, taLeftJustify);
            break;
    }
}

void TTraceSQL::PopupMenuPopup(TComponent*) {
    const bool any = !tools::TraceList().empty();
    miPopupCopy->SetEnabled(ViewPanel->SelLength() > 0);
    miPopupClear->SetEnabled(any);
    miPopupSelectAll->SetEnabled(any);
    miSaveLog->SetEnabled(any);
}

void TTraceSQL::miPopupCopyClick(TComponent*) {
    ViewPanel->CopyToClipboard();
}

void TTraceSQL::miPopupClearClick(TComponent*) {
    ClearLog();
}

void TTraceSQL::miPopupSelectAllClick(TComponent*) {
    ViewPanel->SelectAll();
    ViewPanel->SetFocus();
}

void TTraceSQL::ClearLog() {
    ViewPanel->Clear();
    tools::ClearTrace(true);
    UpdateTraceView();
}

void TTraceSQL::miSaveLogClick(TComponent*) {
    tools::CheckTraceNotEmpty();
    if (!SaveLogDialog->Execute()) return;
    tools::SaveTraceLog(SaveLogDialog->FileName);
}

namespace tools {

void SaveTraceLog(const QString& fileName) {
    QByteArray log;
    for (const TraceEntry& entry : TraceList()) {
        log += rtl::ToAnsi(DosTimeText(entry.stamp));
        log += "  ";
        log += rtl::ToAnsi(entry.text);
        log += "\r\n";
    }
    // Written beside the target and put in its place when whole: a failed
    // save leaves an earlier log as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(log) != log.size() || !file.commit())
        throw EFCreateError(
            QStringLiteral("Не удаётся создать файл %1: %2").arg(fileName, file.errorString()));
}

}  // namespace tools
