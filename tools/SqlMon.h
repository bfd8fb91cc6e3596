// TTraceSQL, the SQL trace monitor ("SQL Сервер Мониторинг"): a window
// that is not modal, made at most once, that lists the trace buffer (number,
// time, text), shows the selected message whole below, and copies, clears
// and saves the log. It frees itself when closed.
#pragma once

#include "pack/Placement.h"
#include "pack/RxGrids.h"
#include "ui_SqlMon.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"

class TTraceSQL : public TForm, public Ui::TraceSQL {
    Q_OBJECT
public:
    explicit TTraceSQL(TComponent* owner);
    ~TTraceSQL() override;

    TSaveDialog* SaveLogDialog = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    TMenuItem *miPopupCopy = nullptr, *miPopupClear = nullptr, *miPopupSelectAll = nullptr;
    TMenuItem* miSaveLog = nullptr;
    TFormStorage* FormStorage = nullptr;

    // The buffer changed: the view follows once the events now waiting are
    // handled, so a burst of messages redraws it once.
    void TraceChanged();
    bool RefreshPending() const { return refreshPending_; }

    void ClearLog();
    void UpdateTraceView();
    void TraceBoxClick(TComponent* sender);
    void TraceBoxDrawCell(TComponent* sender, int col, int row, const QRect& rect,
                          TGridDrawState state);
    void PopupMenuPopup(TComponent* sender);
    void miPopupCopyClick(TComponent* sender);
    void miPopupClearClick(TComponent* sender);
    void miPopupSelectAllClick(TComponent* sender);
    void miSaveLogClick(TComponent* sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormHide() override { FormDestroy(); }
    void FormResize() override;
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;

private:
    bool refreshPending_ = false;
};

namespace tools {

// The trace log of the buffer: one line per entry, oldest first, its time
// "hh:mm:ss" and two blanks, the text as received, CR LF; in the ANSI code
// page. The file appears whole or not at all.
void SaveTraceLog(const QString& fileName);

}  // namespace tools
