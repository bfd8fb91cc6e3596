// The main window over the engine's own DEMO alias on real table files: a
// fresh Windows directory whose first start copies the demo tables, the
// current folder set to that copy, and the scripted user.
#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include "db/Session.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Paths.h"
#include "support/QtPrinters.h"
#include "vcl/testing/TestScript.h"
#include "workspace/Glv.h"
#include "workspace/TextHelpers.h"

namespace runtest {

class RunTest : public ::testing::Test {
protected:
    RunTest() {
        qputenv("QUERYGEN_WINDIR", windir.Path().toLocal8Bit());
        Session().SetAliasProvider(nullptr);
        Session().Aliases().start();  // the session of an earlier test is open already
        form = MakeComponent<TForm1>(nullptr);
        form->Show();
        form->Memo1->SetVisible(true);
        form->RunBtn->SetEnabled(true);  // as after typing or loading a query
        demoDir = windir.PathOf(QStringLiteral("demo"));
        SetCurrentDir(demoDir);
    }
    ~RunTest() override {
        SetCurrentDir(startDir);
        form.reset();
        script.Finish();
        Session().DropConnections();
    }

    // The user types the text into the editor, which keeps the focus.
    void Type(const QString& text) const {
        form->Memo1->SetText(text);
        form->Memo1->SetFocus();
    }
    // The user clicks the grid: the editor loses the focus.
    void LeaveEditor() const { form->DBGrid1->SetFocus(); }
    void Run() const { form->RunBtn->Click(); }
    // The user runs Statement typed in the editor and clicks the grid of
    // its result.
    void Show(const QString& statement) const {
        Type(statement);
        Run();
        ASSERT_TRUE(form->Query1->Active());
        LeaveEditor();
    }
    QByteArray FileBytes(const QString& name) const {
        QFile file(demoDir + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList ComboItems() const {
        QStringList items;
        for (int i = 0; i < form->ComboBox1->Items().Count(); ++i)
            items << form->ComboBox1->Items()[i];
        return items;
    }

    const QString startDir = GetCurrentDir();
    TempFolder windir;
    EnvGuard windirGuard{"QUERYGEN_WINDIR"};
    vcl::testing::TestScript script;
    ComponentPtr<TForm1> form;
    QString demoDir;
};

}  // namespace runtest
