// The bundled example query with parameters, run on the demo tables as a
// user runs it: the prompt shows the stored defaults, OK fills the grid
// with the matching orders, and a value that is no number stops the run.
#include "DesignerFixture.h"
#include "designer/In_Par.h"
#include "vcl/StdCtrls.h"
#include "workspace/RunFixture.h"

namespace designertest {
namespace {

class ParamsExample : public runtest::RunTest {
protected:
    ParamsExample() {
        designer::BindCommands(*form);
        form->OpenWorkFile(QStringLiteral(QG_EXAMPLES "/params.qdf"));
        form->LastBtnClick(form.get());
        LeaveEditor();
    }
    // The prompt's rows as name, type and value; the user then types Values.
    void Answer(QStringList* shown, const QStringList& values = {}) {
        script.Modal<TF_In_Par>([shown, values](TF_In_Par& p) {
            for (const workspace::PromptRow& row : p.Rows())
                *shown << row.name + u'|' + row.typeName + u'|' + row.value + u'|' + row.subgroup;
            for (int i = 0; i < values.size(); ++i)
                dynamic_cast<TEdit*>(p.ScrollBox1->FindComponent(QStringLiteral("ED%1").arg(i)))
                    ->SetText(values[i]);
            p.OKBtn->Click();
        });
    }
    QStringList Rows() const {
        QStringList rows;
        if (!form->Query1->Active()) return rows;
        for (form->Query1->First(); !form->Query1->Eof(); form->Query1->Next())
            rows << form->Query1->FieldByName(QStringLiteral("OrderNo")).AsString() + u' ' +
                        form->Query1->FieldByName(QStringLiteral("City")).AsString();
        return rows;
    }
};

TEST_F(ParamsExample, RunsWithTheDefaultsThenWithTypedValues) {
    QStringList shown;
    Answer(&shown);
    Run();
    EXPECT_EQ(shown,
              QStringList({"Город|Строка|М|1", "НачНомер|Целое число (-+ 2147483647)|100|"}));
    EXPECT_EQ(Rows(), QStringList({"100 Москва", "102 Москва"}));
    EXPECT_EQ(form->DataSource1->DataSet(), form->Query1.get());

    shown.clear();
    Answer(&shown, {QStringLiteral("Мо"), QStringLiteral("101")});
    Run();
    EXPECT_EQ(Rows(), QStringList({"102 Москва"}));
}

TEST_F(ParamsExample, AValueThatIsNoNumberShowsTheErrorAndLeavesTheGridEmpty) {
    QStringList shown;
    Answer(&shown, {QStringLiteral("М"), QStringLiteral("сотый")});
    script.Error(QStringLiteral("'сотый' is not a valid integer value"));
    Run();
    EXPECT_EQ(form->DataSource1->DataSet(), nullptr);
    EXPECT_FALSE(form->Query1->Active());
}

}  // namespace
}  // namespace designertest
