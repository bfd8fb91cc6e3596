// TDBMemo: the memo of one field of a data source's current record. It
// shows the field's text as the record moves; typing puts the dataset into
// edit state and the text goes into the field before a post (or when the
// memo loses the focus). Without a data field it is empty and read-only.
#pragma once

#include "db/controls/FieldDataLink.h"
#include "vcl/Memo.h"

class TDBMemo : public TMemo, public dbctrls::FieldControl {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    ~TDBMemo() override;

    // The memo's own read-only switch; the field's state adds to it.
    using dbctrls::FieldControl::ReadOnly;
    void SetReadOnly(bool readOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void load();
    void updateReadOnly();

    int loading_ = 0;
};
