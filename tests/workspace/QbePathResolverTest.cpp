// The QBE path rules on a made-up disk, without a window: what each line
// becomes, what the user is told and asked, and where the connection goes.
// The user answers with the files of the case; a picked file moves the
// current folder to its own, as the picker does.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "workspace/QbePathResolver.h"

namespace {

// Folders and the table files in them; the aliases and their folders.
const std::map<QString, std::set<QString>> kDisk = {
    {"/data", {"orders.db", "Parts.DB", "customer.db", "orders.dbf"}},
    {"/demo", {"orders.db", "a.db", "b.db", "c.db"}},
    {"/work", {"b.db"}},
    {"/empty", {}},
};
// A lookup here has two different outcomes: a name missing from the map is an unknown alias, while
// SRV is a known one. That is why ":SRV:orders.db" expects nothing told to the user and the table
// found by its name in the current folder.
const std::map<QString, QString> kAliases = {{"DEMO", "/demo"}, {"WORK", "/work"}, {"SRV", ""}};

// One row of the test table, filled in by position, so the order of the fields matters to every
// case below. The last two have defaults and can be left out.
struct ResolveCase {
    // Also becomes the end of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* what;
    // Must be a key of kDisk, because the finder looks it up with at(), which throws for a folder
    // that is not there.
    const char* current;   // the current folder at the start
    QStringList lines;     // the QBE text
    QStringList picks;     // the files the user shows, in order; then he declines
    // Shorter than the input when answer lines are dropped or when the user declines partway.
    QStringList expected;  // the lines resolved
    QStringList told;      // what the user heard, in order
    // Compared only when the run reaches its end; in a case that ends with the user declining,
    // this value is not looked at.
    QbeConnectionMove::Kind move;
    const char* target = "";
    bool mayFail = false;
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the same
// namespace as ResolveCase. A failing case is then reported by its name instead of as raw bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.what;
}

class QbePaths : public testing::TestWithParam<ResolveCase> {};

TEST_P(QbePaths, ResolveAsTheRulesSay) {
    const ResolveCase& c = GetParam();
    QString current = QString::fromUtf8(c.current);
    // The resolver reaches the made-up disk only through these two callbacks: the first turns an
    // alias into a folder, the second looks for a file name. The second captures by reference, so
    // it sees each change the loop below makes to the current folder.
    QbePathResolver resolver(
        c.lines,
        [](const QString& alias) -> std::optional<QString> {
            const auto it = kAliases.find(alias);
            if (it == kAliases.end()) return std::nullopt;
            return it->second;
        },
        [&](const QString& fileName) {
            // Names match in any case, but the path is built from the disk's spelling: "PARTS.db"
            // in /data gives "/data/Parts.DB". The first match is returned, so a folder should not
            // hold two names that differ only in case.
            for (const QString& file : kDisk.at(current))
                if (file.compare(fileName, Qt::CaseInsensitive) == 0)
                    return QbeFound{current, current + u'/' + file};
            // No match still reports the folder that was searched, with an empty path beside it.
            return QbeFound{current, QString()};
        });
    QStringList told;
    qsizetype picked = 0;
    bool declined = false;
    // Each round handles one note, and the loop ends when Next has none left. An unknown alias
    // needs no answer, but a table that was not found must be answered with Place before the work
    // can go on.
    while (const std::optional<QbeNote> note = resolver.Next()) {
        if (note->kind == QbeNote::UnknownAlias) {
            told << "alias " + note->name;
            continue;
        }
        // Recorded before the check for remaining picks, so a question the user declines is still
        // expected in the told list, as "where MISSING.DB" is.
        told << "where " + note->name;
        if (picked == c.picks.size()) {
            declined = true;
            // The line waits: asked again, nothing more is resolved.
            EXPECT_EQ(resolver.Next()->name, note->name);
            // Without leaving here the loop would not end, since Next keeps returning the same
            // unanswered note.
            break;
        }
        const QString file = c.picks[picked++];
        // For "/demo/orders.db" the last slash is at index 5, which leaves "/demo". With this set,
        // a following "b.db" is found as "/demo/b.db" and raises no question.
        current = file.left(file.lastIndexOf(u'/'));
        resolver.Place(file);
    }
    // After declining, only the lines before the waiting one are here: one of four in the last
    // case.
    EXPECT_EQ(resolver.Lines(), c.expected);
    EXPECT_EQ(told, c.told);
    // Catches a file that was never asked for. One question too many shows up instead as an extra
    // entry in the told list.
    EXPECT_EQ(picked, c.picks.size());
    if (declined) return;  // the window leaves the connection
    const QbeConnectionMove move = resolver.Move();
    EXPECT_EQ(move.kind, c.move);
    // The target depends on the kind of move: a folder path such as "/data" for ToFolder, the
    // alias name without its colons for ToAlias.
    EXPECT_EQ(move.target, QString::fromUtf8(c.target));
    EXPECT_EQ(move.mayFail, c.mayFail);
}

using K = QbeConnectionMove::Kind;

// The cases pin down when the connection moves. Tables found in one folder give ToFolder, a single
// alias gives ToAlias, and two aliases or tables from different folders give Keep. An absolute
// path also gives Keep. The closing lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, QbePaths,
    testing::Values(ResolveCase{"AnswerLinesGoBlankLinesStayLeadingBlanksGo",
                                "/data",
                                {"Query", "ANSWER: :PRIV:ANSWER.DB", "", "  \tEndQuery  "},
                                {},
                                {"Query", "", "EndQuery"},
                                {},
                                K::Keep},
                    ResolveCase{"ATableInTheCurrentFolderGetsItsPathAndTheLineGoesLowerCase",
                                "/data",
                                {"Orders.DB | OrderNo | CHANGETO |", "| Check | _x |"},
                                {},
                                {"/data/orders.db | orderno | changeto |", "| Check | _x |"},
                                {},
                                K::ToFolder,
                                "/data"},
                    ResolveCase{"TheFileKeepsTheCaseItHasOnDisk",
                                "/data",
                                {"PARTS.db | PartNo |"},
                                {},
                                {"/data/Parts.DB | partno |"},
                                {},
                                K::ToFolder,
                                "/data"},
                    ResolveCase{"DbfWinsOverDbWhenBothOccur",
                                "/data",
                                {"ORDERS.DBF | ORDERNO |"},
                                {},
                                {"/data/orders.dbf | orderno |"},
                                {},
                                K::ToFolder,
                                "/data"},
                    ResolveCase{"AnAliasPrefixBecomesItsFolderAndTheLineKeepsItsCase",
                                "/empty",
                                {":DEMO:Orders.DB | OrderNo |"},
                                {},
                                {"/demo/Orders.DB | OrderNo |"},
                                {},
                                K::ToAlias,
                                "DEMO"},
                    ResolveCase{"AnAbsolutePathStaysAsWritten",
                                "/empty",
                                {"/elsewhere/Orders.DB | OrderNo |"},
                                {},
                                {"/elsewhere/Orders.DB | OrderNo |"},
                                {},
                                K::Keep},
                    ResolveCase{"AnUnknownAliasIsToldAndTheLineGoesOnWithoutIt",
                                "/data",
                                {":НЕТУ:parts.db | PartNo |"},
                                {},
                                {"/data/Parts.DB | partno |"},
                                {"alias НЕТУ"},
                                K::ToFolder,
                                "/data"},
                    ResolveCase{"AnAliasWithoutAFolderLeavesTheNameToTheFinder",
                                "/data",
                                {":SRV:orders.db | A |"},
                                {},
                                {"/data/orders.db | a |"},
                                {},
                                K::Keep},
                    ResolveCase{"TablesInTheAliassFolderMoveToTheAliasIfItCan",
                                "/demo",
                                {":DEMO:a.db | A |", "b.db | B |"},
                                {},
                                {"/demo/a.db | A |", "/demo/b.db | b |"},
                                {},
                                K::ToAlias,
                                "DEMO",
                                true},
                    ResolveCase{"TablesOutsideTheAliassFolderKeepTheConnection",
                                "/data",
                                {":DEMO:a.db | A |", "orders.db | B |"},
                                {},
                                {"/demo/a.db | A |", "/data/orders.db | b |"},
                                {},
                                K::Keep},
                    ResolveCase{"TwoAliasesKeepTheConnection",
                                "/empty",
                                {":DEMO:a.db | A |", ":WORK:b.db | B |"},
                                {},
                                {"/demo/a.db | A |", "/work/b.db | B |"},
                                {},
                                K::Keep},
                    ResolveCase{"APickedFileTakesThePlaceOfTheName",
                                "/empty",
                                {"Orders.db | OrderNo |"},
                                {"/demo/orders.db"},
                                {"/demo/orders.db | orderno |"},
                                {"where ORDERS.DB"},
                                K::ToFolder,
                                "/demo"},
                    ResolveCase{"AfterAPickTheNextTableIsLookedForInItsFolder",
                                "/empty",
                                {"a.db | A |", "b.db | B |"},
                                {"/demo/a.db"},
                                {"/demo/a.db | a |", "/demo/b.db | b |"},
                                {"where A.DB"},
                                K::ToFolder,
                                "/demo"},
                    ResolveCase{"APickInAnotherFolderMakesTheTablesMixed",
                                "/data",
                                {"orders.db | A |", "b.db | B |"},
                                {"/work/b.db"},
                                {"/data/orders.db | a |", "/work/b.db | b |"},
                                {"where B.DB"},
                                K::Keep},
                    ResolveCase{"AnAliasIsToldBeforeItsLinesTableIsAskedFor",
                                "/empty",
                                {"x | ", ":НЕТУ:a.db | A |", ":ЕЩЁ:c.db"},
                                {"/demo/a.db"},
                                {"x |", "/demo/a.db | a |", "/demo/c.db"},
                                {"alias НЕТУ", "where A.DB", "alias ЕЩЁ"},
                                K::ToFolder,
                                "/demo"},
                    ResolveCase{
                        "DecliningStopsAtTheLineWithTheLinesBeforeIt",
                        "/data",
                        {"orders.db | A |", "missing.db | B |", "customer.db | C |", ":НЕТУ:x"},
                        {},
                        {"/data/orders.db | a |"},
                        {"where MISSING.DB"},
                        K::Keep}),
    [](const testing::TestParamInfo<ResolveCase>& p) { return std::string(p.param.what); });

}  // namespace
