// What every visual component has besides its owner and name: integer
// geometry that holds at once (also before the window is shown), alignment
// to the parent's client area done by us rather than by Qt layouts, the
// control's own Visible flag, Enabled, a "caption|status" hint and focus.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "vcl/Component.h"
#include "vcl/Events.h"

class QWidget;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
public:
    TControl(QWidget& self, TComponent* owner);

    QWidget& Widget() const { return self_; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    // The area children are placed and aligned in, in the children's frame.
    virtual QRect ClientRect() const;
    int ClientWidth() const { return ClientRect().width(); }
    int ClientHeight() const { return ClientRect().height(); }
    // The widget children go into (a scroll box's scrolled area).
    virtual QWidget* ClientArea() const { return &self_; }

    // The parent widget; setting it puts the control into the parent's
    // client area and keeps its Visible flag.
    QWidget* Parent() const;
    void SetParent(QWidget* parent);

    // The control's own flag: true unless hidden, whatever its parent is.
    bool Visible() const;
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    bool Enabled() const;
    void SetEnabled(bool enabled);

    // "caption|status": the part before "|" is the tooltip, the part after
    // it the status text; without "|" both are the whole text.
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);

    void SetFocus();
    bool Focused() const;

    QColor Color() const;
    void SetColor(const QColor& color);
    QFont Font() const;
    void SetFont(const QFont& font);
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

    void Invalidate();
    void Repaint();

    // The menu a right click opens; its items' shortcuts act while the
    // focus is inside the control.
    void SetPopupMenu(TPopupMenu* menu);

    // Places the aligned children of Parent into its client area.
    static void AlignChildren(QWidget& parent);
    // The control whose client area Area is (itself, or a scroll box
    // around its scrolled area); null for a plain widget.
    static TControl* HostOf(QWidget* area);

protected:
    void NameChanged() override;
    // Called after the control's size changed, so it can lay out its parts.
    virtual void Resized();
    // Called when a child in the client area moved, came or grew.
    virtual void ChildBoundsChanged() {}

private:
    void ApplyHint();
    void SizeChanged();

    QWidget& self_;
    TAlign align_ = alNone;
    QString hint_;
    bool showHint_ = true;
};

// The TControl of a widget, or of the nearest ancestor that is one.
TControl* ControlOf(QWidget* widget);

namespace vcl {
// The short and long parts of a "caption|status" hint.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
}  // namespace vcl
