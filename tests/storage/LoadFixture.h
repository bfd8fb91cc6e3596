// What the load dialog's tests share: the storage windows bound to the main
// window, folders of files to browse, and the user's clicks in the
// dialog's lists.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

#include "platform/rtl/TestFiles.h"
#include "rtl/IniFile.h"
#include "rtl/Paths.h"
#include "storage/Load.h"
#include "storage/StorageCommands.h"
#include "workspace/RunFixture.h"

namespace loadtest {

// The texts of a list's items.
inline QStringList Texts(const TListBox& list) {
    return list.Items().ToStringList();
}

// The user clicks the item with that text, as shown (file lists show
// names in lower case); the dialog is put on screen for the click.
template <class Dialog>
void ClickItem(Dialog& dialog, TListBox& list, const QString& text) {
    if (!dialog.isVisible()) dialog.show();
    const int row = list.Items().IndexOf(text);
    ASSERT_GE(row, 0) << text.toStdString() << " is not in "
                      << Texts(list).join(u' ').toStdString();
    list.scrollToItem(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(row)).center());
    ASSERT_EQ(list.ItemIndex(), row);
}

// A folder of files with these names, empty.
class Folder : public TempFolder {
public:
    explicit Folder(const QStringList& names) {
        for (const QString& name : names) WriteBytes(name, {});
    }
};

// The current folder as it was before the test.
class CurrentFolderGuard {
public:
    ~CurrentFolderGuard() { SetCurrentDir(folder_); }

private:
    QString folder_ = GetCurrentDir();
};

// One key of a query file: section, key, value.
struct Key {
    const char* section;
    const char* key;
    const char* value;
};

// The main window with the storage windows bound, on the engine's own
// DEMO tables, with a folder of saved query files.
class LoadOnDemo : public runtest::RunTest {
protected:
    LoadOnDemo() { storage::BindCommands(*form); }

    // A query file of these keys in the queries folder; its full path.
    QString WriteQuery(const QString& name, const std::vector<Key>& keys) const {
        TIniFile file(queries.PathOf(name));
        for (const Key& k : keys)
            file.WriteString(QString::fromUtf8(k.section), QString::fromUtf8(k.key),
                             QString::fromUtf8(k.value));
        return queries.PathOf(name);
    }
    // The load command: the dialog shows the folder, the user clicks the
    // file (none when empty) and then the button, Expect queuing the boxes
    // the click brings; Then looks at the dialog before it closes (a full
    // load leaves it open: "Выход" then).
    void Load(const QString& folder, const QString& file, TBitBtn* Ui::F_LoadQ::*button,
              const std::function<void()>& expect = {},
              const std::function<void(TF_LoadQ&)>& then = {}) {
        script.Modal<TF_LoadQ>([=](TF_LoadQ& d) {
            d.DirectoryListBox1->SetDirectory(folder);
            if (!file.isEmpty()) ClickItem(d, *d.FileListBox1, file);
            if (expect) expect();
            (d.*button)->Click();
            if (then) then(d);
            if (d.ModalResult() == mrNone) d.BitBtn2->Click();
        });
        form->LoadQBtn->Click();
    }

    TempFolder queries;
};

}  // namespace loadtest
