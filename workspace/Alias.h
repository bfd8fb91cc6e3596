// TAliasForm, "Выбор псевдонима": the aliases of the catalogue to start a
// new query on, or "Без Псевдонимов" for a folder of table files.
#pragma once

#include "ui_Alias.h"
#include "vcl/Form.h"

class TAliasForm : public TForm, public Ui::AliasForm {
    Q_OBJECT
public:
    explicit TAliasForm(TComponent* owner);

    // The alias chosen; empty when none is selected.
    QString Chosen() const;

    void SpeedButton1Click(TComponent* sender);

protected:
    void FormCreate() override;
};
