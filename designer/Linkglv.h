// TFLinkGlv, "Установка связей между таблицами": the link list of the
// query, kept in "Links Info" of the working file. Links are added, changed
// and deleted on the window's own copy and written back only by "Готово".
#pragma once

#include <QStringList>
#include <optional>

#include "ui_Linkglv.h"
#include "vcl/Form.h"

class TForm1;

class TFLinkGlv : public TForm, public Ui::FLinkGlv {
    Q_OBJECT
public:
    TFLinkGlv(TComponent* owner, TForm1& main);

    // The link lines in list order.
    QStringList Lines() const { return ListBox1->Items().ToStringList(); }

    void SpeedButton2Click(TComponent* sender);  // new
    void SpeedButton1Click(TComponent* sender);  // change
    void SpeedButton3Click(TComponent* sender);  // delete
    void SpeedButton5Click(TComponent* sender);  // cancel
    void SpeedButton4Click(TComponent* sender);  // done

protected:
    void FormCreate() override;

private:
    TForm1& main_;
};

namespace designer {

// Shows the link list owned by Owner; the final lines when it closed with
// OK ("Links Info" then holds them), nothing otherwise.
std::optional<QStringList> ShowLinks(TForm1& main, TComponent& owner);

}  // namespace designer
