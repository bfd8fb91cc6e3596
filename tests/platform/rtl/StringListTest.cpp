// String lists: name=value entries, case-insensitive search (Cyrillic too),
// index errors, update notifications, sorted lists, files in Windows-1251
// and dispatch to a derived list's overrides.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <memory>
#include <vector>

#include "TestFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"
#include "rtl/StringList.h"

namespace {

// Builds small lists from UTF-8 literals, applies one operation or a short series, and compares
// the resulting lines, raised errors, notification counts or bytes on disk. Table-driven tests
// make a new list for each case where the operation edits it, so one case can't affect the next.
// Change handlers count what a list announces, and a derived list records which overrides the base
// code reaches. The file tests go through a temporary folder and check raw bytes, so that encoding
// and line ends are tested apart from the list's own reading.
std::unique_ptr<TStringList> ListOf(std::initializer_list<const char*> lines) {
    auto list = std::make_unique<TStringList>();
    for (const char* line : lines) list->Add(QString::fromUtf8(line));
    return list;
}

QStringList Lines(const TStrings& list) {
    return list.ToStringList();
}

QStringList Q(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* line : lines) out.append(QString::fromUtf8(line));
    return out;
}

TEST(StringListValues, NameIsTextBeforeFirstEqualsWithoutRegardToCase) {
    // Two lines share a name apart from case, and the first one wins. The split is at the first
    // "=", so the value "a.x = b.x" keeps its own sign.
    const auto list = ListOf({"Link0=a.x = b.x", "plain line", "Имя=Значение", "link0=second"});
    EXPECT_EQ(list->Values("LINK0"), "a.x = b.x");
    EXPECT_EQ(list->Values("имя"), QString::fromUtf8("Значение"));
    // A line without "=" has no name, so its result looks the same as that of a missing name;
    // IndexOfName is what tells whether an entry exists.
    EXPECT_EQ(list->Values("plain line"), "");
    EXPECT_EQ(list->Values("missing"), "");
    EXPECT_EQ(list->IndexOfName("LINK0"), 0);
    EXPECT_EQ(list->IndexOfName("plain line"), -1);
    EXPECT_EQ(list->Names(0), "Link0");
    EXPECT_EQ(list->Names(1), "");
}

TEST(StringListValues, SetValueReplacesAppendsAndRemoves) {
    struct Case {
        const char* name;
        const char* value;
        QStringList expected;
    };
    // Replacing rewrites the whole line, so the name takes the caller's spelling: setting "B"
    // turns "b=2" into "B=9".
    const Case cases[] = {
        {"b", "x=1", Q({"a=1", "b=x=1", "c=3"})},     // "=" inside a value survives
        {"B", "9", Q({"a=1", "B=9", "c=3"})},         // found without regard to case
        {"d", "4", Q({"a=1", "b=2", "c=3", "d=4"})},  // appended
        {"A", "", Q({"b=2", "c=3"})},                 // empty removes
        {"zz", "", Q({"a=1", "b=2", "c=3"})},         // removing a missing one is fine
        {"Ц", "ё", Q({"a=1", "b=2", "c=3", "Ц=ё"})},  // Cyrillic
    };
    for (const Case& c : cases) {
        const auto list = ListOf({"a=1", "b=2", "c=3"});
        list->SetValue(QString::fromUtf8(c.name), QString::fromUtf8(c.value));
        EXPECT_EQ(Lines(*list), c.expected) << c.name;
    }
    const auto list = ListOf({"k=v"});
    list->SetValue("k", "a=b=c");
    EXPECT_EQ(list->Values("K"), "a=b=c");
}

TEST(StringListSearch, IndexOfFoldsCaseIncludingCyrillic) {
    const auto list = ListOf({"hello", "привет", "Ёлка"});
    EXPECT_EQ(list->IndexOf(QString::fromUtf8("ПРИВЕТ")), 1);
    EXPECT_EQ(list->IndexOf(QString::fromUtf8("ёЛКА")), 2);
    EXPECT_EQ(list->IndexOf("HELLO"), 0);
    EXPECT_EQ(list->IndexOf("hell"), -1);
    // The switch applies to the lines already in the list, without adding them again.
    list->SetCaseSensitive(true);
    EXPECT_EQ(list->IndexOf(QString::fromUtf8("ПРИВЕТ")), -1);
    EXPECT_EQ(list->IndexOf(QString::fromUtf8("привет")), 1);
    EXPECT_EQ(list->IndexOfName("x"), -1);
}

TEST(StringListErrors, BadIndexRaisesListErrorAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(TStringList&)> op;
        int index;
    };
    // With three lines the valid indexes are 0 to 2, so 3 is the first bad one. Insert also
    // accepts 3, which means the end, and therefore is tried with 4. For calls with two indexes
    // the error must name the bad one: Move(0, 3) reports 3 and Exchange(0, -1) reports -1.
    const Case cases[] = {
        {"Strings", [](TStringList& l) { (void)l.Strings(3); }, 3},
        {"operator[]", [](TStringList& l) { (void)l[-1]; }, -1},
        {"Objects", [](TStringList& l) { (void)l.Objects(3); }, 3},
        {"Put", [](TStringList& l) { l.Put(5, "x"); }, 5},
        {"PutObject", [](TStringList& l) { l.PutObject(-2, nullptr); }, -2},
        {"Delete", [](TStringList& l) { l.Delete(3); }, 3},
        {"Insert past the end", [](TStringList& l) { l.Insert(4, "x"); }, 4},
        {"Move from", [](TStringList& l) { l.Move(7, 0); }, 7},
        {"Move to", [](TStringList& l) { l.Move(0, 3); }, 3},
        {"Exchange", [](TStringList& l) { l.Exchange(0, -1); }, -1},
        {"Names", [](TStringList& l) { (void)l.Names(3); }, 3},
    };
    for (const Case& c : cases) {
        const auto list = ListOf({"a", "b", "c"});
        int notifications = 0;
        // Both handlers feed one counter, so an operation that announces a change before it checks
        // the index is caught as well.
        list->OnChanging = [&](TStrings&) { ++notifications; };
        list->OnChange = [&](TStrings&) { ++notifications; };
        try {
            c.op(*list);
            ADD_FAILURE() << c.what << " did not raise";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(c.index))
                << c.what;
        }
        EXPECT_EQ(Lines(*list), Q({"a", "b", "c"})) << c.what;
        EXPECT_EQ(notifications, 0) << c.what;
    }
    const auto list = ListOf({"a"});
    // An index equal to the count is valid for Insert and appends.
    EXPECT_NO_THROW(list->Insert(1, "end"));
    EXPECT_EQ(Lines(*list), Q({"a", "end"}));
}

// Counts both notifications of one list and checks their order as they arrive. The handlers keep a
// pointer to this object, so it must stay in place for as long as the list may still notify.
struct Counter {
    int changing = 0;
    int change = 0;
    void Attach(TStrings& list) {
        list.OnChanging = [this](TStrings&) { ++changing; };
        list.OnChange = [this](TStrings&) {
            ++change;
            EXPECT_EQ(changing, change);  // every change was announced first
        };
    }
};

TEST(StringListNotifications, OncePerChangeAndOncePerOutermostUpdate) {
    struct Case {
        const char* what;
        std::function<void(TStringList&)> op;
        int expected;
    };
    // Expected is the count for each of the two notifications. Assign and SetText replace the
    // content in several steps yet must report a single change. Operations that leave the content
    // alone report none, even inside an update.
    const Case cases[] = {
        {"Add", [](TStringList& l) { l.Add("d"); }, 1},
        {"Put", [](TStringList& l) { l.Put(0, "z"); }, 1},
        {"Delete", [](TStringList& l) { l.Delete(1); }, 1},
        {"Move", [](TStringList& l) { l.Move(0, 2); }, 1},
        {"Exchange", [](TStringList& l) { l.Exchange(0, 2); }, 1},
        {"Clear", [](TStringList& l) { l.Clear(); }, 1},
        {"SetText", [](TStringList& l) { l.SetText(u"x\ny\n"); }, 1},
        {"Assign", [](TStringList& l) { l.Assign(*ListOf({"q"})); }, 1},
        {"nested update of three changes",
         [](TStringList& l) {
             // The update depth runs 1, 2, 1, 0. The inner EndUpdate must stay silent, and the
             // three changes are reported together when the depth returns to 0.
             l.BeginUpdate();
             l.Add("d");
             l.BeginUpdate();
             l.Delete(0);
             l.EndUpdate();
             l.Put(0, "w");
             l.EndUpdate();
         },
         1},
        {"update without change",
         [](TStringList& l) {
             // BeginUpdate alone announces nothing; otherwise OnChanging would fire here with no
             // change to follow.
             l.BeginUpdate();
             (void)l.IndexOf("a");
             l.EndUpdate();
         },
         0},
        {"SetValue of a missing name to empty", [](TStringList& l) { l.SetValue("no", ""); }, 0},
        {"Move to itself", [](TStringList& l) { l.Move(1, 1); }, 0},
        {"unbalanced EndUpdate", [](TStringList& l) { l.EndUpdate(); }, 0},
    };
    for (const Case& c : cases) {
        const auto list = ListOf({"a", "b", "c"});
        Counter counter;
        counter.Attach(*list);
        c.op(*list);
        EXPECT_EQ(counter.changing, c.expected) << c.what;
        EXPECT_EQ(counter.change, c.expected) << c.what;
        // An EndUpdate without a BeginUpdate must leave the count at 0, not -1, or the next update
        // would not be balanced.
        EXPECT_EQ(list->UpdateCount(), 0) << c.what;
    }
    // Clearing an empty list changes nothing and so stays silent.
    TStringList empty;
    Counter counter;
    counter.Attach(empty);
    empty.Clear();
    EXPECT_EQ(counter.change, 0);
}

TEST(StringListNotifications, UpdateEndsWhenAChangeInsideFails) {
    TStringList list;
    Counter counter;
    counter.Attach(list);
    // Add succeeds before Delete(9) raises. The error must reach the caller, but the update still
    // has to be closed, or the list would stay mute from then on.
    EXPECT_THROW(rtl::WithUpdate(list,
                                 [&] {
                                     list.Add("x");
                                     list.Delete(9);
                                 }),
                 EListError);
    EXPECT_EQ(list.UpdateCount(), 0);
    // The line added before the failure remains, so one change is reported for it.
    EXPECT_EQ(counter.change, 1);
    list.Add("y");  // notifications flow again
    EXPECT_EQ(counter.change, 2);

    const auto sorted = ListOf({"b", "a"});
    sorted->SetSorted(true);
    // Moving a line could break the sort order, so a sorted list refuses it even for valid
    // indexes.
    EXPECT_THROW(sorted->Move(0, 1), EListError);
    EXPECT_EQ(Lines(*sorted), Q({"a", "b"}));
}

TEST(StringListMoves, ObjectsTravelWithTheirStrings) {
    // The list holds plain pointers to these objects; declared before it, they outlive it.
    TObject one;
    TObject two;
    TStringList list;
    list.AddObject("one", &one);
    list.Add("mid");
    list.AddObject("two", &two);
    // The target is the position after the move: "one" ends at 2 and the other two lines shift
    // down by one. Moving from 2 to 0 undoes it exactly.
    list.Move(0, 2);
    EXPECT_EQ(Lines(list), Q({"mid", "two", "one"}));
    EXPECT_EQ(list.Objects(2), &one);
    list.Move(2, 0);
    EXPECT_EQ(Lines(list), Q({"one", "mid", "two"}));
    list.Exchange(0, 2);
    EXPECT_EQ(Lines(list), Q({"two", "mid", "one"}));
    EXPECT_EQ(list.Objects(0), &two);
    EXPECT_EQ(list.Objects(2), &one);
    EXPECT_EQ(list.IndexOfObject(&one), 2);
    // The lines are now "two", "new", "mid", "one". The pointers must shift with the text, so
    // index 2 holds the null that belongs to "mid".
    list.InsertObject(1, "new", &one);
    EXPECT_EQ(list.Objects(1), &one);
    EXPECT_EQ(list.Objects(2), nullptr);

    TStringList copy;
    // Assign must replace this line, not append to it.
    copy.Add("gone");
    copy.Assign(list);
    EXPECT_EQ(Lines(copy), Lines(list));
    EXPECT_EQ(copy.Objects(0), &two);
    // Source and target are the same list, so the loop must not chase its own growing end: four
    // lines become eight and no more.
    copy.AddStrings(copy);
    EXPECT_EQ(copy.Count(), 8);
}

TEST(StringListSorted, KeepsOrderAndFinds) {
    const auto list = ListOf({"в", "Б", "а", "c", "A"});
    list->SetSorted(true);
    // Case is ignored, and Latin letters come before Cyrillic ones. The first "A" is Latin and the
    // third entry is Cyrillic, though they look alike.
    EXPECT_EQ(Lines(*list), Q({"A", "c", "а", "Б", "в"}));
    EXPECT_EQ(list->Add(QString::fromUtf8("б")), 4);  // after the equal "Б"
    // This "B" is Latin, so it goes between "A" and "c" and pushes the Cyrillic lines up by one.
    // That is why the search below finds its line at 6.
    EXPECT_EQ(list->Add("B"), 1);
    int index = -1;
    EXPECT_TRUE(list->Find(QString::fromUtf8("В"), index));
    EXPECT_EQ(index, 6);
    EXPECT_FALSE(list->Find("b0", index));
    // On a miss, Find still sets the index to the place where the text would be inserted: "b0"
    // belongs between "B" at 1 and "c" at 2.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list->IndexOf(QString::fromUtf8("БЕЗ")), -1);
    EXPECT_EQ(list->IndexOf("a"), 0);
    // These calls name a position themselves, which could break the order, so they raise although
    // the indexes are valid.
    EXPECT_THROW(list->Insert(0, "x"), EListError);
    EXPECT_THROW(list->Put(0, "x"), EListError);
    EXPECT_THROW(list->Exchange(0, 1), EListError);

    // A changed value may sort elsewhere.
    const auto values = ListOf({"a=9", "b=1"});
    values->SetSorted(true);
    // SetValue has to work on a sorted list even though Put raises there.
    values->SetValue("a", "x");
    EXPECT_EQ(Lines(*values), Q({"a=x", "b=1"}));
    values->SetValue("A", "");
    EXPECT_EQ(Lines(*values), Q({"b=1"}));
}

TEST(StringListText, LinesEndWithNewlineAndAnyLineEndSplits) {
    struct Case {
        const char16_t* text;
        QStringList lines;
    };
    // A carriage return followed by a line feed is one line end, and either of them alone is one
    // too. So "a\r\r\n" holds two ends and gives "a" and an empty line. An end after the last line
    // opens no further line, which is why "a" and "a\n" give the same list.
    const Case cases[] = {
        {u"", {}},
        {u"a", Q({"a"})},
        {u"a\n", Q({"a"})},
        {u"a\r\nb\rc\nd", Q({"a", "b", "c", "d"})},
        {u"a\n\nb\n", Q({"a", "", "b"})},
        {u"\r\n", Q({""})},
        {u"a\n\r\nb", Q({"a", "", "b"})},
        {u"a\r\r\n", Q({"a", ""})},
    };
    for (const Case& c : cases) {
        // Starts with a line of its own, so each case also shows that SetText replaces the old
        // content.
        const auto list = ListOf({"old"});
        list->SetText(QStringView(c.text));
        EXPECT_EQ(Lines(*list), c.lines) << QString::fromUtf16(c.text).toStdString();
    }
    // In memory the last line gets a "\n" too, unlike saved files, which use "\r\n".
    EXPECT_EQ(ListOf({"a", "", "б"})->Text(), QString::fromUtf8("a\n\nб\n"));
    EXPECT_EQ(TStringList().Text(), "");
}

class StringListFiles : public testing::Test {
protected:
    QString PathOf(const char* name) const { return dir_.PathOf(QString::fromUtf8(name)); }
    // Takes a full path but passes on just its last part, so it suits files directly in the test
    // folder and not those in subfolders.
    void WriteBytes(const QString& path, const QByteArray& bytes) const {
        dir_.WriteBytes(ExtractFileName(path), bytes);
    }
    QByteArray ReadBytes(const QString& path) const {
        return dir_.ReadBytes(ExtractFileName(path));
    }
    TempFolder dir_;
};

TEST_F(StringListFiles, LoadsWindows1251WithMixedLineEnds) {
    const QString path = PathOf("q.sql");
    // One byte stands for each Cyrillic letter here, so reading the file as UTF-8 would not give
    // the expected word. The two carriage returns in a row must produce an empty line.
    WriteBytes(path, QByteArray("SELECT *\r\nFROM \xC7\xE0\xEA\xE0\xE7\xFB\nWHERE 1\r\rEND"));
    TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(Lines(list), Q({"SELECT *", "FROM Заказы", "WHERE 1", "", "END"}));
}

TEST_F(StringListFiles, SavesWindows1251WithCrLfAndReplacesTheFile) {
    const QString path = PathOf("out.txt");
    // The old file has 47 bytes and the new one 13, so writing over it without cutting it off
    // would leave a tail.
    WriteBytes(path, QByteArray("a much longer old content that must disappear\r\n"));
    const auto list = ListOf({"Щука", "", "x=1"});
    list->SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), QByteArray("\xD9\xF3\xEA\xE0\r\n\r\nx=1\r\n"));
    // Loading the file again must restore the same lines, including the empty one in the middle.
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(Lines(back), Lines(*list));
}

TEST_F(StringListFiles, BadFileNamesRaiseFileErrorsNamingTheFile) {
    WriteBytes(PathOf("plain"), "x");
    const QString missing = PathOf("none.qbe");
    const QString underFile = PathOf("plain/sub.txt");
    const auto list = ListOf({"keep"});
    struct Case {
        QString name;
        bool save;
    };
    // The first three cases load and the last three save. A folder is a bad name for both, and
    // underFile can't be created because its parent is a plain file.
    const Case cases[] = {{QString(), false}, {missing, false},  {dir_.Path(), false},
                          {QString(), true},  {underFile, true}, {dir_.Path(), true}};
    for (const Case& c : cases) {
        try {
            if (c.save)
                list->SaveToFile(c.name);
            else
                list->LoadFromFile(c.name);
            ADD_FAILURE() << "no error for " << c.name.toStdString();
        } catch (const EFOpenError& e) {
            // The error type depends on the direction: loading raises EFOpenError and saving
            // raises EFCreateError. An error of another type leaves the loop and fails the test.
            EXPECT_FALSE(c.save);
            // The name is expected in double quotes, so for the empty name the message must
            // contain a bare pair of quotes.
            EXPECT_TRUE(e.Message().contains(u'"' + c.name + u'"')) << e.what();
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(c.save);
            EXPECT_TRUE(e.Message().contains(u'"' + c.name + u'"')) << e.what();
        }
        // A failed load must keep the old lines, so the list can't be cleared before the file has
        // been opened.
        EXPECT_EQ(Lines(*list), Q({"keep"}));
    }
    EXPECT_EQ(ReadBytes(PathOf("plain")), "x");
}

// An owning list in the making: base-class paths must reach its overrides.
class RecordingList : public TStringList {
public:
    // Logs the call and then lets the base class do the work, so the list still behaves as usual
    // while being watched.
    void Delete(int index) override {
        calls += QStringLiteral("Delete(%1) ").arg(index);
        TStringList::Delete(index);
    }
    void Clear() override {
        calls += QStringLiteral("Clear ");
        TStringList::Clear();
    }
    void PutObject(int index, TObject* object) override {
        calls += QStringLiteral("PutObject(%1) ").arg(index);
        TStringList::PutObject(index, object);
    }
    // Calls in the order they arrive, each followed by a space, which is why the expected strings
    // end with one.
    QString calls;
};

TEST(StringListVirtuals, BasePathsDispatchToOverrides) {
    struct Case {
        const char* what;
        // Takes the base type, so the operations start from the TStrings interface, as in code
        // that doesn't know the derived list.
        std::function<void(TStrings&)> op;
        const char* calls;
    };
    const Case cases[] = {
        {"SetValue to empty", [](TStrings& l) { l.SetValue("b", ""); }, "Delete(1) "},
        {"Assign", [](TStrings& l) { l.Assign(*ListOf({"x"})); }, "Clear "},
        {"SetText", [](TStrings& l) { l.SetText(u"x"); }, "Clear "},
        {"Exchange keeps objects through PutObject",
         [](TStrings& l) { l.TStrings::Exchange(0, 1); }, "PutObject(0) PutObject(1) "},
    };
    for (const Case& c : cases) {
        RecordingList list;
        // Filling the list must log nothing, since the expected strings hold just the calls made
        // by the operation.
        list.Add("a=1");
        list.Add("b=2");
        c.op(list);
        EXPECT_EQ(list.calls, QString::fromUtf8(c.calls)) << c.what;
    }
}

}  // namespace
