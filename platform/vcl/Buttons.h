// Push buttons with a modal result, default and cancel roles, and speed
// buttons that never take the focus, so a command started from one acts on
// the control that had the focus before.
#pragma once

#include <QIcon>
#include <QPushButton>
#include <QToolButton>

#include "vcl/Control.h"
#include "vcl/ModalResult.h"

class TButton : public QPushButton, public TControl {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
public:
    explicit TButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool isCancel) { cancel_ = isCancel; }

    // A click as the user makes it: the form's modal result is set first,
    // then OnClick runs, so a handler that raised still closes the form and
    // a handler may keep it open by setting mrNone.
    void Click();

    TNotifyEvent OnClick;

private:
    TModalResult modalResult_ = mrNone;
    bool default_ = false;
    bool cancel_ = false;
};

class TBitBtn : public TButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr) : TButton(parent) {}
    void SetGlyph(const QIcon& glyph) { setIcon(glyph); }
};

class TSpeedButton : public QToolButton, public TControl {
    Q_OBJECT
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    void SetGlyph(const QIcon& glyph);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }

    // Buttons of one group index other than 0 act as one toggle group.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }
    bool Down() const { return isChecked(); }
    void SetDown(bool down);

    void Click();

    TNotifyEvent OnClick;

private:
    void UserClicked();
    QList<TSpeedButton*> Group() const;

    int groupIndex_ = 0;
    bool allowAllUp_ = false;
};
