// The seam's bookkeeping: which handler is in force, and the words that
// describe a message box in records.
#include "Interaction.h"

#include "vcl/QtInteraction.h"

namespace vcl {

namespace {
Interaction* installed = nullptr;
}

Interaction& CurrentInteraction() {
    if (installed) return *installed;
    static QtInteraction real;
    return real;
}

Interaction* SetInteraction(Interaction* handler) {
    Interaction* previous = installed;
    installed = handler;
    return previous;
}

TModalResult ResultOf(TMsgDlgBtn button) {
    switch (button) {
        case mbYes:
            return mrYes;
        case mbNo:
            return mrNo;
        case mbOK:
            return mrOk;
        case mbCancel:
            return mrCancel;
        case mbAbort:
            return mrAbort;
        case mbRetry:
            return mrRetry;
        case mbIgnore:
            return mrIgnore;
        case mbAll:
            return mrAll;
        case mbHelp:
            return mrNone;
    }
    return mrNone;
}

QString Describe(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return QStringLiteral("warning");
        case mtError:
            return QStringLiteral("error");
        case mtInformation:
            return QStringLiteral("information");
        case mtConfirmation:
            return QStringLiteral("confirmation");
        case mtCustom:
            return QStringLiteral("custom");
    }
    return {};
}

namespace {

const std::pair<TMsgDlgBtn, const char*> kButtonNames[] = {
    {mbYes, "Yes"},       {mbNo, "No"},       {mbOK, "OK"},
    {mbCancel, "Cancel"}, {mbAbort, "Abort"}, {mbRetry, "Retry"},
    {mbIgnore, "Ignore"}, {mbAll, "All"},     {mbHelp, "Help"}};

}  // namespace

QString DescribeDefault(std::optional<TMsgDlgBtn> button) {
    if (!button) return {};
    for (const auto& [b, name] : kButtonNames)
        if (b == *button) return QStringLiteral("default ") + QString::fromLatin1(name);
    return {};
}

QString Describe(const TMsgDlgButtons& buttons) {
    const auto& names = kButtonNames;
    QStringList parts;
    for (const auto& [button, name] : names)
        if (buttons.Has(button)) parts << QString::fromLatin1(name);
    return parts.join(u'/');
}

}  // namespace vcl
