// The base of the program's own controls: a focusable widget that paints
// itself through Paint and hears of font changes and of gaining and losing
// the focus, as controls written for the old platform expect.
#pragma once

#include <QAbstractScrollArea>
#include <QPainter>

#include "vcl/Control.h"

class TCustomControl : public QAbstractScrollArea, public TControl {
    Q_OBJECT
public:
    explicit TCustomControl(QWidget* parent = nullptr);

    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool stop) { setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus); }

protected:
    // Paints the client area (the viewport).
    virtual void Paint(QPainter& painter) = 0;
    virtual void FontChanged() {}
    virtual void Enter() {}
    virtual void Exit() {}

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
