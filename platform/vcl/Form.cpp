// The base of the program's windows: modal runs, closing, default and
// cancel buttons, registration of designed components.
#include "Form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScreen>

#include <QMenuBar>

#include "vcl/Application.h"
#include "vcl/Buttons.h"
#include "vcl/Interaction.h"
#include "vcl/Menus.h"

namespace {

// The window a form stays above: its owner's, or for forms the
// application owns, the main form's.
QWidget* WindowOf(TComponent* owner) {
    if (owner == Application && Application->MainForm()) return Application->MainForm();
    auto* widget = dynamic_cast<QWidget*>(owner);
    return widget ? widget->window() : nullptr;
}

}  // namespace

TForm::TForm(TComponent* owner) : QWidget(WindowOf(owner), Qt::Window), TControl(*this, owner) {}

TForm::~TForm() = default;

TForm* FormOf(QWidget* widget) {
    return widget ? dynamic_cast<TForm*>(widget->window()) : nullptr;
}

void TForm::Loaded() {
    // A second form of a class under one owner is named on with "_1",
    // "_2"..., as on the old platform.
    if (Name().isEmpty() && !objectName().isEmpty()) {
        QString name = objectName();
        for (int n = 1; Owner() && Owner()->FindComponent(name); ++n)
            name = objectName() + QStringLiteral("_%1").arg(n);
        SetName(name);
    }
    for (QObject* child : findChildren<QObject*>()) {
        auto* component = dynamic_cast<TComponent*>(child);
        if (!component || component->Owner()) continue;
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        component->SetName(name);
        component->SetOwner(this);
    }
    vcl::Guarded([this] { FormCreate(); });
}

void TForm::BeforeDestruction() {
    RunCloseHooks();
    vcl::Guarded([this] { FormDestroy(); });
}

void TForm::RunShowHooks() {
    if (shownOnce_) return;
    shownOnce_ = true;
    for (const auto& hook : showHooks_) vcl::Guarded(hook);
}

void TForm::RunCloseHooks() {
    for (const auto& hook : closeHooks_) vcl::Guarded(hook);
}

void TForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    if (loop_ && result != mrNone) loop_->quit();
}

TModalResult TForm::ShowModal() {
    if (modal_ || isVisible())
        throw EComponentError(QStringLiteral("Нельзя сделать видимое окно модальным"));
    modalResult_ = mrNone;
    modal_ = true;
    struct EndModal {
        TForm& form;
        ~EndModal() {
            form.modal_ = false;
            form.Hidden();
        }
    } end{*this};
    RunShowHooks();
    vcl::Guarded([this] { FormShow(); });
    return vcl::CurrentInteraction().ShowModal(*this);
}

bool TForm::CloseModal() {
    if (modalResult_ == mrNone) return false;
    bool canClose = CloseQuery();
    if (canClose) {
        TCloseAction action = caHide;
        vcl::Guarded([&] { FormClose(action); });
        canClose = action != caNone;
    }
    if (!canClose) modalResult_ = mrNone;
    if (canClose) RunCloseHooks();
    return canClose;
}

void TForm::Show() {
    const bool wasShown = isVisible();
    if (!wasShown) {
        RunShowHooks();
        vcl::Guarded([this] { FormShow(); });
    }
    Place();
    show();
    raise();
    activateWindow();
}

void TForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hidden();
}

void TForm::Hidden() {
    if (!isVisible()) return;
    hide();
    vcl::Guarded([this] { FormHide(); });
}

void TForm::Close() {
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    vcl::Guarded([&] { FormClose(action); });
    if (action == caNone) return;
    RunCloseHooks();
    Hidden();
    if (action == caFree) Release();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    vcl::Guarded([&] { FormCloseQuery(canClose); });
    return canClose;
}

void TForm::closeEvent(QCloseEvent* event) {
    // Our own Close decides; Qt only hides the window when we do.
    event->ignore();
    if (modal_) {
        if (modalResult_ == mrNone) SetModalResult(mrCancel);
        return;
    }
    Close();
}

TButton* TForm::DefaultButton() const {
    for (TButton* b : findChildren<TButton*>())
        if (b->Default() && b->isEnabled() && b->Visible() && FormOf(b) == this) return b;
    return nullptr;
}

TButton* TForm::CancelButton() const {
    for (TButton* b : findChildren<TButton*>())
        if (b->Cancel() && b->isEnabled() && b->Visible() && FormOf(b) == this) return b;
    return nullptr;
}

void TForm::keyPressEvent(QKeyEvent* event) {
    TButton* target = nullptr;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            target = DefaultButton();
        else if (event->key() == Qt::Key_Escape)
            target = CancelButton();
    }
    if (!target) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    target->Click();
}

TWindowState TForm::WindowState() const {
    if (windowState() & Qt::WindowMinimized) return wsMinimized;
    if (windowState() & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    switch (state) {
        case wsMinimized:
            setWindowState(Qt::WindowMinimized);
            break;
        case wsMaximized:
            setWindowState(Qt::WindowMaximized);
            break;
        default:
            setWindowState(Qt::WindowNoState);
            break;
    }
}

void TForm::SetPosition(TPosition position) {
    position_ = position;
}

void TForm::SetClientSize(int width, int height) {
    SetBounds(Left(), Top(), width, height);
}

void TForm::Place() {
    if (position_ != poScreenCenter || isVisible()) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
}

void TForm::SetMenu(TMainMenu* menu) {
    delete menuBar_;
    menuBar_ = menu ? menu->CreateMenuBar(*this) : nullptr;
    if (menuBar_) menuBar_->show();
    Resized();
    AlignChildren(*this);
}

QRect TForm::ClientRect() const {
    QRect area = contentsRect();
    if (menuBar_) area.setTop(menuBar_->geometry().bottom() + 1);
    return area;
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resized();
    AlignChildren(*this);
    vcl::Guarded([this] { FormResize(); });
}

void TForm::Release() {
    QMetaObject::invokeMethod(
        this, [this] { Free(); }, Qt::QueuedConnection);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(bool shown) {
    borderIcons_ = shown;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == bsDialog) flags = Qt::Dialog;
    if (borderStyle_ == bsNone) flags |= Qt::FramelessWindowHint;
    if (!borderIcons_) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (borderStyle_ == bsSingle || borderStyle_ == bsDialog)
        setFixedSize(size());
    else
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (shown) show();
}

void TForm::Resized() {
    if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
}

TControl* TForm::ActiveControl() const {
    TControl* control = ControlOf(focusWidget());
    return control == this ? nullptr : control;
}

void TForm::SetActiveControl(TControl* control) {
    if (control) control->SetFocus();
}

namespace vcl {

TModalResult RunModal(TForm& form) {
    form.setWindowModality(form.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    form.Place();
    form.show();
    form.raise();
    form.activateWindow();
    for (;;) {
        if (form.modalResult_ == mrNone) {
            QEventLoop loop;
            form.loop_ = &loop;
            loop.exec(QEventLoop::DialogExec);
            form.loop_ = nullptr;
        }
        if (form.CloseModal()) break;
    }
    return form.modalResult_;
}

}  // namespace vcl
