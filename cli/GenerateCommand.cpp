// Generating a working file's statement from the command line.
#include "GenerateCommand.h"

#include <QFileInfo>
#include <cstdio>

#include "designer/StatementGenerator.h"
#include "designer/WorkFileInput.h"
#include "engine/AliasCatalog.h"
#include "engine/Drivers.h"
#include "rtl/Exceptions.h"
#include "rtl/IniFile.h"
#include "rtl/Paths.h"

namespace qgtool {

namespace {

// The database a working file names: its alias, or in folder mode the
// folder of its first table.
QString DatabaseOf(const TIniFile& workFile) {
    // "Error" is the default that marks a missing key, so an alias really spelt that way counts as
    // missing too. Colons are removed wherever they stand: ":SALES:" gives "SALES".
    const QString alias = workFile
                              .ReadString(QStringLiteral("Data Base"), QStringLiteral("Alias"),
                                          QStringLiteral("Error"))
                              .remove(u':');
    if (!alias.isEmpty() && alias != QLatin1String("Error")) return alias;
    const QString first = workFile.ReadString(QStringLiteral("Table Info"),
                                              QStringLiteral("Table1"), QStringLiteral("Error"));
    return rtl::FileFolder(first);
}

// Text typed into the replace edit of a field row, as the designer offers
// it: in one-table queries only.
void PutReplace(designer::GeneratorInput& input, const TIniFile& workFile, const QString& arg) {
    // The first equals sign ends the target, so the text may hold more of them: "C.NAME=a=b" puts
    // "a=b". The last dot parts clone from field, so a clone name may itself contain dots.
    const qsizetype eq = arg.indexOf(u'=');
    const QString target = eq < 0 ? arg : arg.left(eq);
    const qsizetype dot = target.lastIndexOf(u'.');
    if (eq < 0 || dot <= 0)
        throw Exception(QStringLiteral("--replace takes CLONE.FIELD=TEXT: %1").arg(arg));
    // A missing count reads as 0 and passes as a one-table query.
    if (workFile.ReadInteger(QStringLiteral("Table Count"), QStringLiteral("Count"), 0) > 1)
        throw Exception(
            QStringLiteral("Операцию замены можно проводить только с одной таблицей. Пока."));
    const QString clone = target.left(dot);
    const QString field = target.mid(dot + 1);
    for (designer::PageInput& page : input.pages) {
        // The clone must match in case, while the field name below need not.
        if (page.clone != clone) continue;
        for (size_t i = 0; i < page.fields.size(); ++i)
            if (page.fields[i].name.compare(field, Qt::CaseInsensitive) == 0) {
                // Rows are keyed from 1, so the field at index 0 goes under 1. A second replace
                // for the same row overwrites the first, and nothing after the equals sign puts an
                // empty text.
                page.replace[static_cast<int>(i) + 1] = arg.mid(eq + 1);
                return;
            }
    }
    // Reached both for an unknown clone and for a field its page does not have.
    throw Exception(QStringLiteral("--replace names no field row: %1").arg(target));
}

// The text is passed as an argument, never as the format, so a percent sign in a statement (LIKE
// 'A%') prints as it is.
void PrintLine(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
}

}  // namespace

int RunGenerate(const QString& path, const QStringList& replaces) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw EFOpenError(QStringLiteral("Cannot open the working file %1").arg(path));
    const TIniFile workFile(info.absoluteFilePath());
    auto db = engine::OpenDatabase(DatabaseOf(workFile), std::make_shared<engine::AliasCatalog>());
    // The reader gets the field lists through this callback, which asks the open database for a
    // table's columns and keeps their name and type.
    designer::GeneratorInput input =
        designer::ReadGeneratorInput(workFile, [&db](int, const QString& table) {
            std::vector<designer::FieldInfo> fields;
            for (const auto& c : db->tableColumns(table)) fields.push_back({c.name, c.type});
            return fields;
        });
    // Needs the pages already filled, since PutReplace looks the row up in them, and must come
    // before Generate. A bad argument raises here, before anything is printed.
    for (const QString& arg : replaces) PutReplace(input, workFile, arg);

    const designer::GeneratedQuery query = designer::Generate(input);
    PrintLine(query.statement());
    PrintLine(QStringLiteral("GROUP: ") + query.groupBy);
    PrintLine(QStringLiteral("PARAMS: ") + QString::number(query.usedParams.size()));
    for (const QString& record : query.usedParams) PrintLine(record);
    return 0;
}

}  // namespace qgtool
