// The base of the program's windows. A form class sets up its widgets from
// its .ui file and then calls Loaded(), which registers every designed
// component under its object name and runs FormCreate, still inside the
// constructor, so callers see a created form before they change it. A form
// can be created and never shown; ShowModal runs through the interaction
// seam and ends when the modal result is set and the form agrees to close.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "vcl/Control.h"
#include "vcl/ModalResult.h"

class TButton;
class TForm;
class TMainMenu;
class QMenuBar;
class QEventLoop;

namespace vcl {
// Runs the modal loop of a form on screen: what the real windows do.
TModalResult RunModal(TForm& form);
}  // namespace vcl

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poScreenCenter };
enum TFormBorderStyle { bsSizeable, bsSingle, bsDialog, bsNone };

class TForm : public QWidget, public TControl {
    Q_OBJECT
public:
    // Owner null: owned by nobody (the caller frees it). A form whose owner
    // is a window stays above that window.
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    TModalResult ModalResult() const { return modalResult_; }
    // Inside a modal run a result other than mrNone ends the run, after the
    // form agreed to close (FormCloseQuery, FormClose).
    void SetModalResult(TModalResult result);
    TModalResult ShowModal();
    bool InModal() const { return modal_; }

    void Show();
    // Closes the form: a modal one ends with mrCancel, another one hides
    // when FormCloseQuery allows.
    void Close();
    // Frees the form once the event being handled is over: for a handler
    // of the form itself.
    void Release();
    // Asks FormCloseQuery; false keeps the form open.
    bool CloseQuery();
    // Inside a modal run, once the modal result is set: asks whether the
    // form may close and runs FormClose. False resets the modal result.
    bool CloseModal();
    // Shown on screen: for a window that is its Visible flag.
    bool Showing() const { return isVisible(); }
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible);

    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    void SetPosition(TPosition position);
    void SetClientSize(int width, int height);
    // Single and dialog borders keep the size; bsNone has no frame.
    void SetBorderStyle(TFormBorderStyle style);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    // False: no system buttons, so only the form's own buttons close it.
    void SetBorderIcons(bool shown);
    bool BorderIcons() const { return borderIcons_; }

    // Puts the menu's items on a menu bar at the top of the form; the
    // client area starts below it.
    void SetMenu(TMainMenu* menu);
    QRect ClientRect() const override;

    // Components that follow the form's life (placement storage) hook in:
    // show hooks run before FormShow of the first showing, close hooks
    // when the form closes and before it is destroyed.
    void AddShowHook(std::function<void()> hook) { showHooks_.push_back(std::move(hook)); }
    void AddCloseHook(std::function<void()> hook) { closeHooks_.push_back(std::move(hook)); }

    // The control that has the input focus within the form, or null.
    TControl* ActiveControl() const;
    void SetActiveControl(TControl* control);

    // Enter clicks the default button, Esc the cancel button: the first
    // enabled, visible button of the form that says it is one.
    TButton* DefaultButton() const;
    TButton* CancelButton() const;

protected:
    // Registers the designed components and runs FormCreate; the form
    // class calls it at the end of its constructor.
    void Loaded();

    // The form's events; a form class overrides what it handles.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormResize() {}
    virtual void FormCloseQuery(bool& /*canClose*/) {}
    virtual void FormClose(TCloseAction& /*action*/) {}
    virtual void FormDestroy() {}

    void BeforeDestruction() override;
    void Resized() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend TModalResult vcl::RunModal(TForm& form);
    void Place();
    void Hidden();
    void RunShowHooks();
    void RunCloseHooks();

    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    QEventLoop* loop_ = nullptr;
    TPosition position_ = poDesigned;
    QMenuBar* menuBar_ = nullptr;  // a child
    std::vector<std::function<void()>> showHooks_;
    std::vector<std::function<void()>> closeHooks_;
    bool shownOnce_ = false;
    TFormBorderStyle borderStyle_ = bsSizeable;
    bool borderIcons_ = true;
    void ApplyWindowFlags();
};

// The form a widget lies on, or null.
TForm* FormOf(QWidget* widget);
