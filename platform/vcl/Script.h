// A scripted user for tests: installed in place of the real windows, it
// answers each modal form, message box, input box and common dialog in the
// order given, and records every box with its text. A box that comes when
// another was expected, or when the script has run out, is a failure: it is
// reported with everything shown so far, and the command is ended silently.
// Steps still waiting when the script ends are failures too.
#pragma once

#include <QFont>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "rtl/Exceptions.h"
#include "vcl/Form.h"
#include "vcl/Interaction.h"

namespace vcl {

// Ends the command that met a box the script did not expect.
class EScriptFailure : public EAbort {
public:
    using EAbort::EAbort;
};

enum class BoxKind { Modal, Message, Dialog, Input, Font, File, Error };

struct ShownBox {
    BoxKind kind;
    QString caption;    // form name, input caption, dialog title, box kind and buttons
    QString text;       // message, prompt, form caption
    QString offered{};  // the value an input box started with
};

QString Describe(const ShownBox& box);

class Script : public Interaction {
public:
    using Reporter = std::function<void(const QString& failure)>;
    using FormAction = std::function<void(TForm&)>;
    // Any text: a step that does not check what the box says.
    static inline const std::optional<QString> Any = std::nullopt;

    Script();
    ~Script() override;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Where failures go; without one they are only collected.
    void SetReporter(Reporter reporter) { reporter_ = std::move(reporter); }

    // A ShowMessage with this text.
    Script& Message(const std::optional<QString>& text);
    // A MessageDlg with this text, answered with Answer.
    Script& Dialog(const std::optional<QString>& text, TModalResult answer);
    // The same, also checking the kind and the buttons.
    Script& Dialog(TMsgDlgType type, const TMsgDlgButtons& buttons,
                   const std::optional<QString>& text, TModalResult answer);
    // An input box with this prompt: answered with the text, or Cancel.
    Script& Input(const std::optional<QString>& prompt, const std::optional<QString>& answer);
    // A modal form of that name (or class name, or caption); Act works
    // on it as the user would and must leave a modal result.
    Script& Modal(const std::optional<QString>& form, FormAction act);
    // The same, closing the form with Result (what the close box does).
    Script& Modal(const std::optional<QString>& form, TModalResult result);
    template <class T>
    Script& Modal(std::function<void(T&)> act) {
        return AddModal(std::nullopt, [act = std::move(act), this](TForm& form) {
            if (auto* typed = dynamic_cast<T*>(&form))
                act(*typed);
            else
                Fail(QStringLiteral("the modal form %1 is not of the class expected")
                         .arg(form.Name()));
        });
    }
    // The font dialog: chosen font, or Cancel.
    Script& Font(const std::optional<QFont>& chosen);
    // A file dialog: the file name typed (relative to the dialog's folder
    // or absolute), or Cancel; FilterIndex 0 keeps the dialog's filter.
    Script& File(const std::optional<QString>& fileName, int filterIndex = 0);
    // An error shown by the default display.
    Script& Error(const std::optional<QString>& text);

    const std::vector<ShownBox>& Shown() const { return shown_; }
    const std::vector<QString>& Failures() const { return failures_; }
    int Pending() const { return static_cast<int>(steps_.size()); }
    // Everything shown so far, one box a line.
    QString Record() const;
    // Reports the steps that were never used, once.
    void Finish();

    // The seam.
    TModalResult ShowModal(TForm& form) override;
    void ShowMessage(const QString& text) override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                            std::optional<TMsgDlgBtn> defaultButton) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool FontDialog(QFont& font) override;
    std::optional<FileDialogAnswer> FileDialog(const FileDialogRequest& request) override;
    void ShowError(const QString& message) override;

private:
    struct Step {
        BoxKind kind = BoxKind::Message;
        std::optional<QString> text;
        std::optional<TMsgDlgType> type;
        std::optional<TMsgDlgButtons> buttons;
        TModalResult result = mrNone;
        std::optional<QString> answer;
        std::optional<QFont> font;
        int filterIndex = 0;
        FormAction act;
    };

    static Step MakeStep(BoxKind kind, const std::optional<QString>& text);
    Script& Add(Step step);
    Script& AddModal(const std::optional<QString>& form, FormAction act);
    // The next step when it fits the box just recorded; a failure else.
    Step Take(BoxKind kind, const std::function<bool(const Step&)>& fits, bool mayThrow = true);
    void Fail(const QString& failure);

    std::deque<Step> steps_;
    std::vector<ShownBox> shown_;
    std::vector<QString> failures_;
    Reporter reporter_;
    Interaction* previous_ = nullptr;
    bool finished_ = false;
};

}  // namespace vcl
