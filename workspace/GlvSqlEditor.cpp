// The SQL editor's popup menu: editing, saving and loading the text as a
// file, running it, and the history of earlier texts the user steps through.
#include <algorithm>
#include <memory>

#include "vcl/Clipbrd.h"
#include "vcl/Dialogs.h"
#include "workspace/EditorFile.h"
#include "workspace/Glv.h"

namespace {

// These values are stored in the Tag of the menu items. They start at 1 so that 0, used for a
// missing sender, matches no command.
enum EditorCommand {
    kUndo = 1,
    kCut,
    kCopy,
    kPaste,
    kSelectAll,
    kSaveAs,
    kLoad,
    kRun,
    kPriorSQL,
    kNextSQL,
};

// The object of a history entry: a copy of the editor's lines.
struct SavedText : TObject {
    explicit SavedText(QStringList lines) : lines(std::move(lines)) {}
    QStringList lines;
};

// The cast is unchecked: it holds because PushSQLHistory stores SavedText objects. The index must
// be in range, and the reference is good only while the entry stays in the history.
const QStringList& Entry(const TObjectStrings& history, int index) {
    return static_cast<const SavedText*>(history.Objects(index))->lines;
}

}  // namespace

// All ten items share one handler, which tells them apart by Tag. A new command needs an enum
// value, a row in this table and a case in PopupSQLMenuClick.
void TForm1::BindSqlEditor() {
    const std::pair<TMenuItem*, EditorCommand> tags[] = {
        {Undo1, kUndo},
        {Cut1, kCut},
        {Copy1, kCopy},
        {Paste1, kPaste},
        {SelectAll1, kSelectAll},
        {Saveas1, kSaveAs},
        {Load1, kLoad},
        {Runquery1, kRun},
        {PriorSQLItem, kPriorSQL},
        {NextSQLItem, kNextSQL},
    };
    for (const auto& [item, tag] : tags) {
        item->SetTag(tag);
        item->OnClick = [this](TComponent* sender) { PopupSQLMenuClick(sender); };
    }
    PopupSQLMenu->OnPopup = [this](TComponent* sender) { PopupSQLMenuPopup(sender); };

    SaveDialog1->Title = QStringLiteral("Сохранение запросов");
    SaveDialog1->Filter = QStringLiteral("SQL файлы (*.sql)|*.sql|Все файлы (*.*)|*.*");
    SaveDialog1->DefaultExt = QStringLiteral("sql");
    SaveDialog1->FileName = QStringLiteral("*.sql");
    // The dialog itself asks before an existing file is replaced, so SaveEditorText does not ask
    // again.
    SaveDialog1->Options = {ofOverwritePrompt, ofPathMustExist};
    OpenDialog1->Title = QStringLiteral("Загрузка запросов");
    OpenDialog1->Filter =
        QStringLiteral("SQL запросы (*.sql)|*.sql|QBE запросы (*.qbe)|*.qbe|Все файлы (*.*)|*.*");
    OpenDialog1->DefaultExt = QStringLiteral("sql");
    OpenDialog1->FileName = QStringLiteral("*.sql");
    OpenDialog1->Options = {ofFileMustExist};
    UpdateSQLHistoryItems();
}

// Runs just before the menu appears, so the items match the selection, clipboard and undo state of
// that moment. Running is refused while a query is still at work.
void TForm1::PopupSQLMenuPopup(TComponent*) {
    const bool hasLines = Memo1->Lines().Count() > 0;
    Undo1->SetEnabled(Memo1->CanUndo());
    Cut1->SetEnabled(Memo1->SelLength() > 0);
    Copy1->SetEnabled(Memo1->SelLength() > 0);
    Paste1->SetEnabled(vcl::ClipboardHasText());
    SelectAll1->SetEnabled(hasLines);
    Saveas1->SetEnabled(hasLines);
    Runquery1->SetEnabled(hasLines && !QueryRunning);
    UpdateSQLHistoryItems();
}

void TForm1::PopupSQLMenuClick(TComponent* sender) {
    switch (sender ? sender->Tag() : 0) {
        case kUndo:
            if (Memo1->CanUndo()) Memo1->Undo();
            break;
        case kCut:
            Memo1->CutToClipboard();
            break;
        case kCopy:
            Memo1->CopyToClipboard();
            break;
        case kPaste:
            Memo1->PasteFromClipboard();
            break;
        case kSelectAll:
            Memo1->SelectAll();
            break;
        case kSaveAs:
            SaveEditorText();
            break;
        case kLoad:
            if (!OpenDialog1->Execute()) break;
            // Read whole before anything changes, so a failed load pushes nothing.
            Memo1->SetText(workspace::ReadEditorFile(OpenDialog1->FileName).join(u'\n'));
            // PushSQLHistory skips text that is not marked as modified, so without this mark the
            // loaded file would not enter the history.
            Memo1->SetModified(true);
            PushSQLHistory();
            break;
        case kRun:
            RunBtnClick(sender);
            break;
        case kPriorSQL:
            // NavigateSQLClick reads the direction from the item it is given, so the item is
            // passed and not the sender.
            NavigateSQLClick(PriorSQLItem);
            break;
        case kNextSQL:
            NavigateSQLClick(NextSQLItem);
            break;
        default:
            break;
    }
}

// Windows-1251 is the normal encoding. UTF-8 is used only when some character does not fit and the
// user agrees; cancelling either dialog writes nothing.
void TForm1::SaveEditorText() {
    if (!SaveDialog1->Execute()) return;
    const QStringList lines = Memo1->Lines().ToStringList();
    bool utf8 = false;
    if (!workspace::FitsEditorCodePage(lines)) {
        switch (MessageDlg(QStringLiteral("В тексте есть символы, которых нет в кодировке "
                                          "Windows-1251. Записать файл в UTF-8, чтобы они "
                                          "сохранились? (Нет - записать в Windows-1251, эти "
                                          "символы станут знаками \"?\".)"),
                           mtWarning, {mbYes, mbNo, mbCancel})) {
            case mrYes:
                utf8 = true;
                break;
            case mrNo:
                break;
            default:
                return;
        }
    }
    workspace::WriteEditorFile(SaveDialog1->FileName, lines, utf8);
}

// Stores the text only when it was edited and is not empty. At the limit the oldest entries go
// first: with a limit of 3 and entries 0 to 2, entry 0 is deleted and the new text gets index 2.
void TForm1::PushSQLHistory() {
    if (Memo1->Modified() && Memo1->Lines().Count() > 0) {
        while (SQLHistory->Count() >= SQLHistoryMax) SQLHistory->Delete(0);
        auto copy = std::make_unique<SavedText>(Memo1->Lines().ToStringList());
        SQLHistoryIndex = SQLHistory->AddObject(QString(), copy.release());
        // Keeps a second call from storing the same text twice.
        Memo1->SetModified(false);
    }
    UpdateSQLHistoryItems();
}

// SQLHistoryIndex is the entry on show, or -1 when the editor holds a text of its own. Edited text
// is stored before the step replaces it, so moving through the history does not lose it.
void TForm1::NavigateSQLClick(TMenuItem* item) {
    if (SQLHistory->Count() == 0) return;
    const bool prior = item == PriorSQLItem;
    // The step goes from At over the entries up to Last.
    int at = SQLHistoryIndex;
    int last = SQLHistory->Count() - 1;
    if (at == -1) {
        PushSQLHistory();  // the editor's own text, when it was edited
        last = SQLHistory->Count() - 1;
        at = prior ? last + 1 : SQLHistoryIndex;
    } else if (Memo1->Modified() && Memo1->Lines().Count() > 0) {
        // An entry the user edited: the edit is kept as the newest entry and
        // the step goes on from the entry it was made in, over the others.
        const int before = SQLHistory->Count();
        PushSQLHistory();
        // With entry 1 of 3 edited and room left, the count grows to 4 and at stays 1. With the
        // history full at 3, the oldest goes, the count stays 3 and at becomes 0, the new place of
        // the same entry.
        at -= before + 1 - SQLHistory->Count();  // the oldest may have gone
        // Leaves out the edit just stored, so Next from the last older entry leads to an empty
        // editor and not to that edit.
        last = SQLHistory->Count() - 2;
    }
    const int target = prior ? std::max(at - 1, 0) : at + 1;
    // A step beyond the last entry leaves the history: the editor is emptied and the index returns
    // to -1. Prior stops at entry 0 instead.
    if (!prior && target > last) {
        SQLHistoryIndex = -1;
        Memo1->Clear();
    } else {
        SQLHistoryIndex = target;
        Memo1->SetText(Entry(*SQLHistory, target).join(u'\n'));
    }
    // Text put in by a step is no edit; otherwise the next step would store it as a new entry.
    Memo1->SetModified(false);
    UpdateSQLHistoryItems();
}

// Index 0 is the oldest entry and has nothing before it, while from -1 Prior enters the history.
// The history may still be null here, which turns Prior off.
void TForm1::UpdateSQLHistoryItems() {
    const bool any = SQLHistory && SQLHistory->Count() > 0;
    PriorSQLItem->SetEnabled(any && (SQLHistoryIndex > 0 || SQLHistoryIndex == -1));
    NextSQLItem->SetEnabled(SQLHistoryIndex != -1);
}
