// TTableForm, "Отбор таблиц для выборки": the tables of an alias, the ones
// chosen for a new query (at most five, in the order chosen) and a preview
// of the table under the cursor. The dialog holds its own connection to the
// alias while it is open; the login given for it is handed to the caller.
#pragma once

#include <memory>

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Table.h"
#include "ui_TableForm.h"
#include "vcl/Form.h"

class TTableForm : public TForm, public Ui::TableForm {
    Q_OBJECT
public:
    // Lists Alias's tables at once, connecting through Login when the alias
    // asks for one. An empty alias lists nothing.
    TTableForm(TComponent* owner, QString alias, TDatabase::TLoginEvent login);
    ~TTableForm() override;

    // The most tables a query takes: the main window has five table slots.
    static constexpr int kMaxTables = 5;

    // "USER NAME" and "PASSWORD" the connection was made with, kept by OK.
    const TStringList& Login() const { return login_; }

    void IncludeBtnClick(TComponent* sender);
    void IncAllBtnClick(TComponent* sender);
    void ExcludeBtnClick(TComponent* sender);
    void ExcAllBtnClick(TComponent* sender);
    void OKBtnClick(TComponent* sender);
    void CancelBtnClick(TComponent* sender);
    void PageControl1Change(TComponent* sender);
    void SrcListClick(TComponent* sender);

    // Focuses List and selects the item at Index, kept within the list;
    // then SetButtons.
    void SetItem(TListBox& list, int index);
    void SetButtons();

    // The preview's own table, not one of the main window's.
    std::unique_ptr<TTable> Table1;

protected:
    void FormCreate() override;

private:
    void TooMany();
    // Gives up the connection (a connection of the session's own stays).
    void ReleaseConnection();

    QString alias_;
    TDatabase::TLoginEvent loginEvent_;
    std::unique_ptr<TDatabase> ownConnection_;
    TDatabase* connection_ = nullptr;
    TStringList login_;
    std::unique_ptr<TDataSource> DataSource1;
};
