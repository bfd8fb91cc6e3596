// A scripted user for tests.
#include "Script.h"

namespace vcl {

namespace {

QString KindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::Modal:
            return QStringLiteral("modal form");
        case BoxKind::Message:
            return QStringLiteral("message");
        case BoxKind::Dialog:
            return QStringLiteral("dialog");
        case BoxKind::Input:
            return QStringLiteral("input box");
        case BoxKind::Font:
            return QStringLiteral("font dialog");
        case BoxKind::File:
            return QStringLiteral("file dialog");
        case BoxKind::Error:
            return QStringLiteral("error");
    }
    return {};
}

QString Quoted(const std::optional<QString>& text) {
    return text ? u'"' + *text + u'"' : QStringLiteral("(any text)");
}

}  // namespace

QString Describe(const ShownBox& box) {
    QString line = KindName(box.kind);
    if (!box.caption.isEmpty()) line += u' ' + box.caption;
    return line + QStringLiteral(" \"") + box.text + u'"';
}

Script::Script() : previous_(SetInteraction(this)) {}

Script::~Script() {
    Finish();
    SetInteraction(previous_);
}

void Script::Finish() {
    if (finished_) return;
    finished_ = true;
    for (const Step& step : steps_)
        Fail(QStringLiteral("expected %1 %2 was never shown")
                 .arg(KindName(step.kind), Quoted(step.text)));
    steps_.clear();
}

QString Script::Record() const {
    QStringList lines;
    for (const ShownBox& box : shown_) lines << Describe(box);
    return lines.isEmpty() ? QStringLiteral("(nothing)") : lines.join(u'\n');
}

void Script::Fail(const QString& failure) {
    const QString full = failure + QStringLiteral("\nshown so far:\n") + Record();
    failures_.push_back(full);
    if (reporter_) reporter_(full);
}

Script::Step Script::MakeStep(BoxKind kind, const std::optional<QString>& text) {
    Step step;
    step.kind = kind;
    step.text = text;
    return step;
}

Script& Script::Add(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

Script& Script::Message(const std::optional<QString>& text) {
    return Add(MakeStep(BoxKind::Message, text));
}

Script& Script::Dialog(const std::optional<QString>& text, TModalResult answer) {
    Step step = MakeStep(BoxKind::Dialog, text);
    step.result = answer;
    return Add(std::move(step));
}

Script& Script::Dialog(TMsgDlgType type, const TMsgDlgButtons& buttons,
                       const std::optional<QString>& text, TModalResult answer) {
    Step step = MakeStep(BoxKind::Dialog, text);
    step.type = type;
    step.buttons = buttons;
    step.result = answer;
    return Add(std::move(step));
}

Script& Script::Input(const std::optional<QString>& prompt, const std::optional<QString>& answer) {
    Step step = MakeStep(BoxKind::Input, prompt);
    step.answer = answer;
    return Add(std::move(step));
}

Script& Script::AddModal(const std::optional<QString>& form, FormAction act) {
    Step step = MakeStep(BoxKind::Modal, form);
    step.act = std::move(act);
    return Add(std::move(step));
}

Script& Script::Modal(const std::optional<QString>& form, FormAction act) {
    return AddModal(form, std::move(act));
}

Script& Script::Modal(const std::optional<QString>& form, TModalResult result) {
    return AddModal(form, [result](TForm& f) { f.SetModalResult(result); });
}

Script& Script::Font(const std::optional<QFont>& chosen) {
    Step step = MakeStep(BoxKind::Font, std::nullopt);
    step.font = chosen;
    return Add(std::move(step));
}

Script& Script::File(const std::optional<QString>& fileName, int filterIndex) {
    Step step = MakeStep(BoxKind::File, std::nullopt);
    step.answer = fileName;
    step.filterIndex = filterIndex;
    return Add(std::move(step));
}

Script& Script::Error(const std::optional<QString>& text) {
    return Add(MakeStep(BoxKind::Error, text));
}

Script::Step Script::Take(BoxKind kind, const std::function<bool(const Step&)>& fits,
                          bool mayThrow) {
    const QString shown = Describe(shown_.back());
    QString failure;
    if (steps_.empty())
        failure = QStringLiteral("unexpected %1").arg(shown);
    else if (steps_.front().kind != kind || !fits(steps_.front()))
        failure = QStringLiteral("expected %1 %2, but got %3")
                      .arg(KindName(steps_.front().kind), Quoted(steps_.front().text), shown);
    if (failure.isEmpty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        return step;
    }
    // The step stays for the box that was meant, should it still come.
    Fail(failure);
    if (mayThrow) throw EScriptFailure(failure);
    return MakeStep(kind, std::nullopt);
}

namespace {

bool TextFits(const std::optional<QString>& wanted, const QString& text) {
    return !wanted || *wanted == text;
}

}  // namespace

TModalResult Script::ShowModal(TForm& form) {
    shown_.push_back({BoxKind::Modal, form.Name(), form.Caption()});
    const Step step = Take(BoxKind::Modal, [&](const Step& s) {
        return !s.text || *s.text == form.Name() || *s.text == form.Caption() ||
               *s.text == QString::fromLatin1(form.metaObject()->className());
    });
    if (step.act) step.act(form);
    if (form.ModalResult() == mrNone) {
        const QString failure = QStringLiteral("the script left the form %1 open").arg(form.Name());
        Fail(failure);
        throw EScriptFailure(failure);
    }
    if (!form.CloseModal()) {
        const QString failure = QStringLiteral("the form %1 refused to close").arg(form.Name());
        Fail(failure);
        throw EScriptFailure(failure);
    }
    return form.ModalResult();
}

void Script::ShowMessage(const QString& text) {
    shown_.push_back({BoxKind::Message, {}, text});
    Take(BoxKind::Message, [&](const Step& s) { return TextFits(s.text, text); });
}

TModalResult Script::MessageDlg(const QString& text, TMsgDlgType type,
                                const TMsgDlgButtons& buttons,
                                std::optional<TMsgDlgBtn> defaultButton) {
    QString caption = Describe(type) + u' ' + Describe(buttons);
    if (defaultButton) caption += u' ' + DescribeDefault(defaultButton);
    shown_.push_back({BoxKind::Dialog, caption, text});
    const Step step = Take(BoxKind::Dialog, [&](const Step& s) {
        return TextFits(s.text, text) && (!s.type || *s.type == type) &&
               (!s.buttons || *s.buttons == buttons);
    });
    return step.result;
}

bool Script::InputQuery(const QString& caption, const QString& prompt, QString& value) {
    shown_.push_back({BoxKind::Input, caption, prompt, value});
    const Step step = Take(BoxKind::Input, [&](const Step& s) { return TextFits(s.text, prompt); });
    if (!step.answer) return false;
    value = *step.answer;
    return true;
}

bool Script::FontDialog(QFont& font) {
    shown_.push_back({BoxKind::Font, {}, font.family()});
    const Step step = Take(BoxKind::Font, [](const Step&) { return true; });
    if (!step.font) return false;
    font = *step.font;
    return true;
}

std::optional<FileDialogAnswer> Script::FileDialog(const FileDialogRequest& request) {
    shown_.push_back({BoxKind::File, request.save ? QStringLiteral("save") : QStringLiteral("open"),
                      request.title});
    const Step step = Take(BoxKind::File, [](const Step&) { return true; });
    if (!step.answer) return std::nullopt;
    return FileDialogAnswer{*step.answer,
                            step.filterIndex > 0 ? step.filterIndex : request.filterIndex};
}

void Script::ShowError(const QString& message) {
    shown_.push_back({BoxKind::Error, {}, message});
    // Inside the default display: report, never raise.
    Take(
        BoxKind::Error, [&](const Step& s) { return TextFits(s.text, message); }, false);
}

}  // namespace vcl
