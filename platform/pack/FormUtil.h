// Showing forms by class: a dialog made, shown modally and freed; a
// window found again when it exists, else made, and shown.
#pragma once

#include "vcl/Application.h"
#include "vcl/Form.h"

namespace pack {

// Creates a form of class T owned by the application, shows it modally
// and frees it, also when the run raised. The modal result.
template <class T>
TModalResult ShowDialog() {
    const ComponentPtr<T> form(NewComponent<T>(*Application, Application));
    return form->ShowModal();
}

// The application's form of class T shown again (restored when minimised),
// or a new one owned by the application and shown.
template <class T>
T* FindShowForm() {
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto* existing = dynamic_cast<T*>(Application->Components(i))) {
            if (existing->WindowState() == wsMinimized) existing->SetWindowState(wsNormal);
            existing->Show();
            return existing;
        }
    T* created = NewComponent<T>(*Application, Application);
    created->Show();
    return created;
}

}  // namespace pack
