// The main window's command surface: the toolbar buttons, the main menu and
// the four popup menus, each made from a table of names, captions, hints,
// shortcuts and start states, and the handlers of this window bound to them.
// A command whose window is not there yet is shown in its start state and
// does nothing.
#include <QApplication>
#include <QStyle>

#include "workspace/Glv.h"

namespace {

enum Section { kMain, kBasic, kTools, kHelp };

struct ToolButton {
    TSpeedItem* TForm1::*member;
    const char* name;
    Section section;
    const char* caption;
    const char* status;
    bool enabled;
    QStyle::StandardPixmap glyph;
    int group = 0;
};

// In toolbar order: each section's buttons from left to right.
const ToolButton kToolButtons[] = {
    {&TForm1::SpeedItem1, "SpeedItem1", kMain, "Новый запрос.", "Создать новый запрос.", true,
     QStyle::SP_FileIcon},
    {&TForm1::ExitBtn, "ExitBtn", kMain, "Выход", "Закрыть приложение.", true,
     QStyle::SP_DialogCloseButton},
    {&TForm1::CloseButton, "CloseButton", kMain, "Отключиться", "", true,
     QStyle::SP_DialogDiscardButton},
    {&TForm1::RunBtn, "RunBtn", kBasic, "Выполнить запрос", "Запустить на выполнение SQL или QBE",
     false, QStyle::SP_MediaPlay},
    {&TForm1::CancelBtn, "CancelBtn", kBasic, "Прервать запрос", "", false, QStyle::SP_MediaStop},
    {&TForm1::SortBtn, "SortBtn", kBasic, "Сортировка", "Сортирует результат запроса.", false,
     QStyle::SP_ArrowDown},
    {&TForm1::LastBtn, "LastBtn", kBasic, "Загрузить последний",
     "Загружает данные последнего запроса.", true, QStyle::SP_BrowserReload},
    {&TForm1::LoadQBtn, "LoadQBtn", kBasic, "Загрузить", "Загружает запрос.", true,
     QStyle::SP_DialogOpenButton},
    {&TForm1::SaveQBtn, "SaveQBtn", kBasic, "Сохранить",
     "Сохраняет : результат, запрос, делает импорт.", false, QStyle::SP_DialogSaveButton},
    {&TForm1::SvinBtn, "SvinBtn", kBasic, "Библиотека переменных ( Копилка )", "См. помощь.", false,
     QStyle::SP_DirHomeIcon},
    {&TForm1::LinkBtn, "LinkBtn", kBasic, "Связи", "Настройка связей между таблицами.", false,
     QStyle::SP_CommandLink},
    {&TForm1::KonsBtn, "KonsBtn", kTools, "Конструктор запроса", "Вызов конструктора.", false,
     QStyle::SP_FileDialogDetailedView},
    {&TForm1::OptionsBtn, "OptionsBtn", kTools, "Режимы работы", "Настройка опций", true,
     QStyle::SP_ComputerIcon},
    {&TForm1::SpeedItem5, "SpeedItem5", kTools, "Помощь", "Скромная но всё же.", true,
     QStyle::SP_DialogHelpButton},
    {&TForm1::ViewSql, "ViewSql", kTools, "Режим просмотра SQL", "Настройка", true,
     QStyle::SP_FileDialogContentsView, 1},
    {&TForm1::ViewMemo, "ViewMemo", kTools, "Режим мемо поля", "Настройка", true,
     QStyle::SP_FileDialogInfoView, 1},
    {&TForm1::PrnBtn, "PrnBtn", kHelp, "Печать", "Печать результата запроса.", false,
     QStyle::SP_DriveFDIcon},
};

struct MenuEntry {
    TMenuItem* TForm1::*member;  // null for a separator or an unnamed item
    TMenuItem* TForm1::*parent;  // null for an item of the menu itself
    const char* name;
    const char* caption;
    bool enabled = true;
    bool checked = false;
    Qt::Key shortcut = Qt::Key_unknown;
};

using M = TForm1;
const MenuEntry kMainMenu[] = {
    {&M::N25, nullptr, "N25", "Файл"},
    {&M::N26, &M::N25, "N26", "Создать"},
    {&M::N27, &M::N25, "N27", "Загрузить"},
    {&M::N33, &M::N27, "N33", "Выбрать"},
    {&M::N34, &M::N27, "N34", "Последнюю"},
    {&M::N28, &M::N25, "N28", "Сохранить", false},
    {nullptr, &M::N25, "", "-"},
    {&M::N32, &M::N25, "N32", "Выполнить Запрос"},
    {nullptr, &M::N25, "", "-"},
    {&M::N30, &M::N25, "N30", "Настройка Печати"},
    {&M::N31, &M::N25, "N31", "Печать", false},
    {nullptr, &M::N25, "", "-"},
    {&M::N35Exit, &M::N25, "N35Exit", "Выход"},
    {&M::N12, nullptr, "N12", "Сервис", false},
    {&M::N8, &M::N12, "N8", "Конструктор", false},
    {&M::N17, &M::N12, "N17", "Связи", false},
    {&M::N18, &M::N12, "N18", "Сортировка", false},
    {&M::N19, &M::N12, "N19", "Группировка", false},
    {&M::N22, nullptr, "N22", "Установки", true, true},
    {&M::N16, &M::N22, "N16", "Копилка переменных"},
    {&M::N47, &M::N22, "N47", "Настройки"},
    {&M::TraceSQLItem, &M::N22, "TraceSQLItem", "Трассировка"},
    {&M::SQLMonitorItem, &M::N22, "SQLMonitorItem", "Посмотреть трасс SQL Сервера"},
    {&M::ClearTraceItem, &M::N22, "ClearTraceItem", "Очистить буфер трассировщика"},
    {&M::N21, &M::N22, "N21", "Печатать в отчёте"},
    {&M::N23, &M::N21, "N23", "Дату", true, true},
    {&M::N24, &M::N21, "N24", "Время", true, true},
    {&M::N36, &M::N21, "N36", "Номера страниц", true, true},
    {&M::N37, &M::N21, "N37", "Номера рулонов", true, true},
    {&M::N38, &M::N21, "N38", "Число записей", true, true},
    {&M::QuerySessionMenu, &M::N22, "QuerySessionMenu", "Транзакции", false},
    {&M::QryPasswordItem, &M::QuerySessionMenu, "QryPasswordItem", "Пароль", false},
    {&M::StartTransQueryItem, &M::QuerySessionMenu, "StartTransQueryItem", "Начать Транзакцию",
     false},
    {&M::CommitQueryItem, &M::QuerySessionMenu, "CommitQueryItem", "Внести Изменения", false},
    {&M::RollbackQueryItem, &M::QuerySessionMenu, "RollbackQueryItem", "Отменить Изменения", false},
    {&M::N15Exit, nullptr, "N15Exit", "Выход"},
};

const MenuEntry kResultPopup[] = {
    {&M::N45, nullptr, "N45", "Подравнять по содержимому"},
    {&M::N46, nullptr, "N46", "Подравнять по заголовку"},
    {&M::N1, nullptr, "N1", "Заголовок"},
    {&M::N3, nullptr, "N3", "Выравнивание колонки"},
    {&M::N6, nullptr, "N6", "Выравнивание Заголовка"},
    {&M::N4, nullptr, "N4", "Шрифт Таблицы"},
    {&M::N5, nullptr, "N5", "Шрифт Заголовка"},
    {&M::N2, nullptr, "N2", "Калькуляция в отчёте"},
    {&M::N40, &M::N2, "N40", "Сумма", false},
    {&M::N41, &M::N2, "N41", "Среднее", false},
    {&M::N42, &M::N2, "N42", "Минимальное", false},
    {&M::N43, &M::N2, "N43", "Максимальное", false},
    {&M::N44, &M::N2, "N44", "Количество"},
    {&M::N39, nullptr, "N39", "Разукрасить по полю"},
    {&M::N7, nullptr, "N7", "Формат"},
    {&M::N14, nullptr, "N14", "Включить Мемо просмотр"},
    {nullptr, nullptr, "", "-"},
    {&M::N20, nullptr, "N20", "Удалить записи"},
};

const MenuEntry kDescriptionPopup[] = {
    {&M::N9, nullptr, "N9", "Шрифт"},
    {&M::N10, nullptr, "N10", "Выравнивание"},
};

const MenuEntry kAbortPopup[] = {
    {&M::CancelItem, nullptr, "CancelItem", "Abort query", false},
};

const MenuEntry kEditorPopup[] = {
    {&M::Undo1, nullptr, "Undo1", "&Отмена"},
    {nullptr, nullptr, "", "-"},
    {&M::Cut1, nullptr, "Cut1", "&Вырезать"},
    {&M::Copy1, nullptr, "Copy1", "&Копировать"},
    {&M::Paste1, nullptr, "Paste1", "&Вставить"},
    {nullptr, nullptr, "", "-"},
    {&M::SelectAll1, nullptr, "SelectAll1", "В&ыбрать всё"},
    {nullptr, nullptr, "", "-"},
    {&M::Saveas1, nullptr, "Saveas1", "&Сохранить как...", true, false, Qt::Key_F2},
    {&M::Load1, nullptr, "Load1", "&Загрузить...", true, false, Qt::Key_F3},
    {&M::PriorSQLItem, nullptr, "PriorSQLItem", "Предидущий SQL"},
    {&M::NextSQLItem, nullptr, "NextSQLItem", "Следующий SQL"},
    {&M::Runquery1, nullptr, "Runquery1", "Выполнить SQL", true, false, Qt::Key_F9},
};

template <size_t N>
void FillMenu(TForm1& form, TMenu& menu, const MenuEntry (&entries)[N]) {
    for (const MenuEntry& e : entries) {
        TMenuItem& parent = e.parent ? *(form.*e.parent) : menu.Items();
        TMenuItem* item = parent.AddNew(QString::fromLatin1(e.name), QString::fromUtf8(e.caption));
        item->SetEnabled(e.enabled);
        item->SetChecked(e.checked);
        if (e.shortcut != Qt::Key_unknown) item->SetShortCut(QKeySequence(e.shortcut));
        if (e.member) form.*e.member = item;
    }
}

}  // namespace

void TForm1::CreateCommands() {
    for (const char* caption : {"Главная", "Основные команды", "Инструменты", "Help"})
        SpeedBar->AddSection(QString::fromUtf8(caption));
    for (const ToolButton& b : kToolButtons) {
        auto* item = new TSpeedItem(SpeedBar);  // the bar's Qt child
        item->SetName(QString::fromLatin1(b.name));
        item->SetOwner(this);
        item->SetCaption(QString::fromUtf8(b.caption));
        item->SetHint(QString::fromUtf8(b.caption) + u'|' + QString::fromUtf8(b.status));
        item->SetGlyph(QApplication::style()->standardIcon(b.glyph));
        item->setToolButtonStyle(Qt::ToolButtonIconOnly);
        item->setIconSize(QSize(24, 24));
        item->SetFlat(true);
        item->SetEnabled(b.enabled);
        if (b.group) {
            item->SetGroupIndex(b.group);
            item->SetAllowAllUp(true);
        }
        item->SetSection(*SpeedBar, b.section);
        this->*b.member = item;
    }
    CloseButton->SetVisible(false);

    MainMenu1 = NewComponent<TMainMenu>(*this, this);
    MainMenu1->SetName(QStringLiteral("MainMenu1"));
    FillMenu(*this, *MainMenu1, kMainMenu);
    const auto popup = [this](const char* name) {
        auto* menu = NewComponent<TPopupMenu>(*this, this);
        menu->SetName(QString::fromLatin1(name));
        return menu;
    };
    PopupMenu1 = popup("PopupMenu1");
    FillMenu(*this, *PopupMenu1, kResultPopup);
    PopupMenu2 = popup("PopupMenu2");
    FillMenu(*this, *PopupMenu2, kDescriptionPopup);
    AbortQueryMenu = popup("AbortQueryMenu");
    FillMenu(*this, *AbortQueryMenu, kAbortPopup);
    CancelItem->SetHint(QStringLiteral("Abort currently running query"));
    PopupSQLMenu = popup("PopupSQLMenu");
    FillMenu(*this, *PopupSQLMenu, kEditorPopup);

    QueryAnimation->SetPopupMenu(AbortQueryMenu);
    Memo1->SetPopupMenu(PopupSQLMenu);
    // The result popup is no context menu: only the grid's double click,
    // which checks that there is a result, opens it.
    SetMenu(MainMenu1);

    SpeedItem1->OnClick = [this](TComponent* sender) { SpeedItem1Click(sender); };
    const TNotifyEvent exit = [this](TComponent* sender) { N35ExitClick(sender); };
    ExitBtn->OnClick = exit;
    N35Exit->OnClick = exit;
    N15Exit->OnClick = exit;
    const TNotifyEvent reload = [this](TComponent* sender) { LastBtnClick(sender); };
    LastBtn->OnClick = reload;
    N34->OnClick = reload;
    SpeedItem5->OnClick = [this](TComponent* sender) { SpeedItem5Click(sender); };
    SecretPanel1->OnDblClick = [this](TComponent* sender) { SecretPanel1DblClick(sender); };
    ViewSql->OnClick = [this](TComponent* sender) { ViewSqlClick(sender); };
    ViewMemo->OnClick = [this](TComponent* sender) { ViewMemoClick(sender); };
    DBStatusLabel1->OnDblClick = [this](TComponent* sender) { DBStatusLabel1DblClick(sender); };
    DBStatusLabel2->OnClick = [this](TComponent* sender) { DBStatusLabel2Click(sender); };
    const TNotifyEvent run = [this](TComponent* sender) { RunBtnClick(sender); };
    RunBtn->OnClick = run;
    Runquery1->OnClick = run;
    CancelBtn->OnClick = [this](TComponent* sender) { CancelBtnClick(sender); };
    CancelItem->OnClick = [this](TComponent* sender) { CancelItemClick(sender); };
    StartTransQueryItem->OnClick = [this](TComponent* sender) { StartTransItemClick(sender); };
    CommitQueryItem->OnClick = [this](TComponent* sender) { CommitItemClick(sender); };
    RollbackQueryItem->OnClick = [this](TComponent* sender) { RollbackItemClick(sender); };
    BindGridCommands();
    BindSummaryCommands();
    BindSearchPanel();
    BindSqlEditor();
    BindDescription();
}
