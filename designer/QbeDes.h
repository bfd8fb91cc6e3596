// TFQbeDes, "Собственно построитель запроса.": the query designer. Page 0
// holds the calculated fields, every table instance (clone) has a page of
// its own with one field row per field and the general condition row, and
// each page has its condition groups as tabs. Only the visible group of
// the visible page lives in the controls; the others live in the working
// file. The pages and rows are built at run time, named by a prefix and a
// number and found again by name within their owner.
//
// The member functions are spread by concern: QbeDes.cpp (the window and
// its opening), QbeDesRows.cpp (pages and rows), QbeDesGroups.cpp (saving
// and loading groups, new and removed groups and clones), QbeDesRun.cpp
// (the run).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "designer/GenerateError.h"
#include "designer/GeneratorInput.h"
#include "ui_QbeDes.h"
#include "vcl/Form.h"

class TForm1;
class TBevel;
class TEdit;
class TMenuItem;
class TPopupMenu;
class TScrollBox;
class TTabControl;
class TTabSheet;
class TTable;

class TFQbeDes : public TForm, public Ui::FQbeDes {
    Q_OBJECT
public:
    TFQbeDes(TComponent* owner, TForm1& main);

    // The expression builder of a row's builder button: called with the
    // row's text and the caption of its label, it answers the row's new
    // text, or nothing when the row stays as it was. Unset, the builder
    // buttons do nothing.
    std::function<std::optional<QString>(const QString& text, const QString& rowCaption)>
        BuildExpression;

    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* N1 = nullptr;  // "Заменить на .."
    TMenuItem* N2 = nullptr;  // "Убрать замену"

    // ---- state of one window
    bool SaveAllowed = false;
    // The parameter library: "Par" + i + "=" + record, one per parameter.
    QStringList DeclaredParams;
    // What the last run used and showed.
    QStringList UsedParams;
    QStringList ChosenColumns;
    void ChangaMojno() { SaveAllowed = true; }
    void TabControl1Change(TComponent*) {}

    // ---- the opening: page 0 with R calculated-field rows, then a page
    // for every clone with groups, the last one shown
    void BuildPages();

    // ---- pages and rows
    // The page of number k ("MPage" + k), or null.
    TTabSheet* PageNumbered(int k) const;
    // The k of "MPage" + k.
    static int PageNumber(const TTabSheet& page);
    static TTabControl* GroupTabs(const TTabSheet& page);
    static TScrollBox* RowBox(const TTabSheet& page);
    // Builds a clone page of table slot Table (1 to 5) with Groups tabs.
    TTabSheet* AddClonePage(int k, const QString& clone, int table, int groups);
    // The table component behind a clone page, or null.
    TTable* TableOf(const TTabSheet& page) const;
    // Field rows and the general row of a clone page: its row count.
    static int RowCount(const TScrollBox& box);

    void CalcAnyVal(TComponent* combo);
    void UpdateValueControls(TComponent* combo);
    void NewBut(TComponent* button);
    void Leng(TComponent* sender);
    void N1Click(TComponent* sender);
    void Collaps(TComponent* sender);
    void PlusCal(TComponent* sender);
    void MinusCal(TComponent* sender);
    void Probel(TComponent* sender, QChar& key);

    // ---- groups and clones
    void MChanging(TComponent* sender, bool& allowChange);
    void MChange(TComponent* sender);
    void SpeedButton2Click(TComponent* sender);  // new group
    void SpeedButton1Click(TComponent* sender);  // delete the last group
    void SpeedButton5Click(TComponent* sender);  // new clone
    void SpeedButton6Click(TComponent* sender);  // remove clone

    // ---- commands
    void SpeedButton4Click(TComponent* sender);   // "Выход"
    void SpeedButton14Click(TComponent* sender);  // the link list
    void SpeedButton3Click(TComponent* sender);   // the run

    // The controls of the visible group of a clone page, as the
    // generator reads them.
    designer::GroupInput ReadGroup(const TTabSheet& page) const;
    // Its replace edits by row.
    std::map<int, QString> ReadReplaceEdits(const TTabSheet& page) const;
    // The calculated-field rows of page 0 as they stand.
    std::vector<designer::CalcFieldInput> ReadCalcRows() const;

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    TTabSheet* NewPage(int k, const QString& caption);
    void AddCalcRow(int n, int y);
    void AddFieldRow(TScrollBox& box, int r, const QString& caption, bool general);
    void SaveVisibleGroup();
    void SaveCalcGroup(int group);
    void LoadCalcGroup(int group);
    void LoadCloneGroup(TTabSheet& page, int group);
    void ShowConnector(int group, const TStrings& entries);
    TScrollBox* CalcBox() const;
    // The page shown now, with its number; null for none.
    TTabSheet* VisiblePage() const;
    // The visible clone page with its table; nulls on page 0.
    std::pair<TTabSheet*, const TTable*> VisibleClone() const;
    int NextPageNumber() const;
    void DropLinksOf(const QString& clone);
    // Shows where a refused run wants the user to look.
    void FocusOn(const std::vector<TTabSheet*>& pages, const designer::GenerateFocus& focus);
    TEdit* ValueEditOf(TComponent* sender) const;

    TForm1& main_;
    // The value edit whose double-click opened the replace menu.
    std::weak_ptr<TComponent*> menuEdit_;
};

namespace designer {

// "Конструктор запроса": builds the designer on the working file and the
// main window's open tables and shows it; a query without tables says so.
void KonsBtnClick(TForm1& main);

// A replace edit is named so, followed by its value edit's name.
inline const QString kChoicePrefix = QStringLiteral("Choise");
// A replace (UPDATE) works on one table instance only.
inline const QString kReplaceOneTableMessage =
    QStringLiteral("Операцию замены можно проводить только с одной таблицей. Пока.");

}  // namespace designer
