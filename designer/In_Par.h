// TF_In_Par, the parameter prompt "В запросе обнаружены следующие
// параметры": one row for every parameter the statement generated last
// uses, with its type and its default value to keep or change.
#pragma once

#include <optional>

#include "ui_In_Par.h"
#include "vcl/Form.h"
#include "workspace/ParamBinding.h"

class TForm1;

namespace designer {
// The main window's prompt for a run: the rows on OK, the prompt gone
// again whatever the answer.
std::optional<workspace::PromptRows> AskParamValues(TForm1& form);
}  // namespace designer

class TF_In_Par : public TForm, public Ui::F_In_Par {
    Q_OBJECT
public:
    explicit TF_In_Par(TForm1* owner);

    // The rows as the user left them, read from the row controls
    // ("ED", "LB1" and "LB3" followed by the row number, on ScrollBox1).
    workspace::PromptRows Rows() const;

    // A row's builder button: the expression builder, with only typing and
    // the date tools, makes the row's value.
    void NewBut(TComponent* sender);

protected:
    void FormCreate() override;

private:
    // The row's controls on ScrollBox1 at the row's base line.
    void AddRow(int row, const QString& name, const QString& type, const QString& defaultValue,
                const QString& subgroup);

    TForm1& main_;
    std::vector<QString> names_;  // by row
};
