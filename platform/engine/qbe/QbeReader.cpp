// The QBE text reader: frame, header lines and skeletons into a QbeText.
#include "engine/qbe/QbeReader.h"

#include <QRegularExpression>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"

namespace engine::qbe {
namespace {

// Reads a QBE text line by line into a QbeText, with a state machine in ReadQbeText that goes from
// the Query line over the header to the skeletons and EndQuery. Header collects each header value
// over its lines and stores it only on finish, so the reader must call that whenever the header
// ends. Table lines and rows are tested with HasBar, which also refuses open quotes, before
// SplitCells cuts them. Cells are stored as trimmed text with their quotes and escapes, and errors
// found in a line raise EDBEngineError with its 1-based number.
[[noreturn]] void FailAt(int line, const QString& what) {
    throw EDBEngineError(QStringLiteral("QBE text, line %1: %2").arg(line).arg(what));
}

// Compares the whole line or cell, so "Query x" is not the word "query".
bool IsWord(const QString& line, const char* word) {
    return line.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// True for a line holding a "|" outside quotes; raises for an open quote.
bool HasBar(const QString& line, int lineNo) {
    bool quoted = false;
    bool bar = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a backslash covers the next character, so \" doesn't close the quote.
        // Outside quotes it is an ordinary character, as in a path.
        if (quoted && c == u'\\') {
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'|') {
            bar = true;
        }
    }
    if (quoted) FailAt(lineNo, QStringLiteral("a quote is not closed"));
    return bar;
}

// Names that Resolve must leave alone: rooted paths, names starting with a colon, and drive names,
// where "C:orders" counts even without a slash.
bool IsFullName(const QString& name) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return name.startsWith(u'/') || name.startsWith(u'\\') || name.startsWith(u':') ||
           drive.match(name).hasMatch();
}

QString Resolve(const QString& name, const QString& folder) {
    if (folder.isEmpty() || IsFullName(name)) return name;
    QString dir = folder;
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\'))) dir.chop(1);
    const QChar sep = dir.contains(u'\\') && !dir.contains(u'/') ? QChar(u'\\') : QChar(u'/');
    return dir + sep + name;
}

std::vector<FieldRef> ReadFieldRefs(const QString& text, int line, const QString& folder) {
    std::vector<FieldRef> refs;
    // Splitting outside quotes lets a quoted field name hold a comma.
    for (const QString& entry : SplitOutsideQuotes(text, u',')) {
        // Lets a trailing comma pass, as when a list goes on over several lines.
        if (entry.isEmpty()) continue;
        FieldRef ref;
        bool isNumber = false;
        // A number too large for int leaves isNumber false and ends in the "expected table" error
        // below.
        ref.position = entry.toInt(&isNumber);
        if (isNumber) {
            if (ref.position < 1) FailAt(line, QStringLiteral("no answer field %1").arg(entry));
            refs.push_back(ref);
            continue;
        }
        const qsizetype arrow = entry.indexOf(QLatin1String("->"));
        QString field = arrow < 0 ? QString() : entry.mid(arrow + 2).trimmed();
        // An arrow at 0 means no table name. The size of 3 asks for at least one character between
        // the quotes, so "" is refused.
        if (arrow <= 0 || field.size() < 3 || !field.startsWith(u'"') || !field.endsWith(u'"'))
            FailAt(
                line,
                QStringLiteral("expected table->\"field\" or a number, found \"%1\"").arg(entry));
        ref.table = Resolve(entry.left(arrow).trimmed(), folder);
        ref.field = field.mid(1, field.size() - 2);
        ref.position = 0;
        refs.push_back(ref);
    }
    return refs;
}

RowOp ReadRowOp(const QString& cell, int line) {
    if (cell.isEmpty()) return RowOp::None;
    if (IsWord(cell, "insert")) return RowOp::Insert;
    if (IsWord(cell, "delete")) return RowOp::Delete;
    if (IsWord(cell, "set")) return RowOp::Set;
    FailAt(line, QStringLiteral("unknown row operator \"%1\"").arg(cell));
}

// The header: ANSWER, SORT, FIELDORDER and OPTIONS; a value goes on over the
// following lines up to a blank one.
class Header {
public:
    Header(QbeText& out, const QString& folder) : out_(out), folder_(folder) {}

    // False when the line is no header line (the skeletons begin).
    bool add(const QString& line, int lineNo) {
        // Needs letters only before the colon. A table line such as C:\data\orders | No matches
        // too, with the key C; its bar then lets it through to the skeletons.
        static const QRegularExpression key(QStringLiteral("^([A-Za-z]+)\\s*:(.*)$"));
        const auto m = key.match(line);
        if (m.hasMatch()) {
            const QString name = m.captured(1).toUpper();
            if (name == QLatin1String("ANSWER") || name == QLatin1String("SORT") ||
                name == QLatin1String("FIELDORDER") || name == QLatin1String("OPTIONS")) {
                // Stores the header line before this one, whose value may have grown until now,
                // and allows continuation again.
                finish();
                key_ = name;
                keyLine_ = lineNo;
                value_ = m.captured(2).trimmed();
                return true;
            }
            if (!HasBar(line, lineNo))
                FailAt(lineNo, QStringLiteral("unknown header line \"%1:\"").arg(m.captured(1)));
        }
        if (HasBar(line, lineNo)) return false;
        // Text without a bar can only continue a value: it raises before the first header line and
        // after a blank one.
        if (key_.isEmpty() || !continues_)
            FailAt(
                lineNo,
                QStringLiteral("expected a header line or a table line, found \"%1\"").arg(line));
        value_ += u' ' + line;
        return true;
    }
    // Ends only the continuation. The value stays pending until finish, and a new header line may
    // still follow.
    void blank() { continues_ = false; }
    // Does nothing when no key is pending, so a further call is harmless. A repeated ANSWER, SORT
    // or FIELDORDER replaces the earlier one, while OPTIONS words add up.
    void finish() {
        if (key_ == QLatin1String("ANSWER")) {
            out_.answer = value_;
        } else if (key_ == QLatin1String("SORT")) {
            out_.sort = ReadFieldRefs(value_, keyLine_, folder_);
        } else if (key_ == QLatin1String("FIELDORDER")) {
            out_.fieldOrder = ReadFieldRefs(value_, keyLine_, folder_);
        } else if (key_ == QLatin1String("OPTIONS")) {
            out_.options << value_.toUpper().split(u' ', Qt::SkipEmptyParts);
        }
        key_.clear();
        continues_ = true;
    }

private:
    // Both are references: the QbeText and the folder string must outlive the Header.
    QbeText& out_;
    const QString& folder_;
    QString key_;
    QString value_;
    int keyLine_ = 0;
    bool continues_ = true;
};

}  // namespace

// Cuts at separators outside quotes and, when nested is set, outside parentheses. Each piece is
// trimmed but keeps its quotes and backslashes.
std::vector<QString> SplitOutsideQuotes(const QString& text, QChar separator, bool nested) {
    std::vector<QString> out;
    QString piece;
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == u'\\' && i + 1 < text.size()) {
            piece += c;
            piece += text[++i];
            continue;
        }
        if (c == u'"') quoted = !quoted;
        if (nested && !quoted && c == u'(') ++depth;
        if (nested && !quoted && c == u')') --depth;
        if (!quoted && depth == 0 && c == separator) {
            out.push_back(piece.trimmed());
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece is added even when empty, so n separators give n + 1 pieces. The cell counts
    // in ReadQbeText rely on this: "a | b |" gives a, b and an empty piece.
    out.push_back(piece.trimmed());
    return out;
}

std::vector<QString> SplitCells(const QString& line) {
    return SplitOutsideQuotes(line, u'|');
}

QbeText ReadQbe(QByteArrayView oem, const QString& folder) {
    return ReadQbeText(OemToAnsiStr(oem), folder);
}

QbeText ReadQbeText(const QString& text, const QString& folder) {
    QStringList lines = text.split(u'\n');
    // Trimming makes a line of spaces count as blank, and lets the word tests and the header
    // pattern start at the first character.
    for (QString& l : lines) {
        if (l.endsWith(u'\r')) l.chop(1);
        l = l.trimmed();
    }
    enum class State { BeforeQuery, Header, Body, Skeleton, Done } state = State::BeforeQuery;
    QbeText out;
    Header header(out, folder);
    // Points into out.tables, which may move when it grows; it is therefore set again right after
    // each push_back.
    Skeleton* current = nullptr;
    int expectedCells = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int no = static_cast<int>(i + 1);
        // A blank line closes a skeleton, so the next line must start a new table. In the header
        // it only stops a value from going on.
        if (line.isEmpty()) {
            header.blank();
            if (state == State::Skeleton) {
                if (current->rows.empty())
                    FailAt(current->line, QStringLiteral("the table has no row"));
                state = State::Body;
            }
            continue;
        }
        // Tested before the states, so that EndQuery is never taken for a header continuation or a
        // row.
        if (IsWord(line, "endquery")) {
            if (state == State::BeforeQuery) FailAt(no, QStringLiteral("EndQuery without Query"));
            if (state == State::Done) FailAt(no, QStringLiteral("a second EndQuery"));
            if (state == State::Skeleton && current->rows.empty())
                FailAt(current->line, QStringLiteral("the table has no row"));
            if (state == State::Header) header.finish();
            state = State::Done;
            continue;
        }
        switch (state) {
            case State::BeforeQuery:
                if (!IsWord(line, "query"))
                    FailAt(no, QStringLiteral("a QBE query begins with the line \"Query\""));
                state = State::Header;
                break;
            case State::Done:
                FailAt(no, QStringLiteral("text after EndQuery"));
            case State::Header:
                if (IsWord(line, "query")) FailAt(no, QStringLiteral("a second \"Query\" line"));
                // A line that add refuses is the first table line. It falls through to Body and is
                // read there, not skipped.
                if (header.add(line, no)) break;
                header.finish();
                state = State::Body;
                [[fallthrough]];
            case State::Body: {
                if (IsWord(line, "query")) FailAt(no, QStringLiteral("a second \"Query\" line"));
                if (!HasBar(line, no))
                    FailAt(no, QStringLiteral("expected a table line or EndQuery, found \"%1\"")
                                   .arg(line));
                std::vector<QString> cells = SplitCells(line);
                // Drops the piece after a closing bar: "Orders | No | Date |" splits into four and
                // keeps three. An empty name further left still raises below.
                if (cells.size() > 1 && cells.back().isEmpty()) cells.pop_back();
                if (cells.front().isEmpty())
                    FailAt(no, QStringLiteral("a table line begins with the table's name"));
                Skeleton s;
                s.table = Resolve(cells.front(), folder);
                s.line = no;
                for (size_t c = 1; c < cells.size(); ++c) {
                    if (cells[c].isEmpty())
                        FailAt(no, QStringLiteral("field %1 of table %2 has no name")
                                       .arg(c)
                                       .arg(cells.front()));
                    s.fields.push_back(cells[c]);
                }
                if (s.fields.empty()) FailAt(no, QStringLiteral("the table line names no field"));
                // Counts the table name too, because each row has its operator cell in that place.
                expectedCells = static_cast<int>(cells.size());
                out.tables.push_back(std::move(s));
                current = &out.tables.back();
                state = State::Skeleton;
                break;
            }
            case State::Skeleton: {
                if (!HasBar(line, no))
                    FailAt(no, QStringLiteral("expected a row of table %1, found \"%2\"")
                                   .arg(current->table, line));
                std::vector<QString> cells = SplitCells(line);
                // The closing bar is optional, so an empty last piece goes only when there is one
                // too many. With three expected, "delete | 5 |" keeps it as an empty last field,
                // while "delete | 5 | |" drops the fourth.
                if (static_cast<int>(cells.size()) > expectedCells && cells.back().isEmpty())
                    cells.pop_back();
                if (static_cast<int>(cells.size()) != expectedCells)
                    FailAt(no, QStringLiteral("the row has %1 cells where table %2 has %3 "
                                              "(unbalanced \"|\")")
                                   .arg(cells.size())
                                   .arg(current->table)
                                   .arg(expectedCells));
                Row row;
                row.line = no;
                row.op = ReadRowOp(cells.front(), no);
                // Without the operator cell, cells[f] belongs to fields[f].
                row.cells.assign(cells.begin() + 1, cells.end());
                current->rows.push_back(std::move(row));
                break;
            }
        }
    }
    // Reached only when all lines are blank, as any other line leaves this state or raises. A
    // missing EndQuery is accepted: the checks below close an open header or skeleton.
    if (state == State::BeforeQuery) throw EDBEngineError(QStringLiteral("The QBE text is empty"));
    if (state == State::Header) header.finish();
    if (state == State::Skeleton && current->rows.empty())
        FailAt(current->line, QStringLiteral("the table has no row"));
    if (out.tables.empty()) throw EDBEngineError(QStringLiteral("The QBE query names no table"));
    return out;
}

}  // namespace engine::qbe
