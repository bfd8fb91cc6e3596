// The designer on a loaded query over DEMO: the working file written with
// the tables and clones a test needs, the main window reloaded from it, and
// "Конструктор запроса" opened with the user's work on the window.
#pragma once

#include <functional>
#include <vector>

#include "DemoQueryFile.h"
#include "designer/DesignerCommands.h"
#include "designer/QbeDes.h"
#include "rtl/StringList.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ListControls.h"
#include "vcl/StdCtrls.h"
#include "workspace/MainWindowFixture.h"

namespace designertest {

// A table of the query: its clones with their group counts.
struct QueryTable {
    QString name;
    std::vector<std::pair<QString, int>> clones;
};

class QbeDesTest : public mainwin::MainWindowTest {
protected:
    QbeDesTest() {
        // One field of every kind the value controls tell apart.
        demo->add(QStringLiteral("kinds.db"),
                  {{QStringLiteral("Name"), ftString, 20},
                   {QStringLiteral("Num"), ftInteger, 0},
                   {QStringLiteral("Text"), ftMemo, 0},
                   {QStringLiteral("Day"), ftDate, 0},
                   {QStringLiteral("Pic"), ftBlob, 0}},
                  {});
    }

    // The query with these tables loaded; Edit writes more of the file first.
    TForm1& Load(const std::vector<QueryTable>& tables,
                 const std::function<void(TIniFile&)>& edit = {}) {
        {
            const auto work = WorkFileOnDisk();
            std::vector<DemoTable> demoTables;
            for (const QueryTable& t : tables) {
                demoTables.push_back({t.name, {}});
                for (const auto& [clone, groups] : t.clones) {
                    demoTables.back().clones << clone;
                    work->WriteInteger(QStringLiteral("CountCond"), clone, groups);
                }
            }
            WriteDemoTables(*work, demoTables);
            if (edit) edit(*work);
        }
        TForm1& f = Start();
        designer::BindCommands(f);
        f.LastBtn->Click();
        if (!tables.empty()) {
            EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Полная загрузка"));
        }
        return f;
    }
    TForm1& LoadOrders(int groups = 1) {
        return Load({{QStringLiteral("orders.db"), {{QStringLiteral("orders_db_1"), groups}}}});
    }
    TForm1& LoadOrdersItems() {
        return Load({{QStringLiteral("orders.db"), {{QStringLiteral("orders_db_1"), 1}}},
                     {QStringLiteral("items.db"), {{QStringLiteral("items_db_1"), 1}}}});
    }

    // "Конструктор запроса" with the user's work; Act must close the window.
    void Design(const std::function<void(TFQbeDes&)>& act) {
        script.Modal<TFQbeDes>(act);
        form->KonsBtn->Click();
    }
    // Opens the designer and closes it with "Выход" after Act.
    void Look(const std::function<void(TFQbeDes&)>& act) {
        Design([&](TFQbeDes& d) {
            act(d);
            d.SpeedButton4->Click();
        });
    }

    // The user clicks the tab of page k.
    static void Show(TFQbeDes& d, int page) {
        d.PageControl1->SelectTab(d.PageNumbered(page)->PageIndex());
        EXPECT_EQ(d.PageControl1->ActivePage(), d.PageNumbered(page));
    }
    static TScrollBox& Box(const TFQbeDes& d, int page) {
        TTabSheet* sheet = d.PageNumbered(page);
        EXPECT_NE(sheet, nullptr) << "no page " << page;
        return *TFQbeDes::RowBox(*sheet);
    }
    template <class T>
    static T& At(const TComponent& owner, const QString& name) {
        auto* found = dynamic_cast<T*>(owner.FindComponent(name));
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    template <class T>
    static T& At(const TComponent& owner, const char* prefix, int n) {
        return At<T>(owner, QString::fromLatin1(prefix) + QString::number(n));
    }
    // A field row as the user sets it: the operator chosen, the value typed.
    static void Set(TFQbeDes& d, int page, int row, int op, const QString& value = {}) {
        auto& combo = At<TComboBox>(Box(d, page), "CB", row);
        combo.SetItemIndex(op);
        d.CalcAnyVal(&combo);
        At<TEdit>(Box(d, page), "ED", row).SetText(value);
    }
    static void Tick(TFQbeDes& d, int page, int row) {
        At<TCheckBox>(Box(d, page), "CH", row).SetChecked(true);
    }
    static QStringList Section(const QString& name) {
        TStringList lines;
        WorkFileOnDisk()->ReadSectionValues(name, lines);
        return lines.ToStringList();
    }
};

}  // namespace designertest
