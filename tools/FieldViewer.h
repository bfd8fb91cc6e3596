// What the three field viewers (memo text, picture, BLOB bytes) share:
// their data source on the caller's dataset with a navigator that only
// walks the records, the caption, and the one modal run that frees the
// dialog whatever happens.
#pragma once

#include <QString>

#include "db/DataSource.h"
#include "db/controls/DBNavigator.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"

namespace tools::viewers {

// The word of the dialog followed by "Field: <name>".
QString Caption(const QString& word, const QString& fieldName);
// First, prior, next and last, on the dialog's data source.
void SetUpNavigator(TDBNavigator& navigator, TDataSource& source);
// The field can take a value the user gives it.
bool CanWrite(const TField* field);

// The open dialog ("OpenDialog": the file must exist) and the save dialog
// ("SaveDialog": asks before overwriting and before creating) of a viewer.
struct FileDialogs {
    TOpenDialog* open;
    TSaveDialog* save;
};
FileDialogs MakeFileDialogs(TForm& owner, const QString& openTitle, const QString& saveTitle,
                            const QString& defaultExt, const QString& filter);

// Creates the dialog owned by the application, lets Prepare set it up,
// shows it modally and frees it, also when Prepare or the run raised.
template <class T, class F>
TModalResult RunViewer(F&& prepare) {
    const ComponentPtr<T> dialog(NewComponent<T>(*Application, Application));
    prepare(*dialog);
    return dialog->ShowModal();
}

}  // namespace tools::viewers
