// qg-engine: the engine from the command line, for benchmarks and
// diagnosis.
//   qg-engine sql (--alias NAME | --dir FOLDER) [--param NAME=TYPE:VALUE]... STATEMENT
//   qg-engine qbe (--alias NAME | --dir FOLDER) [--param NAME=TYPE:VALUE]... [--blank-as-zero] FILE
//   qg-engine dump FILE
//   qg-engine copy (--alias NAME | --dir FOLDER) STATEMENT TARGET
//   qg-engine generate [--replace CLONE.FIELD=TEXT]... FILE
// Options anywhere: --time, --short-date FORMAT, --decimal-separator C.
// A result goes to standard output as CSV; a statement without one prints
// "N records changed"; an error prints its message and exits with 2.
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "CsvOutput.h"
#include "GenerateCommand.h"
#include "LazyPgDriver.h"
#include "QbeCommand.h"
#include "engine/AliasCatalog.h"
#include "engine/Drivers.h"
#include "engine/local/CopyTable.h"
#include "engine/local/TableValues.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "tables/TableFile.h"

namespace {

// Parses the command line into one Args, applies its format options to the default settings and
// lets Run choose the work by the command word. The commands that need a database open it and bind
// their parameters from the same Args. Result rows go to standard output, messages and the time to
// standard error. Bad input ends the process through Usage or Fail with status 2, and an Exception
// caught in main ends it the same way. The timer and its flag are globals because both main and
// the early exit after a read print the time.
[[noreturn]] void Usage() {
    std::fputs(
        "usage: qg-engine sql (--alias NAME | --dir FOLDER) [--param NAME=TYPE:VALUE]... "
        "STATEMENT\n"
        "       qg-engine qbe (--alias NAME | --dir FOLDER) [--param NAME=TYPE:VALUE]... "
        "[--blank-as-zero] FILE\n"
        "       qg-engine dump FILE\n"
        "       qg-engine copy (--alias NAME | --dir FOLDER) STATEMENT TARGET\n"
        "       qg-engine generate [--replace CLONE.FIELD=TEXT]... FILE\n"
        "options: --time, --short-date FORMAT, --decimal-separator C\n"
        "TYPE: string, integer, float, currency, bcd, boolean, date, time, datetime\n",
        stderr);
    std::exit(2);
}

// Never returns, so code after a failed check may rely on that check. The exit does not unwind the
// stack: destructors of locals, an open connection's among them, do not run.
[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    std::exit(2);
}

// The type travels beside the value because float, currency and bcd all parse to the same double
// and only the type tells them apart.
struct ParamArg {
    QString name;
    engine::Value value;
    TFieldType type = ftUnknown;
};

struct Args {
    QString command;
    QString alias;
    QString dir;
    // Set once --alias or --dir was seen, even with an empty value: an empty --dir then fails as a
    // folder that is not found.
    bool haveDatabase = false;
    std::vector<ParamArg> params;
    QStringList replaces;  // generate: text typed into field rows' replace edits
    // Arguments that are no options, in their order; Run checks how many its command takes.
    QStringList rest;
    bool time = false;
    bool blankAsZero = false;  // qbe: blank number fields count as 0
    std::optional<QString> shortDate;
    std::optional<QChar> decimalSeparator;
};

// Splits at the first "=" and at the first colon after it, so the value may contain both:
// "t=time:10:30:00" gives the name t, the type time and the value 10:30:00. The type may be in any
// case.
ParamArg ParseParam(const QString& text) {
    const qsizetype eq = text.indexOf(u'=');
    const qsizetype colon = eq < 0 ? -1 : text.indexOf(u':', eq + 1);
    // An empty name is refused here too. An empty value passes and is left to its type: a string
    // takes it, a number does not.
    if (eq <= 0 || colon < 0)
        Fail(QStringLiteral("Invalid parameter (NAME=TYPE:VALUE): %1").arg(text));
    ParamArg p;
    p.name = text.left(eq);
    const QString type = text.mid(eq + 1, colon - eq - 1).toLower();
    const QString v = text.mid(colon + 1);
    const auto bad = [&] {
        Fail(QStringLiteral("Invalid %1 value for parameter %2: %3").arg(type, p.name, v));
    };
    bool ok = true;
    if (type == QLatin1String("string")) {
        p.type = ftString;
        p.value = v;
    } else if (type == QLatin1String("integer")) {
        p.type = ftInteger;
        p.value = v.toLongLong(&ok);
    } else if (type == QLatin1String("float") || type == QLatin1String("currency") ||
               type == QLatin1String("bcd")) {
        p.type = type == QLatin1String("float")      ? ftFloat
                 : type == QLatin1String("currency") ? ftCurrency
                                                     : ftBCD;
        // Read by the C locale whatever --decimal-separator says: 1.5 is taken, 1,5 is refused.
        p.value = v.toDouble(&ok);
    } else if (type == QLatin1String("boolean")) {
        p.type = ftBoolean;
        ok = v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
             v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        p.value = v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } else if (type == QLatin1String("date")) {
        p.type = ftDate;
        const QDate d = QDate::fromString(v, QStringLiteral("yyyy-MM-dd"));
        ok = d.isValid();
        p.value = d;
    } else if (type == QLatin1String("time")) {
        p.type = ftTime;
        QTime t = QTime::fromString(v, QStringLiteral("HH:mm:ss.zzz"));
        // Milliseconds may be left out: 10:30:00 does not fit the first pattern and is read by
        // this one.
        if (!t.isValid()) t = QTime::fromString(v, QStringLiteral("HH:mm:ss"));
        ok = t.isValid();
        p.value = t;
    } else if (type == QLatin1String("datetime")) {
        p.type = ftDateTime;
        QDateTime dt = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!dt.isValid()) dt = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The form with a T takes whole seconds only.
        if (!dt.isValid()) dt = QDateTime::fromString(v, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        ok = dt.isValid();
        p.value = dt;
    } else {
        Fail(QStringLiteral("Unknown parameter type %1 (string, integer, float, currency, bcd, "
                            "boolean, date, time, datetime)")
                 .arg(type));
    }
    if (!ok) bad();
    return p;
}

// Options may stand before or after the statement. A repeated --param or --replace adds to its
// list; of other options with a value the last one counts.
Args ParseArgs(const QStringList& argv) {
    Args a;
    if (argv.size() < 2) Usage();
    a.command = argv[1];
    for (qsizetype i = 2; i < argv.size(); ++i) {
        const QString& arg = argv[i];
        // Moves the loop's own index, so the value is not met again as an argument. It is taken as
        // it stands, even if it begins with two hyphens.
        const auto next = [&]() -> QString {
            if (i + 1 >= argv.size()) Fail(QStringLiteral("%1 needs a value").arg(arg));
            return argv[++i];
        };
        if (arg == QLatin1String("--time")) {
            a.time = true;
        } else if (arg == QLatin1String("--alias")) {
            a.alias = next();
            a.haveDatabase = true;
        } else if (arg == QLatin1String("--dir")) {
            a.dir = next();
            a.haveDatabase = true;
        } else if (arg == QLatin1String("--blank-as-zero")) {
            a.blankAsZero = true;
        } else if (arg == QLatin1String("--param")) {
            a.params.push_back(ParseParam(next()));
        } else if (arg == QLatin1String("--replace")) {
            a.replaces << next();
        } else if (arg == QLatin1String("--short-date")) {
            a.shortDate = next();
        } else if (arg == QLatin1String("--decimal-separator")) {
            const QString c = next();
            if (c.size() != 1) Fail(QStringLiteral("--decimal-separator takes one character"));
            a.decimalSeparator = c[0];
        } else if (arg == QLatin1String("--")) {
            // After a bare "--" the rest is taken literally. A statement that opens with an SQL
            // comment needs this, or it would be refused as an unknown option. The inner loop runs
            // the index to the end, which also ends the outer one.
            for (++i; i < argv.size(); ++i) a.rest << argv[i];
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Must stay behind the known options and the bare "--", which begin with the same two
            // characters.
            Fail(QStringLiteral("Unknown option %1").arg(arg));
        } else {
            a.rest << arg;
        }
    }
    return a;
}

// Changes the shared default settings in place, so it has to run before the command does.
void ApplyFormat(const Args& a) {
    rtl::FormatSettings& f = rtl::DefaultFormatSettings();
    if (a.shortDate) {
        f.ShortDateFormat = *a.shortDate;
        // The separator is the format's first character that is no letter: dd.MM.yyyy gives a
        // point, yyyy-MM-dd a hyphen. A format of letters alone keeps the old separator.
        for (const QChar c : *a.shortDate)
            if (!c.isLetter()) {
                f.DateSeparator = c;
                break;
            }
    }
    if (a.decimalSeparator) f.DecimalSeparator = *a.decimalSeparator;
}

// OpenDatabase takes an alias or a folder in the same argument, so the kind is checked here first
// and a mistyped name gets a fitting message. Giving both is refused.
std::unique_ptr<engine::DriverConnection> Open(const Args& a) {
    if (!a.haveDatabase || (!a.alias.isEmpty() && !a.dir.isEmpty()))
        Fail(QStringLiteral("Give the database with --alias NAME or --dir FOLDER"));
    auto aliases = std::make_shared<engine::AliasCatalog>();
    engine::OpenOptions options;
    options.servers = std::span(&qgtool::kLazyPgDriver, 1);
    if (!a.alias.isEmpty()) {
        if (!aliases->contains(a.alias)) Fail(QStringLiteral("Unknown alias: %1").arg(a.alias));
        return engine::OpenDatabase(a.alias, aliases, options);
    }
    if (!QFileInfo(a.dir).isDir()) Fail(QStringLiteral("Folder not found: %1").arg(a.dir));
    return engine::OpenDatabase(a.dir, aliases, options);
}

// Matches by name without regard to case, not by position: one --param fills every place of its
// name, and of two with the same name the later is set last. A place without a --param is left as
// it was, and a --param without a place is ignored.
void BindParams(engine::PreparedQuery& query, const Args& a) {
    for (auto& place : query.params())
        for (const auto& p : a.params)
            if (p.name.compare(place.name, Qt::CaseInsensitive) == 0) place.set(p.value, p.type);
}

engine::PreparedQuery::Outcome RunStatement(engine::DriverConnection& db, const Args& a,
                                            const QString& text) {
    auto query = db.prepare(text);
    BindParams(*query, a);
    return query->run();
}

// The line of names is written even when there are no records, so an empty result still shows its
// columns.
void PrintResult(const engine::Result& result) {
    qgtool::CsvWriter out(stdout);
    QStringList names;
    for (const auto& f : result.fields()) names << f.name;
    out.line(names);
    out.records(result);
}

// Reads the table file directly; no database is opened and no statement is run.
void Dump(const QString& path) {
    auto reader = tables::OpenTable(path);
    qgtool::CsvWriter out(stdout);
    QStringList names;
    for (const auto& f : reader->Fields()) names << f.name;
    out.line(names);
    tables::Record in;
    engine::Record record;
    while (reader->Next(in)) {
        record.resize(in.size());
        // The file's values become engine values because the writer takes engine records, as it
        // does for a query's result.
        for (size_t i = 0; i < in.size(); ++i) record[i] = engine::FromTableValue(in[i]);
        out.record(record);
    }
}

QElapsedTimer g_timer;  // from the start of the command's own work
bool g_printTime = false;

// Standard error keeps the time out of CSV that is redirected to a file.
void PrintTime() {
    if (g_printTime)
        std::fprintf(stderr, "time: %.3f s\n", static_cast<double>(g_timer.nsecsElapsed()) / 1e9);
}

// _Exit runs no destructors or exit handlers and need not flush, so standard output is flushed by
// hand first. A failed flush, as on a full disk, turns the status into 2. The time is printed
// after the flush and so includes it.
[[noreturn]] void ExitAfterRead() {
    const bool written = std::fflush(stdout) == 0;
    PrintTime();
    std::_Exit(written ? 0 : 2);
}

// Each command checks its argument count before it opens anything. The result is the process
// status; sql with a result set leaves through ExitAfterRead and does not return.
int Run(const Args& a) {
    if (a.command == QLatin1String("dump")) {
        if (a.rest.size() != 1) Usage();
        Dump(a.rest[0]);
        return 0;
    }
    if (a.command == QLatin1String("sql")) {
        if (a.rest.size() != 1) Usage();
        auto db = Open(a);
        const auto outcome = RunStatement(*db, a, a.rest[0]);
        if (!outcome.result) {
            std::printf("%lld records changed\n", static_cast<long long>(outcome.changed));
            return 0;
        }
        PrintResult(*outcome.result);
        // A read leaves nothing to write or undo: the decoded tables, the
        // result and SQLite's memory go back with the process instead of
        // being freed piece by piece.
        ExitAfterRead();
    }
    if (a.command == QLatin1String("copy")) {
        if (a.rest.size() != 2) Usage();
        auto db = Open(a);
        auto outcome = RunStatement(*db, a, a.rest[0]);
        if (!outcome.result) Fail(QStringLiteral("The statement has no result set to copy"));
        const qint64 n = engine::CopyResultToTable(*outcome.result,
                                                   engine::SameNames(*outcome.result), a.rest[1]);
        std::printf("%lld records copied\n", static_cast<long long>(n));
        // Unlike a read in sql, this returns normally, so the result and the connection are
        // destroyed before main prints the time.
        return 0;
    }
    if (a.command == QLatin1String("generate")) {
        if (a.rest.size() != 1) Usage();
        return qgtool::RunGenerate(a.rest[0], a.replaces);
    }
    if (a.command == QLatin1String("qbe")) {
        if (a.rest.size() != 1) Usage();
        // The parameters give the text's ~variables their values.
        engine::qbe::TranslateOptions options;
        options.blankAsZero = a.blankAsZero;
        // Only the names are needed for the translation; BindParams sets the values once the query
        // is prepared.
        for (const auto& p : a.params) options.variables << p.name;
        // The connection is a temporary that lives until RunQbeFile has returned.
        return qgtool::RunQbeFile(
            *Open(a), a.rest[0], options, [&a](engine::PreparedQuery& q) { BindParams(q, a); },
            PrintResult);
    }
    // Reached for an unknown command word.
    Usage();
}

}  // namespace

// No application object: the tool has no event loop, and making one costs
// a tenth of a small statement's run.
int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const Args args = ParseArgs(arguments);
    ApplyFormat(args);
    g_printTime = args.time;
    // Started after parsing, so the time covers the command alone.
    g_timer.start();
    int status = 0;
    try {
        status = Run(args);
    } catch (const Exception& e) {
        // Puts the rows already printed ahead of the message.
        std::fflush(stdout);
        Fail(e.Message());
    }
    // Flushed before the time is taken, so that writing the output counts.
    std::fflush(stdout);
    PrintTime();
    return status;
}
