// The field viewers' shared parts.
#include "tools/FieldViewer.h"

#include "db/Field.h"

namespace tools::viewers {

QString Caption(const QString& word, const QString& fieldName) {
    return word + QStringLiteral("Field: %1").arg(fieldName);
}

void SetUpNavigator(TDBNavigator& navigator, TDataSource& source) {
    navigator.SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
    navigator.SetDataSource(&source);
}

bool CanWrite(const TField* field) {
    return field && field->CanModify();
}

FileDialogs MakeFileDialogs(TForm& owner, const QString& openTitle, const QString& saveTitle,
                            const QString& defaultExt, const QString& filter) {
    FileDialogs dialogs{NewComponent<TOpenDialog>(owner, &owner),
                        NewComponent<TSaveDialog>(owner, &owner)};
    dialogs.open->SetName(QStringLiteral("OpenDialog"));
    dialogs.open->Title = openTitle;
    dialogs.open->Options = {ofFileMustExist};
    dialogs.save->SetName(QStringLiteral("SaveDialog"));
    dialogs.save->Title = saveTitle;
    dialogs.save->Options = {ofOverwritePrompt, ofCreatePrompt};
    for (TOpenDialog* dialog : {dialogs.open, static_cast<TOpenDialog*>(dialogs.save)}) {
        dialog->DefaultExt = defaultExt;
        dialog->Filter = filter;
    }
    return dialogs;
}

}  // namespace tools::viewers
