// The main window's command surface at start: every toolbar button, menu
// item and popup item with its caption, hint, shortcut, place and state.
#include <QKeySequence>

#include "MainWindowFixture.h"

namespace mainwin {
namespace {

// Compares the main window as it stands after Start with two tables, one row per toolbar button or
// menu item, and then checks single properties of its areas and data components. The rows are
// walked in order, and a counter turns a row's place into the expected position within its section
// or parent, so the order of the rows is part of the test. Strings are UTF-8 literals converted
// for each comparison. A missing component ends its table test at once, while a differing property
// is reported and the walk goes on.
struct ButtonCase {
    const char* name;
    const char* section;
    const char* caption;
    // The second half of the hint, after the bar. It may be empty, as for CancelBtn.
    const char* status;
    bool enabled;
    // Set for the two view switches only; the other rows leave it out and count as plain buttons.
    bool toggle = false;
};

// Section by section, left to right.
const ButtonCase kButtons[] = {
    {"SpeedItem1", "Главная", "Новый запрос.", "Создать новый запрос.", true},
    {"ExitBtn", "Главная", "Выход", "Закрыть приложение.", true},
    {"RunBtn", "Основные команды", "Выполнить запрос", "Запустить на выполнение SQL или QBE",
     false},
    {"CancelBtn", "Основные команды", "Прервать запрос", "", false},
    {"SortBtn", "Основные команды", "Сортировка", "Сортирует результат запроса.", false},
    {"LastBtn", "Основные команды", "Загрузить последний", "Загружает данные последнего запроса.",
     true},
    {"LoadQBtn", "Основные команды", "Загрузить", "Загружает запрос.", true},
    {"SaveQBtn", "Основные команды", "Сохранить", "Сохраняет : результат, запрос, делает импорт.",
     false},
    {"SvinBtn", "Основные команды", "Библиотека переменных ( Копилка )", "См. помощь.", false},
    {"LinkBtn", "Основные команды", "Связи", "Настройка связей между таблицами.", false},
    {"KonsBtn", "Инструменты", "Конструктор запроса", "Вызов конструктора.", false},
    {"OptionsBtn", "Инструменты", "Режимы работы", "Настройка опций", true},
    {"SpeedItem5", "Инструменты", "Помощь", "Скромная но всё же.", true},
    {"ViewSql", "Инструменты", "Режим просмотра SQL", "Настройка", true, true},
    {"ViewMemo", "Инструменты", "Режим мемо поля", "Настройка", true, true},
    {"PrnBtn", "Help", "Печать", "Печать результата запроса.", false},
};

TEST_F(MainWindowTest, ToolbarButtonsStartAsTheCommandTableSays) {
    TForm1& f = Start();
    ASSERT_EQ(f.SpeedBar->SectionCount(), 4);
    // No section has this number, so the first row always counts as the start of a section.
    int lastSection = -1;
    size_t indexInSection = 0;
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.name);
        // The cast gives null both for a missing component and for one of another type, and the
        // check below stops the test before the pointer is used.
        auto* item = dynamic_cast<TSpeedItem*>(f.FindComponent(QString::fromLatin1(c.name)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(f.SpeedBar->SectionCaption(item->Section()), QString::fromUtf8(c.section));
        EXPECT_EQ(item->Caption(), QString::fromUtf8(c.caption));
        // ExitBtn, for example, must have "Выход|Закрыть приложение."; CancelBtn, with no status,
        // ends in the bare bar.
        EXPECT_EQ(item->Hint(), QString::fromUtf8(c.caption) + u'|' + QString::fromUtf8(c.status));
        // The tooltip shows only the part of the hint before the bar.
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(c.caption));
        EXPECT_EQ(item->Enabled(), c.enabled);
        EXPECT_TRUE(item->Visible());
        // Tests the one bit of the focus policy: the Tab key must not stop on a toolbar button.
        EXPECT_FALSE(item->focusPolicy() & Qt::TabFocus);
        // The toggles share group 1, and 0 means no group. AllowAllUp lets a pressed one be
        // released again, so both views may be off, as they are at start.
        EXPECT_EQ(item->GroupIndex(), c.toggle ? 1 : 0);
        if (c.toggle) {
            EXPECT_TRUE(item->AllowAllUp());
            EXPECT_FALSE(item->Down());
        }
        // In the order of the table, within its section.
        if (item->Section() != lastSection) indexInSection = 0;
        lastSection = item->Section();
        const auto items = f.SpeedBar->Items(item->Section());
        // Hidden items are left out before counting, since each row is a visible button and a
        // hidden one in between would shift the positions.
        const auto visible = [&] {
            std::vector<TSpeedItem*> shown;
            for (TSpeedItem* i : items)
                if (i->Visible()) shown.push_back(i);
            return shown;
        }();
        // Guards the subscript below: a row beyond the visible buttons ends the test instead of
        // reading past the vector.
        ASSERT_LT(indexInSection, visible.size());
        // Compares the objects themselves. RunBtn opens its section and must be at 0, CancelBtn
        // follows at 1, and the counter moves on with each row.
        EXPECT_EQ(visible[indexInSection++], item);
    }
    // The caption is set although the button is hidden at start.
    EXPECT_FALSE(f.CloseButton->Visible());
    EXPECT_EQ(f.CloseButton->Caption(), QStringLiteral("Отключиться"));
    EXPECT_FALSE(f.QueryAnimation->Visible());
}

// One expected menu item. Its position is not stored: it follows from how many rows with the same
// parent come before it. The defaults describe an enabled, unchecked item without a shortcut, so
// most rows need only the three strings.
struct ItemCase {
    const char* name;    // empty: an unnamed item (a separator when the caption is "-")
    const char* parent;  // a menu's name for its own items, else the parent item's
    const char* caption;
    bool enabled = true;
    bool checked = false;
    // A Qt key code without modifiers; 0 means that the item must have no shortcut.
    int key = 0;
};

// Every item of each menu in menu order.
const ItemCase kItems[] = {
    {"N25", "MainMenu1", "Файл"},
    {"N26", "N25", "Создать"},
    {"N27", "N25", "Загрузить"},
    {"N33", "N27", "Выбрать"},
    {"N34", "N27", "Последнюю"},
    {"N28", "N25", "Сохранить", false},
    {"", "N25", "-"},
    {"N32", "N25", "Выполнить Запрос"},
    {"", "N25", "-"},
    {"N30", "N25", "Настройка Печати"},
    {"N31", "N25", "Печать", false},
    {"", "N25", "-"},
    {"N35Exit", "N25", "Выход"},
    {"N12", "MainMenu1", "Сервис", false},
    {"N8", "N12", "Конструктор", false},
    {"N17", "N12", "Связи", false},
    {"N18", "N12", "Сортировка", false},
    {"N19", "N12", "Группировка", false},
    {"N22", "MainMenu1", "Установки", true, true},
    {"N16", "N22", "Копилка переменных"},
    {"N47", "N22", "Настройки"},
    {"TraceSQLItem", "N22", "Трассировка"},
    {"SQLMonitorItem", "N22", "Посмотреть трасс SQL Сервера"},
    {"ClearTraceItem", "N22", "Очистить буфер трассировщика"},
    {"N21", "N22", "Печатать в отчёте"},
    {"N23", "N21", "Дату", true, true},
    {"N24", "N21", "Время", true, true},
    {"N36", "N21", "Номера страниц", true, true},
    {"N37", "N21", "Номера рулонов", true, true},
    {"N38", "N21", "Число записей", true, true},
    {"QuerySessionMenu", "N22", "Транзакции", false},
    {"QryPasswordItem", "QuerySessionMenu", "Пароль", false},
    {"StartTransQueryItem", "QuerySessionMenu", "Начать Транзакцию", false},
    {"CommitQueryItem", "QuerySessionMenu", "Внести Изменения", false},
    {"RollbackQueryItem", "QuerySessionMenu", "Отменить Изменения", false},
    {"N15Exit", "MainMenu1", "Выход"},

    {"N45", "PopupMenu1", "Подравнять по содержимому"},
    {"N46", "PopupMenu1", "Подравнять по заголовку"},
    {"N1", "PopupMenu1", "Заголовок"},
    {"N3", "PopupMenu1", "Выравнивание колонки"},
    {"N6", "PopupMenu1", "Выравнивание Заголовка"},
    {"N4", "PopupMenu1", "Шрифт Таблицы"},
    {"N5", "PopupMenu1", "Шрифт Заголовка"},
    {"N2", "PopupMenu1", "Калькуляция в отчёте"},
    {"N40", "N2", "Сумма", false},
    {"N41", "N2", "Среднее", false},
    {"N42", "N2", "Минимальное", false},
    {"N43", "N2", "Максимальное", false},
    {"N44", "N2", "Количество"},
    {"N39", "PopupMenu1", "Разукрасить по полю"},
    {"N7", "PopupMenu1", "Формат"},
    {"N14", "PopupMenu1", "Включить Мемо просмотр"},
    {"", "PopupMenu1", "-"},
    {"N20", "PopupMenu1", "Удалить записи"},

    {"N9", "PopupMenu2", "Шрифт"},
    {"N10", "PopupMenu2", "Выравнивание"},

    {"CancelItem", "AbortQueryMenu", "Abort query", false},

    {"Undo1", "PopupSQLMenu", "&Отмена"},
    {"", "PopupSQLMenu", "-"},
    {"Cut1", "PopupSQLMenu", "&Вырезать"},
    {"Copy1", "PopupSQLMenu", "&Копировать"},
    {"Paste1", "PopupSQLMenu", "&Вставить"},
    {"", "PopupSQLMenu", "-"},
    {"SelectAll1", "PopupSQLMenu", "В&ыбрать всё"},
    {"", "PopupSQLMenu", "-"},
    {"Saveas1", "PopupSQLMenu", "&Сохранить как...", true, false, Qt::Key_F2},
    {"Load1", "PopupSQLMenu", "&Загрузить...", true, false, Qt::Key_F3},
    // The history starts empty, so neither of its steps can be taken.
    {"PriorSQLItem", "PopupSQLMenu", "Предидущий SQL", false},
    {"NextSQLItem", "PopupSQLMenu", "Следующий SQL", false},
    {"Runquery1", "PopupSQLMenu", "Выполнить SQL", true, false, Qt::Key_F9},
};

TEST_F(MainWindowTest, MenuItemsStartAsTheCommandTableSays) {
    TForm1& f = Start();
    // The items each parent has, counted as the table goes.
    std::map<QString, int> seen;
    for (const ItemCase& c : kItems) {
        const QString parentName = QString::fromLatin1(c.parent);
        SCOPED_TRACE((QString::fromLatin1(c.name) + " in " + parentName).toStdString());
        const TComponent* parent = f.FindComponent(parentName);
        ASSERT_NE(parent, nullptr);
        // Null when the parent is a menu and not an item; the next line then takes the menu's root
        // item, so that both kinds are read the same way. If it is still null, the name belongs to
        // neither.
        const TMenuItem* parentItem = dynamic_cast<const TMenuItem*>(parent);
        if (const auto* menu = dynamic_cast<const TMenu*>(parent)) parentItem = &menu->Items();
        ASSERT_NE(parentItem, nullptr);
        // The first use of a name creates its counter at 0, and the increment leaves the number of
        // rows met so far.
        const int index = seen[parentName]++;
        // Must come before Items(index), which needs an existing position.
        ASSERT_LT(index, parentItem->Count());
        const TMenuItem* item = parentItem->Items(index);
        // For a separator this demands an empty name, so a named item cannot take its place
        // unnoticed.
        EXPECT_EQ(item->Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(item->Caption(), QString::fromUtf8(c.caption));
        // This is the item's own state: the rows under the disabled N12 say false for themselves
        // too.
        EXPECT_EQ(item->Enabled(), c.enabled);
        EXPECT_EQ(item->Checked(), c.checked);
        // An empty sequence stands for no shortcut, so an unexpected key on an item is reported as
        // well.
        EXPECT_EQ(item->ShortCut(), c.key ? QKeySequence(c.key) : QKeySequence());
        if (*c.name) {
            // The lookup by name has to give this very item, not another component with the same
            // name. Unnamed items cannot be looked up and are skipped.
            EXPECT_EQ(f.FindComponent(QString::fromLatin1(c.name)), item);
        }
    }
    // Nothing more than the table lists.
    for (const auto& [name, count] : seen) {
        // Every name here passed the checks of the first loop, which would otherwise have ended
        // the test, so the lookup and the casts succeed again.
        const TComponent* parent = f.FindComponent(name);
        const auto* menu = dynamic_cast<const TMenu*>(parent);
        const TMenuItem* parentItem =
            menu ? &menu->Items() : dynamic_cast<const TMenuItem*>(parent);
        // The first loop shows that each row has its item, and this shows the reverse.
        // PopupSQLMenu has 13 rows, separators included, so a fourteenth item would fail here.
        EXPECT_EQ(parentItem->Count(), count) << name.toStdString();
    }
    EXPECT_EQ(f.CancelItem->Hint(), QStringLiteral("Abort currently running query"));
}

TEST_F(MainWindowTest, WindowStartsWithItsCaptionAreasAndDataComponents) {
    TForm1& f = Start();
    EXPECT_EQ(f.Caption(),
              QStringLiteral("Добро пожаловать в генератор запросов SQL от Quarna   версия 5.02"));
    // Start leaves the window maximized, whatever size it has when restored.
    EXPECT_EQ(f.WindowState(), wsMaximized);
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Не загружена"));
    EXPECT_EQ(f.RxLabel2->Caption(), QStringLiteral("Путь не определен"));
    EXPECT_FALSE(f.filind->Visible());
    // The caption is there from the start, so showing the indicator needs no text to be set.
    EXPECT_EQ(f.filind->Caption(), QStringLiteral("Фильтр включен"));
    EXPECT_EQ(f.cbUseFilter->Caption(), QStringLiteral("&Фильтр"));
    // The editor is hidden at start; a test that types into it has to show it first.
    EXPECT_FALSE(f.Memo1->Visible());
    EXPECT_FALSE(f.Memo1->WordWrap());
    EXPECT_FALSE(f.DBMemo1->Visible());
    for (const QWidget* inPanel :
         {static_cast<QWidget*>(f.Memo1), static_cast<QWidget*>(f.DBMemo1)})
        EXPECT_TRUE(f.SecretPanel1->isAncestorOf(inPanel));
    // Grid and navigator share one data source, so the navigator's buttons move the record the
    // grid shows.
    EXPECT_EQ(f.DBGrid1->DataSource(), f.DataSource1.get());
    EXPECT_EQ(f.DBNavigator1->DataSource(), f.DataSource1.get());
    EXPECT_EQ(f.DBStatusLabel1->Style(), lsState);
    EXPECT_EQ(f.DBStatusLabel2->Style(), lsRecordNo);
    // LongHint takes the part after the bar; the short part is not compared.
    EXPECT_EQ(vcl::LongHint(f.Memo2->Hint()),
              QStringLiteral("Внесите сюда описание вашего запроса перед сохранением."));
    EXPECT_TRUE(f.SecretPanel1->Active());
    EXPECT_EQ(f.SecretPanel1->Interval(), 40);
    // Only the presence of some lines is required; their wording is left free.
    EXPECT_GT(f.SecretPanel1->Lines().Count(), 0);
    EXPECT_EQ(f.GetDataSource(), f.DataSource1.get());
    // The SQL query is the one shown at first, not QBEQuery1.
    EXPECT_EQ(f.DataSource1->DataSet(), f.Query1.get());
    // This level lets a query read changes that other transactions have not committed yet.
    EXPECT_EQ(f.Database1->TransIsolation(), tiDirtyRead);
    // With this off the connection may close once no dataset uses it any more.
    EXPECT_FALSE(f.Database1->KeepConnection());
    EXPECT_TRUE(f.QBEQuery1->BlankAsZero());
    // Asks the engine for a result that can be edited, which it grants only where the query allows
    // it.
    EXPECT_TRUE(f.QBEQuery1->RequestLive());
    // Slots count from 1 to 5. The lookup by the lower-case name "table1" must give the same
    // object as slot 1, and so on.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NE(f.TableSlot(i), nullptr);
        EXPECT_EQ(f.FindTable(QStringLiteral("table%1").arg(i)), f.TableSlot(i));
    }
    // A name past the last slot gives null and not some other table.
    EXPECT_EQ(f.FindTable(QStringLiteral("Table6")), nullptr);
    // These components are checked for existence only. EXPECT is used so that one run reports all
    // the missing names.
    for (const char* name :
         {"FormPlacement", "DBProgress", "OpenDialog1",    "SaveDialog1",   "FontDialog1",
          "PopupMenu1",    "PopupMenu2", "AbortQueryMenu", "PopupSQLMenu",  "MainMenu1",
          "GaugePanel",    "DBGauge",    "BoxNam",         "RxLabel3",      "Panel4",
          "ComboBox1",     "ComboBox2",  "Edit1",          "SpeedButton32", "SpeedButton35",
          "SpeedButton36", "Label9",     "Label6",         "Label10"})
        EXPECT_NE(f.FindComponent(QString::fromLatin1(name)), nullptr) << name;
}

}  // namespace
}  // namespace mainwin
