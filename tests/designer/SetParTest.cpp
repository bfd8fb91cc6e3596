// The parameter library window: what it loads from and writes to the
// working file, adding, updating and deleting rows, and the texts it
// refuses because the stored record could not hold them.
#include <QTest>

#include "DesignerFixture.h"
#include "designer/SetPar.h"

namespace designertest {
namespace {

// A test seeds the Parameters section or leaves it empty, queues a scripted action for the modal
// window and then clicks the button that opens it, so the lambda runs while the window is up.
// Inside, the helpers drive the edits and buttons and read the grid back; afterwards the stored
// section or the raw file bytes are compared. The stored form is a ParamCount line followed by
// Par0, Par1 and so on, each holding four fields joined by a double backslash. An expected message
// or error has to be queued before the action that raises it.
const QString kSection = QStringLiteral("Parameters");
const QString kNoName =
    QStringLiteral("Дайте мне(параметру) имя человечье, если такая напряженка с фантазией.");
// Grid row 0. Its column order is also the order of the four fields in a stored record.
const QStringList kHeader = {"Имя параметра", "Описание", "Значение по умолчанию", "Тип параметра"};

class LibraryTest : public DesignerTest {
protected:
    LibraryTest() { form->SvinBtn->SetEnabled(true); }  // as with a query loaded

    // Opens the library from its toolbar button; Act works in it as the user.
    void InLibrary(std::function<void(TFSetPar&)> act) {
        // Has to be queued before the click, because the window opens and closes within Click.
        // When InLibrary returns, the outcome of OK or Cancel is already in the file, so an act
        // must end by pressing one of those buttons.
        script.Modal<TFSetPar>(std::move(act));
        form->SvinBtn->Click();
    }
    // Fills all four edits, so an argument left out blanks what an earlier call typed there. The
    // same button adds a new row or updates the one with that name.
    static void Add(TFSetPar& w, const QString& name, const QString& description = {},
                    const QString& defaultValue = {}, const QString& type = {}) {
        w.Edit1->SetText(name);
        w.Edit2->SetText(description);
        w.Edit3->SetText(defaultValue);
        w.ComboBox1->SetText(type);
        w.SpeedButton1->Click();
    }
    // Sends a real mouse press to the cell in column 1, unlike SetRow, which the delete tests use
    // just to move the selection.
    static void ClickRow(TFSetPar& w, int row) {
        w.show();  // the scripted modal run does not lay the window out
        QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                          w.StringGrid1->CellRect(1, row).center());
    }
    // Rows count from the header at 0, so record Par0 is read with row 1.
    static QStringList Row(const TFSetPar& w, int row) {
        QStringList cells;
        for (int col = 0; col < 4; ++col) cells << w.StringGrid1->Cells(col, row);
        return cells;
    }
    // ParamRows counts neither the header nor the empty last row, hence the loop from 1 up to and
    // including it.
    static QStringList Names(const TFSetPar& w) {
        QStringList names;
        for (int row = 1; row <= w.ParamRows(); ++row) names << w.StringGrid1->Cells(0, row);
        return names;
    }
    // Splits each line at its first equals sign, so a value may contain more of them. Writes
    // through the form's own WorkFile object, so a test that replaces that object must do so
    // before calling this.
    void PutLibrary(const QStringList& lines) const {
        TIniFile& file = *form->WorkFile;
        for (const QString& line : lines)
            file.WriteString(kSection, line.section(u'=', 0, 0), line.section(u'=', 1));
    }
};

TEST_F(LibraryTest, OkWithoutParametersLeavesOnlyTheCount) {
    // The escaped literal stands for a record with the name old, a single space as description,
    // and an empty default and type.
    PutLibrary({"ParamCount=1", "Par0=old\\\\ \\\\\\\\"});
    InLibrary([](TFSetPar& w) {
        EXPECT_EQ(Row(w, 0), kHeader);
        EXPECT_FALSE(w.SpeedButton1->Enabled());
        w.StringGrid1->SetRow(1);
        w.SpeedButton3->Click();
        EXPECT_EQ(w.ParamRows(), 0);
        w.Button1->Click();
    });
    // Par0 has to be gone too: OK replaces the whole section, and a leftover record would show up
    // here as a second line.
    EXPECT_EQ(SectionLines(kSection), QStringList{"ParamCount=0"});
}

TEST_F(LibraryTest, RecordsRoundTripByteForByte) {
    InLibrary([](TFSetPar& w) {
        // The blanks around the name are trimmed; the expected Par0 below begins directly with the
        // word.
        Add(w, QStringLiteral("  Город "), QStringLiteral("Город клиента"), QStringLiteral("М"),
            QStringLiteral("Строка"));
        Add(w, QStringLiteral("Пусто"));  // blank description, empty default and type
        Add(w, QStringLiteral("Дата_с"), QStringLiteral("с какого дня"), QString(),
            QStringLiteral("Поле с датами"));
        w.Button1->Click();
    });
    // A blank description is stored as one space, while an empty default or type is stored as
    // nothing. Par1 therefore ends in two adjacent separators, four backslashes, and Par2 has the
    // same four around its empty default.
    const QStringList stored = {
        "ParamCount=3",
        "Par0=Город\\\\Город клиента\\\\М\\\\Строка",
        "Par1=Пусто\\\\ \\\\\\\\",
        "Par2=Дата_с\\\\с какого дня\\\\\\\\Поле с датами",
    };
    EXPECT_EQ(SectionLines(kSection), stored);
    // Taken after the first OK. Opening the library again and pressing OK without a change must
    // give the same file, byte for byte.
    const QByteArray bytes = WorkFileBytes();

    InLibrary([](TFSetPar& w) {
        ASSERT_EQ(w.ParamRows(), 3);
        EXPECT_EQ(Row(w, 2), QStringList({"Пусто", " ", "", ""}));
        EXPECT_EQ(Row(w, 3), QStringList({"Дата_с", "с какого дня", "", "Поле с датами"}));
        // Row 4 is the empty row kept after the three records.
        EXPECT_EQ(Row(w, 4), QStringList({"", "", "", ""}));
        w.Button1->Click();
    });
    EXPECT_EQ(WorkFileBytes(), bytes);

    // Cancel keeps the section whatever was changed.
    InLibrary([](TFSetPar& w) {
        Add(w, QStringLiteral("Новый"));
        w.Button2->Click();
    });
    EXPECT_EQ(WorkFileBytes(), bytes);
}

TEST_F(LibraryTest, TheMenuItemOpensTheLibraryToo) {
    // Queued directly, since InLibrary would open the window with the toolbar button instead of
    // the menu item.
    script.Modal<TFSetPar>([](TFSetPar& w) {
        EXPECT_EQ(w.Caption(), QStringLiteral("Определение параметров выборки."));
        EXPECT_FALSE(w.BorderIcons());
        w.Button2->Click();
    });
    form->N16->Click();
}

TEST_F(LibraryTest, SameNameUpdatesItsRowAnotherCaseOrTheHeaderTextAdds) {
    InLibrary([](TFSetPar& w) {
        Add(w, QStringLiteral("Цена"), QStringLiteral("до"), QStringLiteral("10"),
            QStringLiteral("Денежное поле"));
        // An update replaces the whole row and does not merge: the old description is lost because
        // this call passes none, and the cell becomes a single space.
        Add(w, QStringLiteral("Цена"), QString(), QStringLiteral("20"),
            QStringLiteral("Любое число"));
        EXPECT_EQ(Row(w, 1), QStringList({"Цена", " ", "20", "Любое число"}));
        Add(w, QStringLiteral("цена"));
        // This text equals a header cell. It must make a new row and not be taken for a match with
        // row 0, which is why the header is checked again below.
        Add(w, QStringLiteral("Описание"));
        EXPECT_EQ(Names(w), QStringList({"Цена", "цена", "Описание"}));
        EXPECT_EQ(Row(w, 0), kHeader);
        // The edits keep what was added.
        EXPECT_EQ(w.Edit1->Text(), QStringLiteral("Описание"));
        w.Button2->Click();
    });
}

TEST_F(LibraryTest, DeleteRemovesTheSelectedRowOnlyAndNeverTheEmptyLastOne) {
    PutLibrary(
        {"ParamCount=3", "Par0=a\\\\ \\\\\\\\", "Par1=b\\\\ \\\\\\\\", "Par2=c\\\\ \\\\\\\\"});
    InLibrary([](TFSetPar& w) {
        // Three records fill rows 1 to 3, so the selection here is on no record and the delete
        // must do nothing.
        w.StringGrid1->SetRow(4);  // the empty last row
        w.SpeedButton3->Click();
        EXPECT_EQ(Names(w), QStringList({"a", "b", "c"}));
        w.StringGrid1->SetRow(2);
        w.SpeedButton3->Click();
        EXPECT_EQ(Names(w), QStringList({"a", "c"}));
        EXPECT_EQ(Row(w, 3), QStringList({"", "", "", ""}));
        // A row added after the delete does not bring back the old cells.
        Add(w, QStringLiteral("d"));
        EXPECT_EQ(Names(w), QStringList({"a", "c", "d"}));
        EXPECT_EQ(Row(w, 4), QStringList({"", "", "", ""}));
        w.Button1->Click();
    });
    // The records are renumbered without a gap: c was Par2 and becomes Par1, and the new d takes
    // Par2.
    EXPECT_EQ(SectionLines(kSection), QStringList({"ParamCount=3", "Par0=a\\\\ \\\\\\\\",
                                                   "Par1=c\\\\ \\\\\\\\", "Par2=d\\\\ \\\\\\\\"}));
}

TEST_F(LibraryTest, RowClickFillsTheEditsAndFindsTheTypeWithoutRegardToCase) {
    // The first type differs from the list only in case, the second is not in the list, and the
    // third is empty.
    PutLibrary({"ParamCount=3", "Par0=a\\\\описание\\\\5\\\\строка", "Par1=b\\\\ \\\\\\\\свой тип",
                "Par2=c\\\\ \\\\\\\\"});
    InLibrary([](TFSetPar& w) {
        ClickRow(w, 1);
        EXPECT_EQ(w.Edit1->Text(), QStringLiteral("a"));
        EXPECT_EQ(w.Edit2->Text(), QStringLiteral("описание"));
        EXPECT_EQ(w.Edit3->Text(), QStringLiteral("5"));
        // The record holds the type in lower case; the box shows the list's own spelling.
        EXPECT_EQ(w.ComboBox1->Text(), QStringLiteral("Строка"));
        EXPECT_TRUE(w.SpeedButton1->Enabled());
        ClickRow(w, 2);  // a type not in the list shows as none
        EXPECT_EQ(w.ComboBox1->Text(), QString());
        ClickRow(w, 4);  // the empty last row changes nothing
        EXPECT_EQ(w.Edit1->Text(), QStringLiteral("b"));
        // New empties the edits.
        w.SpeedButton2->Click();
        // The joined text is empty only if all four controls are.
        EXPECT_EQ(w.Edit1->Text() + w.Edit2->Text() + w.Edit3->Text() + w.ComboBox1->Text(),
                  QString());
        EXPECT_FALSE(w.SpeedButton1->Enabled());
        w.Button2->Click();
    });
}

TEST_F(LibraryTest, ATypeTypedInAnotherCaseIsStoredAsTheListSpellsIt) {
    InLibrary([](TFSetPar& w) {
        // The empty first entry lets the user choose no type, which leaves 21 named ones.
        ASSERT_EQ(w.ComboBox1->Items().Count(), 22);
        EXPECT_EQ(w.ComboBox1->Items()[0], QString());
        EXPECT_EQ(w.ComboBox1->Items()[1], QStringLiteral("Строка"));
        EXPECT_EQ(w.ComboBox1->Items()[21], QStringLiteral("Поле Бинарное"));
        Add(w, QStringLiteral("a"), {}, {}, QStringLiteral("строка"));
        Add(w, QStringLiteral("b"), {}, {}, QStringLiteral("ЛОГИЧЕСКОЕ ПОЛЕ"));
        // A type that matches no entry in any case is accepted and kept as typed.
        Add(w, QStringLiteral("c"), {}, {}, QStringLiteral("мой тип"));
        EXPECT_EQ(Row(w, 1)[3], QStringLiteral("Строка"));
        EXPECT_EQ(Row(w, 2)[3], QStringLiteral("Логическое поле"));
        EXPECT_EQ(Row(w, 3)[3], QStringLiteral("мой тип"));
        w.Button2->Click();
    });
}

// One refused input. The four texts are UTF-8 and go to Add in this order; what becomes the test's
// name and its printed form.
struct RefusalCase {
    const char* what;
    const char* name;
    const char* description;
    const char* defaultValue;
    const char* type;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.what;
}

class LibraryRefusal : public LibraryTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each of these would read back as other fields, or change the statement
// the name is put into; the table stays as it was.
TEST_P(LibraryRefusal, ShowsWhyAndAddsNothing) {
    const RefusalCase& c = GetParam();
    InLibrary([&](TFSetPar& w) {
        // Any wording is accepted; the cases check that a message appears and that nothing is
        // added, not what it says.
        script.Message(vcl::Script::Any);
        Add(w, QString::fromUtf8(c.name), QString::fromUtf8(c.description),
            QString::fromUtf8(c.defaultValue), QString::fromUtf8(c.type));
        EXPECT_EQ(w.ParamRows(), 0);
        // OK is pressed instead of Cancel so that a refused row that had slipped in would reach
        // the file.
        w.Button1->Click();
    });
    EXPECT_EQ(SectionLines(kSection), QStringList{"ParamCount=0"});
}

// The last argument turns what into the test name, so each must be unique and hold only letters,
// digits or underscores. As an example of the clash, a description of x and one backslash, with
// empty default and type, puts five backslashes after the x. Split from the left, that gives the
// description x, an empty default and the type of one backslash.
INSTANTIATE_TEST_SUITE_P(
    Texts, LibraryRefusal,
    ::testing::Values(RefusalCase{"NameThatChangesTheStatement", "x OR 1=1", "", "", ""},
                      RefusalCase{"NameWithAColon", "a:b", "", "", ""},
                      RefusalCase{"NameWithABlankAsTheHeadersOwn", "Имя параметра", "", "", ""},
                      RefusalCase{"NameStartingWithADigit", "1й", "", "", ""},
                      RefusalCase{"NameWithABackslash", "a\\b", "", "", ""},
                      RefusalCase{"NameWithTheSeparator", "a\\\\b", "", "", ""},
                      RefusalCase{"SeparatorInTheDescription", "a", "x\\\\y", "", ""},
                      RefusalCase{"BackslashEndingTheDescription", "a", "x\\", "", ""},
                      RefusalCase{"BackslashStartingTheDefault", "a", "", "\\x", ""},
                      RefusalCase{"SeparatorInTheType", "a", "", "", "Строка\\\\x"},
                      RefusalCase{"BackslashEndingTheType", "a", "", "", "x\\"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(LibraryTest, ABlankNameIsRefusedAndDisablesTheAddButton) {
    InLibrary([this](TFSetPar& w) {
        script.Message(kNoName);
        w.Edit1->SetText(QStringLiteral("a"));
        EXPECT_TRUE(w.SpeedButton1->Enabled());
        // Blanks alone count as no name, so the button goes off again although the edit is not
        // empty.
        w.Edit1->SetText(QStringLiteral("   "));
        EXPECT_FALSE(w.SpeedButton1->Enabled());
        // Enabling by hand lets the click reach the handler, whose own check must refuse the name
        // even when the button's state does not.
        w.SpeedButton1->SetEnabled(true);  // pressed anyway
        w.SpeedButton1->Click();
        EXPECT_EQ(w.ParamRows(), 0);
        // A backslash inside a description is no separator and is kept.
        Add(w, QStringLiteral("a_1"), QStringLiteral("C:\\temp"));
        EXPECT_EQ(Row(w, 1)[1], QStringLiteral("C:\\temp"));
        w.Button2->Click();
    });
}

TEST_F(LibraryTest, LoadingStopsAtTheFirstMissingRecordAndAtTheRecordsTheSectionHolds) {
    // Par2 is missing, so loading ends after b, and neither the count of 5 nor the existing Par3
    // brings in d.
    PutLibrary(
        {"ParamCount=5", "Par0=a\\\\ \\\\\\\\", "Par1=b\\\\ \\\\\\\\", "Par3=d\\\\ \\\\\\\\"});
    InLibrary([](TFSetPar& w) {
        EXPECT_EQ(Names(w), QStringList({"a", "b"}));
        w.Button2->Click();
    });
    // Without this, Par1 of the first library would still follow Par0 and be loaded as a second
    // record.
    form->WorkFile->EraseSection(kSection);
    PutLibrary({"ParamCount=2000000000", "Par0=a\\\\ \\\\\\\\"});
    InLibrary([](TFSetPar& w) {
        // Header, one record and the empty last row. The grid is sized by the records found, not
        // by ParamCount, which here would ask for two billion rows.
        EXPECT_EQ(w.StringGrid1->RowCount(), 3);
        w.Button2->Click();
    });
}

TEST_F(LibraryTest, ARecordWithTooFewSeparatorsGivesEachMissingFieldTheRest) {
    // After the name is cut off, b is all that remains. With no further separator nothing more is
    // cut away, so description, default and type each receive the same b.
    PutLibrary({"ParamCount=1", "Par0=a\\\\b"});
    InLibrary([](TFSetPar& w) {
        EXPECT_EQ(Row(w, 1), QStringList({"a", "b", "b", "b"}));
        w.Button2->Click();
    });
}

TEST_F(LibraryTest, AFailedWriteShowsTheErrorAndKeepsTheWindowOpen) {
    // Nothing in this test creates the folder of this path, so the write on OK fails. The file
    // object is swapped before the window opens, so the window works with this one.
    form->WorkFile = std::make_unique<TIniFile>(windir.PathOf(QStringLiteral("gone/aaaaaa.qdf")));
    InLibrary([this](TFSetPar& w) {
        Add(w, QStringLiteral("a"));
        script.Error(QStringLiteral("Не могу записать в ") + windir.PathOf("gone/aaaaaa.qdf"));
        w.Button1->Click();
        // No modal result means that the window stays open; the added row is still there for
        // another try, and Cancel is needed to end the run.
        EXPECT_EQ(w.ModalResult(), mrNone);
        EXPECT_EQ(Names(w), QStringList{"a"});
        w.Button2->Click();
    });
}

}  // namespace
}  // namespace designertest
