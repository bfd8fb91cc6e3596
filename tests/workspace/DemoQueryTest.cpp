// The bundled example query on the program's own DEMO alias: the engine's
// first start writes the alias over a copy of the demo tables, the query
// reloads with its tables open, and its stored statement runs.
#include <gtest/gtest.h>

#include "db/Session.h"
#include "platform/rtl/TestFiles.h"
#include "vcl/testing/TestScript.h"
#include "workspace/Glv.h"

namespace {

TEST(DemoQuery, ReloadsOnTheDemoAliasAndItsStatementRuns) {
    TempFolder windir;
    const EnvGuard guard("QUERYGEN_WINDIR");
    qputenv("QUERYGEN_WINDIR", windir.Path().toLocal8Bit());
    Session().SetAliasProvider(nullptr);  // the engine's catalogue in this Windows directory
    vcl::testing::TestScript script;
    {
        const auto form =
            MakeComponent<TForm1>(nullptr, QStringList{QStringLiteral(QG_EXAMPLES "/demo.qdf")});
        EXPECT_EQ(form->Label5->Caption(), QStringLiteral("Полная загрузка"));
        EXPECT_EQ(form->RxLabel2->Caption(), QStringLiteral("DEMO"));
        ASSERT_TRUE(form->Table1->Active());
        ASSERT_TRUE(form->Table2->Active());
        EXPECT_GT(form->Table1->RecordCount(), 0);

        form->Query1->SQL().SetText(form->Memo1->Text());
        form->Query1->Open();
        EXPECT_GT(form->Query1->RecordCount(), 0);
        EXPECT_NE(form->Query1->FindField(QStringLiteral("PartNo")), nullptr);
        form->Query1->Close();
    }
    script.Finish();
    Session().DropConnections();
}

}  // namespace
