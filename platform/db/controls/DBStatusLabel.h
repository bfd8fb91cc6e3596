// TDBStatusLabel: a label that tells about a data source's dataset: its
// state ("Просмотр", "Редактирование" ...) or the current record's number
// with the record count ("12:340"). It is empty while the source has no
// open dataset.
#pragma once

#include <memory>

#include "db/DataSource.h"
#include "db/controls/NotifyLink.h"
#include "pack/RxLabel.h"

enum TDBLabelStyle { lsState, lsRecordNo };

class TDBStatusLabel : public TRxLabel {
    Q_OBJECT
public:
    explicit TDBStatusLabel(QWidget* parent = nullptr);
    ~TDBStatusLabel() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TDBLabelStyle Style() const { return style_; }
    void SetStyle(TDBLabelStyle style);

    // The word for a state, as the label shows it.
    static QString StateText(TDataSetState state);

private:
    void updateText();

    std::unique_ptr<dbctrls::NotifyLink> link_;
    TDBLabelStyle style_ = lsState;
};
