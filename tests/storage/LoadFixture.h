// What the load dialog's tests share: the storage windows bound to the main
// window, folders of files to browse, and the user's clicks in the
// dialog's lists.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "platform/rtl/TestFiles.h"
#include "rtl/Paths.h"
#include "storage/Load.h"
#include "storage/StorageCommands.h"

namespace loadtest {

// The texts of a list's items.
inline QStringList Texts(const TListBox& list) {
    return list.Items().ToStringList();
}

// The user clicks the item with that text, as shown (file lists show
// names in lower case); the dialog is put on screen for the click.
inline void ClickItem(TF_LoadQ& dialog, TListBox& list, const QString& text) {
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

}  // namespace loadtest
