// Menus: items with captions ("&" accelerators, "-" a separator),
// shortcuts, check marks, tags and enabled states; main menus on a form's
// menu bar; popup menus with a hook that runs before they open. A disabled
// item's shortcut does nothing. Clicking a checked item does not toggle it:
// the program sets Checked itself.
#pragma once

#include <QKeySequence>
#include <QPoint>
#include <QPointer>
#include <memory>
#include <vector>

#include "vcl/Component.h"
#include "vcl/Events.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner = nullptr);
    ~TMenuItem() override;

    QAction& Action() const { return *action_; }

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool IsLine() const { return Caption() == QLatin1String("-"); }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    QKeySequence ShortCut() const;
    void SetShortCut(const QKeySequence& shortcut);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* item);
    // Makes an item owned by this item's owner and appends it.
    TMenuItem* AddNew(const QString& name, const QString& caption);

    // As a user's choice of the item: OnClick when enabled.
    void Click();

    TNotifyEvent OnClick;

    // The submenu of an item with items; null otherwise.
    QMenu* SubMenu() const { return menu_.get(); }

private:
    void Rebuild();

    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> menu_;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    // Who owns the items AddNew makes under a menu's root item.
    TComponent* itemOwner_ = nullptr;
    friend class TMenu;
    bool checked_ = false;
    QString hint_;
};

// The root item's children are the menu's items.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner = nullptr);
    TMenuItem& Items() const { return *items_; }
    // The item of that name anywhere in the menu, case ignored.
    TMenuItem* Find(const QString& name) const;

private:
    ComponentPtr<TMenuItem> items_;
};

class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
    // A menu bar for Window showing the items; the window owns it.
    QMenuBar* CreateMenuBar(QWidget& window) const;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner = nullptr);

    // Runs OnPopup, then opens the menu at that screen position.
    void Popup(int x, int y);
    void Popup(const QPoint& at) { Popup(at.x(), at.y()); }
    // The menu that opens; null while there are no items.
    QMenu* Menu() const { return Items().SubMenu(); }

    // Before the menu opens, every time: may enable or disable items.
    TNotifyEvent OnPopup;
    TComponent* PopupComponent = nullptr;
};

// Makes Menu the context menu of Control's widget: a right click opens it,
// and its items' shortcuts act while the focus is inside the control.
void AttachPopupMenu(QWidget& control, TPopupMenu* menu);
