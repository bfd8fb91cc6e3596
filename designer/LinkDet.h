// TFLinkDet, "Связи между полями таблиц": one link picked as an instance
// and a field on each side; fields of different field classes are refused.
#pragma once

#include "ui_LinkDet.h"
#include "vcl/Form.h"
#include "workspace/LinkLines.h"

class TForm1;
class TTable;

class TFLinkDet : public TForm, public Ui::FLinkDet {
    Q_OBJECT
public:
    TFLinkDet(TComponent* owner, TForm1& main);

    // Fills Box with the fields of the table of the instance selected in List.
    void FieldList(TListBox& list, TComboBox& box);
    // Both instances' tables found and the chosen fields of one field class.
    bool Changa2(TListBox& leftList, TListBox& rightList, TComboBox& leftBox, TComboBox& rightBox);
    // Fills both field boxes for the selected instances.
    void ListBox1Click(TComponent* sender);
    // Selects the instance of that name (case ignored); false when absent.
    static bool SelectInstance(TListBox& list, const QString& instance);
    // Selects the field of that name (case ignored); false when absent.
    static bool SelectField(TComboBox& box, const QString& field);

    // The link as the boxes show it.
    LinkParts Chosen() const;

protected:
    void FormCreate() override;

private:
    void SpeedButton1Click(TComponent* sender);
    void SpeedButton2Click(TComponent* sender);
    // The main window's table component of the instance; null when none.
    TTable* TableOf(const QString& instance) const;
    TTable* SelectedTable(const TListBox& list) const;

    TForm1& main_;
};
