// The dataset status label.
#include "db/controls/DBStatusLabel.h"

TDBStatusLabel::TDBStatusLabel(QWidget* parent)
    : TRxLabel(parent), link_(std::make_unique<dbctrls::NotifyLink>([this] { updateText(); })) {}

TDBStatusLabel::~TDBStatusLabel() = default;

TDataSource* TDBStatusLabel::DataSource() const {
    return link_->DataSource();
}

void TDBStatusLabel::SetDataSource(TDataSource* source) {
    link_->SetDataSource(source);
    updateText();
}

void TDBStatusLabel::SetStyle(TDBLabelStyle style) {
    style_ = style;
    updateText();
}

QString TDBStatusLabel::StateText(TDataSetState state) {
    switch (state) {
        case dsInactive:
            return QStringLiteral("Неактивен");
        case dsBrowse:
            return QStringLiteral("Просмотр");
        case dsEdit:
            return QStringLiteral("Редактирование");
        case dsInsert:
            return QStringLiteral("Вставка");
        case dsFilter:
            return QStringLiteral("Фильтр");
    }
    return {};
}

void TDBStatusLabel::updateText() {
    const TDataSet* dataSet = link_->DataSet();
    if (!dataSet) {
        SetCaption(QString());
        return;
    }
    if (style_ == lsState) {
        SetCaption(StateText(dataSet->State()));
        return;
    }
    // A record being inserted has no number yet.
    const QString number =
        dataSet->State() == dsInsert ? QStringLiteral("*") : QString::number(dataSet->RecNo());
    SetCaption(QStringLiteral("%1:%2").arg(number).arg(dataSet->RecordCount()));
}
