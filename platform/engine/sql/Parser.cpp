// A recursive-descent parser of the local SQL dialect. A double-quoted text
// in a value position (after a comparison, in an IN list, after LIKE, in
// BETWEEN bounds, after SET's "=" and in VALUES) is taken as a string here;
// elsewhere the resolver decides whether it names a column.
#include "engine/sql/Parser.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "engine/sql/Lexer.h"
#include "rtl/Exceptions.h"

namespace engine {

// Turns the text of one statement into a Statement tree by recursive descent, without looking at
// any real table. The text is cut into tokens once; the statement's first word then picks the
// routine, and the routines share one cursor that moves only forward. Expressions go down a chain
// of methods from OR, the loosest, to single values, so the order of those calls is the operator
// precedence. Input that does not fit ends in an EDBEngineError, so a caller gets a complete tree
// or none. Type names are looked up here too, for column declarations and casts.
TFieldType FieldTypeOfName(const QString& name) {
    static const QHash<QString, TFieldType> kTypes = {
        {QStringLiteral("CHAR"), ftString},        {QStringLiteral("VARCHAR"), ftString},
        {QStringLiteral("CHARACTER"), ftString},   {QStringLiteral("SMALLINT"), ftSmallint},
        {QStringLiteral("INTEGER"), ftInteger},    {QStringLiteral("INT"), ftInteger},
        {QStringLiteral("FLOAT"), ftFloat},        {QStringLiteral("DOUBLE"), ftFloat},
        {QStringLiteral("REAL"), ftFloat},         {QStringLiteral("NUMERIC"), ftFloat},
        {QStringLiteral("DECIMAL"), ftBCD},        {QStringLiteral("MONEY"), ftCurrency},
        {QStringLiteral("DATE"), ftDate},          {QStringLiteral("TIME"), ftTime},
        {QStringLiteral("TIMESTAMP"), ftDateTime}, {QStringLiteral("BOOLEAN"), ftBoolean},
        {QStringLiteral("AUTOINC"), ftAutoInc},    {QStringLiteral("BLOB"), ftBlob},
        {QStringLiteral("MEMO"), ftMemo},          {QStringLiteral("GRAPHIC"), ftGraphic},
        {QStringLiteral("BYTES"), ftBytes},
    };
    // An unknown word gives ftUnknown, which declaredType turns into an error.
    return kTypes.value(name.toUpper(), ftUnknown);
}

namespace {

// Words that cannot stand as bare names. Without this set, the WHERE in "FROM orders WHERE" would
// be read as a correlation name. The entries are in capitals, so a word has to be upper-cased
// before it is looked up; a quoted name is not checked against them.
const QSet<QString>& Reserved() {
    static const QSet<QString> kWords = {
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("ALL"),
        QStringLiteral("FROM"),   QStringLiteral("WHERE"),    QStringLiteral("GROUP"),
        QStringLiteral("BY"),     QStringLiteral("HAVING"),   QStringLiteral("ORDER"),
        QStringLiteral("ASC"),    QStringLiteral("DESC"),     QStringLiteral("UNION"),
        QStringLiteral("AS"),     QStringLiteral("JOIN"),     QStringLiteral("INNER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),    QStringLiteral("FULL"),
        QStringLiteral("OUTER"),  QStringLiteral("CROSS"),    QStringLiteral("ON"),
        QStringLiteral("AND"),    QStringLiteral("OR"),       QStringLiteral("NOT"),
        QStringLiteral("IN"),     QStringLiteral("IS"),       QStringLiteral("NULL"),
        QStringLiteral("LIKE"),   QStringLiteral("ESCAPE"),   QStringLiteral("BETWEEN"),
        QStringLiteral("EXISTS"), QStringLiteral("INSERT"),   QStringLiteral("INTO"),
        QStringLiteral("VALUES"), QStringLiteral("UPDATE"),   QStringLiteral("SET"),
        QStringLiteral("DELETE"), QStringLiteral("CREATE"),   QStringLiteral("DROP"),
        QStringLiteral("TABLE"),  QStringLiteral("FOR"),      QStringLiteral("PRIMARY"),
        QStringLiteral("KEY"),
    };
    return kWords;
}

// The functions after whose "(" DISTINCT or ALL may stand.
const QSet<QString>& Aggregates() {
    static const QSet<QString> kNames = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                         QStringLiteral("AVG"), QStringLiteral("MIN"),
                                         QStringLiteral("MAX")};
    return kNames;
}

// Turns double-quoted texts of a value position into strings; sub-queries
// keep their own rules.
void MarkValue(Expr& e) {
    // Only the kind changes; the text stays. Arguments are followed to any depth, so in SET a =
    // UPPER("b") the "b" becomes a string as well. A qualified t."b" is already a Column node and
    // stays one, and e.select is not entered.
    if (e.kind == ExprKind::Quoted) e.kind = ExprKind::String;
    for (auto& arg : e.args) MarkValue(*arg);
}

// One object parses one statement: the cursor, the nesting count and the parameter list start
// fresh in each and are not reset.
class Parser {
public:
    explicit Parser(const QString& text) : tokens_(Tokenize(text)) {}

    Statement statement() {
        Statement st;
        // SELECT is only looked at here, because selectCore consumes the word itself; the other
        // statement words are consumed by the tests below.
        if (isWord("SELECT")) {
            st.kind = StatementKind::Select;
            st.select = select();
        } else if (acceptWord("INSERT")) {
            insert(st);
        } else if (acceptWord("UPDATE")) {
            update(st);
        } else if (acceptWord("DELETE")) {
            st.kind = StatementKind::Delete;
            expectWord("FROM");
            targetList(st);
            if (acceptWord("WHERE")) st.where = expr();
        } else if (acceptWord("CREATE")) {
            createTable(st);
        } else if (acceptWord("DROP")) {
            st.kind = StatementKind::DropTable;
            expectWord("TABLE");
            st.targets.push_back(tableName());
        } else {
            fail(QStringLiteral("SELECT, INSERT, UPDATE, DELETE, CREATE or DROP"));
        }
        acceptSymbol(";");
        // One closing ";" is optional, and whatever follows it is an error, so a text holding two
        // statements is refused as a whole.
        if (peek().kind != TokenKind::End) fail(QStringLiteral("end of statement"));
        st.paramCount = static_cast<int>(params_.size());
        st.paramNames = params_;
        return st;
    }

private:
    // The tokens do not change after construction, so a reference from peek() or next() stays
    // valid while the cursor moves on. Many methods keep such a reference and read it after
    // next().
    std::vector<Token> tokens_;
    size_t at_ = 0;
    // Nesting of expressions and the depth of operator chains are bounded so
    // that no text, however odd, can exhaust the stack of the later passes.
    static constexpr int kMaxNesting = 200;
    // A leaf has depth 1 and each operator of a chain adds one, so a OR b OR c has depth 3. A
    // chain of 499 operators reaches 500 and passes; one more fails.
    static constexpr int kMaxDepth = 500;
    // Levels open at this moment: each running expr(), and each NOT or sign whose operand is being
    // read.
    int nesting_ = 0;
    // One entry for each marker, not for each name: if :a stands twice, it is listed twice and its
    // nodes get paramIndex 0 and 1.
    std::vector<QString> params_;

    const Token& peek(size_t ahead = 0) const {
        // Looking past the end yields the closing End token, so callers may look ahead without
        // checking the length. Tokenize adds that token even for an empty text.
        return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
    }
    const Token& next() {
        const Token& t = tokens_[at_];
        // The cursor stops on End: reading there again returns End and does not move on.
        if (at_ + 1 < tokens_.size()) ++at_;
        return t;
    }
    // The end of the last token consumed, which a node takes as its own end once all its parts are
    // read.
    int lastEnd() const { return at_ == 0 ? 0 : tokens_[at_ - 1].end; }

    [[noreturn]] void fail(const QString& expected) const {
        const Token& t = peek();
        throw EDBEngineError(
            QStringLiteral("Invalid statement: expected %1, found %2 at position %3")
                .arg(expected, DescribeToken(t))
                .arg(t.pos + 1));
    }

    [[noreturn]] static void failAt(const QString& message, int pos) {
        throw EDBEngineError(QStringLiteral("%1 at position %2").arg(message).arg(pos + 1));
    }

    bool isWord(const char* word, size_t ahead = 0) const {
        // Only an Identifier counts as a word, so a quoted "select" is not taken for the keyword
        // and can name a table or column.
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Identifier &&
               t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool acceptWord(const char* word) {
        if (!isWord(word)) return false;
        next();
        return true;
    }
    void expectWord(const char* word) {
        if (!acceptWord(word)) fail(QLatin1String(word));
    }
    bool isSymbol(const char* symbol, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Symbol && t.text == QLatin1String(symbol);
    }
    bool acceptSymbol(const char* symbol) {
        if (!isSymbol(symbol)) return false;
        next();
        return true;
    }
    void expectSymbol(const char* symbol) {
        if (!acceptSymbol(symbol)) fail(u'"' + QLatin1String(symbol) + u'"');
    }
    bool isName(size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Identifier && !Reserved().contains(t.text.toUpper());
    }

    // ---- statements -----------------------------------------------------

    std::unique_ptr<TableRef> tableName() {
        const Token& t = peek();
        if (t.kind != TokenKind::Quoted && !isName()) fail(QStringLiteral("a table name"));
        auto ref = std::make_unique<TableRef>();
        ref->name = t.text;
        ref->pos = t.pos;
        next();
        return ref;
    }

    std::unique_ptr<TableRef> tableWithCorrelation() {
        auto ref = tableName();
        if (acceptWord("AS")) {
            if (!isName()) fail(QStringLiteral("a correlation name"));
            ref->correlation = next().text;
        } else if (isName()) {
            // The correlation name may follow without AS. A reserved word is not taken for it, so
            // SET, VALUES or ON after the table name is left to the caller.
            ref->correlation = next().text;
        }
        return ref;
    }

    void targetList(Statement& st) {
        st.targets.push_back(tableWithCorrelation());
        while (acceptSymbol(",")) st.targets.push_back(tableWithCorrelation());
    }

    void insert(Statement& st) {
        st.kind = StatementKind::Insert;
        expectWord("INTO");
        st.targets.push_back(tableWithCorrelation());
        // The column list is optional; without it insertColumns stays empty.
        if (acceptSymbol("(")) {
            do {
                st.insertColumns.push_back(columnName());
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("VALUES")) {
            do {
                expectSymbol("(");
                std::vector<ExprPtr> row;
                do {
                    row.push_back(expr());
                    MarkValue(*row.back());
                } while (acceptSymbol(","));
                expectSymbol(")");
                st.insertRows.push_back(std::move(row));
            } while (acceptSymbol(","));
        } else if (isWord("SELECT")) {
            st.select = select();
        } else {
            fail(QStringLiteral("VALUES or SELECT"));
        }
    }

    void update(Statement& st) {
        st.kind = StatementKind::Update;
        targetList(st);
        expectWord("SET");
        do {
            SetItem item;
            item.column = columnName();
            expectSymbol("=");
            item.value = expr();
            // The value is marked only after it is complete, since expr() itself leaves a lone
            // quoted text as Quoted. So SET Name = "Smith" assigns a text and does not refer to a
            // column Smith.
            MarkValue(*item.value);
            st.sets.push_back(std::move(item));
        } while (acceptSymbol(","));
        if (acceptWord("WHERE")) st.where = expr();
    }

    // A column as a target: name, "name", q.name or q."name".
    ExprPtr columnName() {
        const Token& first = peek();
        auto e = std::make_unique<Expr>(ExprKind::Column, first.pos);
        if (first.kind != TokenKind::Quoted && !isName()) fail(QStringLiteral("a column name"));
        e->text = first.text;
        e->quotedName = first.kind == TokenKind::Quoted;
        next();
        if (acceptSymbol(".")) {
            const Token& t = peek();
            if (t.kind != TokenKind::Quoted && t.kind != TokenKind::Identifier)
                fail(QStringLiteral("a column name"));
            // What was read first turns out to be the qualifier and moves over, and the name after
            // the point takes its place. After a point even a reserved word is accepted, since no
            // keyword can stand there.
            e->qualifier = e->text;
            e->text = t.text;
            e->quotedName = t.kind == TokenKind::Quoted;
            next();
        }
        e->end = lastEnd();
        return e;
    }

    void declaredType(TFieldType& type, int& size, int& scale) {
        const Token& t = peek();
        type = t.kind == TokenKind::Identifier ? FieldTypeOfName(t.text) : ftUnknown;
        if (type == ftUnknown) fail(QStringLiteral("a type name"));
        const bool isDouble = t.text.compare(QLatin1String("DOUBLE"), Qt::CaseInsensitive) == 0;
        next();
        // DOUBLE PRECISION is two words for one type; the second is optional and adds nothing.
        if (isDouble) acceptWord("PRECISION");
        if (acceptSymbol("(")) {
            size = integer();
            if (acceptSymbol(",")) scale = integer();
            expectSymbol(")");
        }
        if (type == ftBlob) {
            // BLOB(size, subtype): the subtype picks the kind of data.
            static const TFieldType kSubtypes[] = {ftBlob,    ftMemo,       ftBlob,
                                                   ftFmtMemo, ftParadoxOle, ftGraphic};
            // BLOB(10,1) becomes ftMemo and BLOB(10,5) ftGraphic, while 0 or a number above 5
            // leaves ftBlob. The number is then cleared, because it chose the type and is no
            // scale.
            if (scale >= 1 && scale <= 5) type = kSubtypes[scale];
            scale = 0;
        }
    }

    int integer() {
        if (peek().kind != TokenKind::Integer) fail(QStringLiteral("a whole number"));
        bool ok = false;
        // The lexer takes digits of any length, so the conversion can overflow: 2147483647 still
        // fits an int, 2147483648 does not and raises the error.
        const int value = next().text.toInt(&ok);
        if (!ok) fail(QStringLiteral("a smaller number"));
        return value;
    }

    void createTable(Statement& st) {
        st.kind = StatementKind::CreateTable;
        expectWord("TABLE");
        st.targets.push_back(tableName());
        expectSymbol("(");
        do {
            if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                expectSymbol("(");
                do {
                    const Token& t = peek();
                    if (t.kind != TokenKind::Quoted && !isName())
                        fail(QStringLiteral("a column name"));
                    st.primaryKey.push_back(next().text);
                } while (acceptSymbol(","));
                expectSymbol(")");
                // In a do-while, continue goes to the condition, so the comma after the key clause
                // is still consumed and more columns may follow it.
                continue;
            }
            ColumnDecl col;
            const Token& t = peek();
            if (t.kind != TokenKind::Quoted && !isName()) fail(QStringLiteral("a column name"));
            col.name = t.text;
            col.pos = t.pos;
            next();
            declaredType(col.type, col.size, col.scale);
            st.columns.push_back(col);
        } while (acceptSymbol(","));
        expectSymbol(")");
        // The checks wait until the whole list is read, because PRIMARY KEY may come before the
        // columns it names. Names are compared in lower case, so ID and id are duplicates, and a
        // key may be written in either form.
        QSet<QString> names;
        for (const auto& c : st.columns) {
            if (names.contains(c.name.toLower()))
                failAt(QStringLiteral("Duplicate field name %1").arg(c.name), c.pos);
            names.insert(c.name.toLower());
        }
        // Key names are stored without their positions, so this error points at the table name.
        for (const auto& key : st.primaryKey)
            if (!names.contains(key.toLower()))
                failAt(QStringLiteral("The key names the unknown field %1").arg(key),
                       st.targets[0]->pos);
    }

    // ---- queries --------------------------------------------------------

    std::unique_ptr<Select> select() {
        auto first = selectCore();
        Select* last = first.get();
        while (acceptWord("UNION")) {
            // The flag sits on the part before the UNION and tells how the next one joins it. In A
            // UNION ALL B UNION C it is true on A and false on B.
            last->unionAll = acceptWord("ALL");
            last->unionNext = selectCore();
            last = last->unionNext.get();
        }
        // ORDER BY is read only after the last part of a UNION, and is stored on the first part,
        // where it stands for the whole compound.
        if (acceptWord("ORDER")) {
            expectWord("BY");
            do {
                OrderItem item;
                item.expr = expr();
                if (acceptWord("DESC")) {
                    item.descending = true;
                } else {
                    acceptWord("ASC");
                }
                // Each item has its own direction: in ORDER BY a DESC, b only a is descending.
                first->orderBy.push_back(std::move(item));
            } while (acceptSymbol(","));
        }
        return first;
    }

    std::unique_ptr<Select> selectCore() {
        auto s = std::make_unique<Select>();
        s->pos = peek().pos;
        expectWord("SELECT");
        if (acceptWord("DISTINCT")) {
            s->distinct = true;
        } else {
            acceptWord("ALL");
        }
        do {
            s->items.push_back(selectItem());
        } while (acceptSymbol(","));
        expectWord("FROM");
        fromList(*s);
        if (acceptWord("WHERE")) s->where = expr();
        if (acceptWord("GROUP")) {
            expectWord("BY");
            do {
                s->groupBy.push_back(expr());
            } while (acceptSymbol(","));
        }
        if (acceptWord("HAVING")) s->having = expr();
        return s;
    }

    SelectItem selectItem() {
        SelectItem item;
        if (isSymbol("*")) {
            // Only a bare "*" is handled here; t.* comes through expr() and qualified().
            item.expr = std::make_unique<Expr>(ExprKind::Star, next().pos);
            return item;
        }
        item.expr = expr();
        if (acceptWord("AS")) {
            const Token& t = peek();
            if (t.kind != TokenKind::Quoted && t.kind != TokenKind::Identifier)
                fail(QStringLiteral("a column name after AS"));
            // After AS any word will do, reserved ones included. Without AS the alias must be a
            // plain name or a quoted text; otherwise the FROM that ends the list would be taken
            // for an alias.
            item.alias = next().text;
        } else if (isName() || peek().kind == TokenKind::Quoted) {
            item.alias = next().text;
        }
        return item;
    }

    void fromList(Select& s) {
        FromItem first;
        first.table = tableWithCorrelation();
        s.from.push_back(std::move(first));
        // Each entry records how it joins those before it, so the first keeps the default Comma,
        // which has no meaning there. The loop ends at the first token that starts no join, and
        // the caller reads on from it.
        for (;;) {
            FromItem item;
            if (acceptSymbol(",")) {
                item.join = JoinKind::Comma;
            } else if (acceptWord("CROSS")) {
                expectWord("JOIN");
                item.join = JoinKind::Cross;
            } else if (isWord("JOIN") || isWord("INNER") || isWord("LEFT") || isWord("RIGHT") ||
                       isWord("FULL")) {
                if (acceptWord("LEFT")) {
                    item.join = JoinKind::Left;
                    acceptWord("OUTER");
                } else if (acceptWord("RIGHT")) {
                    item.join = JoinKind::Right;
                    acceptWord("OUTER");
                } else if (acceptWord("FULL")) {
                    item.join = JoinKind::Full;
                    acceptWord("OUTER");
                } else {
                    acceptWord("INNER");
                    item.join = JoinKind::Inner;
                }
                expectWord("JOIN");
            } else {
                break;
            }
            item.table = tableWithCorrelation();
            // ON is required for these joins and not read for a comma or CROSS JOIN, whose "on"
            // stays null.
            if (item.join != JoinKind::Comma && item.join != JoinKind::Cross) {
                expectWord("ON");
                item.on = expr();
            }
            s.from.push_back(std::move(item));
        }
    }

    // ---- expressions ----------------------------------------------------

    ExprPtr make(ExprKind kind, int pos) { return std::make_unique<Expr>(kind, pos); }

    ExprPtr binary(const QString& op, ExprPtr left, ExprPtr right) {
        auto e = make(ExprKind::Binary, left->pos);
        // The deeper operand decides, so parentheses on the right count as much as a long chain on
        // the left. The check comes before the node is linked in, and on failure the operands are
        // freed as the exception passes.
        e->depth = std::max(left->depth, right->depth) + 1;
        if (e->depth > kMaxDepth) fail(QStringLiteral("a shorter chain of operators"));
        e->op = op;
        e->end = right->end;
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        return e;
    }

    // Gives one nesting level back when its scope ends, also when an exception leaves it. The
    // object must not be copied, since each copy would lower the count again.
    struct Nest {
        int& n;
        ~Nest() { --n; }
    };
    [[nodiscard]] Nest enter() {
        if (++nesting_ > kMaxNesting) {
            // No Nest exists yet to undo the increment, so it is taken back by hand before the
            // error.
            --nesting_;
            fail(QStringLiteral("less deeply nested parentheses"));
        }
        // The Nest is built directly in the caller's variable, so its destructor runs once, at the
        // end of the caller's scope. The caller has to keep it in a named variable; a discarded
        // one would give the level back at once.
        return Nest{nesting_};
    }

    ExprPtr expr() {
        // Parentheses, function arguments and sub-queries all come back through here, so this one
        // level bounds how deep they can nest together.
        const Nest nest = enter();
        auto left = conjunction();
        while (acceptWord("OR"))
            left = binary(QStringLiteral("OR"), std::move(left), conjunction());
        return left;
    }

    ExprPtr conjunction() {
        // AND binds tighter than OR: a OR b AND c becomes a OR (b AND c), because expr() gets the
        // whole AND chain as one operand.
        auto left = negation();
        while (acceptWord("AND")) left = binary(QStringLiteral("AND"), std::move(left), negation());
        return left;
    }

    ExprPtr negation() {
        if (isWord("NOT")) {
            const Nest nest = enter();
            auto e = make(ExprKind::Unary, next().pos);
            e->op = QStringLiteral("NOT");
            // The operand takes in a whole predicate but no AND: NOT a = b AND c is read as (NOT
            // (a = b)) AND c. NOT NOT a recurses here, which is why each NOT takes a nesting
            // level.
            e->args.push_back(negation());
            e->end = lastEnd();
            return e;
        }
        return predicate();
    }

    ExprPtr predicate() {
        auto left = additive();
        static const char* const kComparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        for (const char* op : kComparisons) {
            if (acceptSymbol(op)) {
                auto right = additive();
                // Only the right side is marked. In "Name" = "Smith" the left stays Quoted for the
                // resolver to decide, while the right is a string.
                MarkValue(*right);
                // Returning at once means comparisons do not chain: in a = b = c the second "=" is
                // left over and fails in the caller. "!=" is stored as "<>", so later passes meet
                // one spelling.
                return binary(op == QLatin1String("!=") ? QStringLiteral("<>") : QLatin1String(op),
                              std::move(left), std::move(right));
            }
        }
        const int pos = left->pos;
        if (acceptWord("IS")) {
            auto e = make(ExprKind::IsNull, pos);
            e->negated = acceptWord("NOT");
            expectWord("NULL");
            e->args.push_back(std::move(left));
            e->end = lastEnd();
            return e;
        }
        const bool negated =
            isWord("NOT") && (isWord("LIKE", 1) || isWord("BETWEEN", 1) || isWord("IN", 1));
        // NOT is consumed only when the word after it was seen to be LIKE, BETWEEN or IN, so one
        // of the branches below is sure to use the flag.
        if (negated) next();
        if (acceptWord("LIKE")) {
            auto e = make(ExprKind::Like, pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            if (acceptWord("ESCAPE")) e->args.push_back(additive());
            // Starts at 1: the pattern and the escape text are values, but the tested operand may
            // be a quoted column name.
            for (size_t i = 1; i < e->args.size(); ++i) MarkValue(*e->args[i]);
            e->end = lastEnd();
            return e;
        }
        if (acceptWord("BETWEEN")) {
            auto e = make(ExprKind::Between, pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            // The bounds are read with additive(), which stops at AND. In a BETWEEN 1 AND 5 AND b
            // the first AND therefore separates the bounds, and the second is left to
            // conjunction().
            e->args.push_back(additive());
            expectWord("AND");
            e->args.push_back(additive());
            MarkValue(*e->args[1]);
            MarkValue(*e->args[2]);
            e->end = lastEnd();
            return e;
        }
        if (acceptWord("IN")) {
            expectSymbol("(");
            // The word after "(" decides between a sub-query and a list of values. An empty list
            // fails, because at least one value is read.
            if (isWord("SELECT")) {
                auto e = make(ExprKind::InSelect, pos);
                e->negated = negated;
                e->args.push_back(std::move(left));
                e->select = select();
                expectSymbol(")");
                e->end = lastEnd();
                return e;
            }
            auto e = make(ExprKind::InList, pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            do {
                e->args.push_back(additive());
                MarkValue(*e->args.back());
            } while (acceptSymbol(","));
            expectSymbol(")");
            e->end = lastEnd();
            return e;
        }
        return left;
    }

    ExprPtr additive() {
        auto left = multiplicative();
        for (;;) {
            QString op;
            if (isSymbol("+") || isSymbol("-") || isSymbol("||")) {
                // "||" shares one level with "+" and "-", and all three group from the left: a - b
                // - c becomes (a - b) - c.
                op = next().text;
            } else {
                return left;
            }
            left = binary(op, std::move(left), multiplicative());
        }
    }

    ExprPtr multiplicative() {
        auto left = unary();
        while (isSymbol("*") || isSymbol("/")) {
            const QString op = next().text;
            // The operands come from unary(), so a sign binds tighter than "*": -a * b is (-a) *
            // b.
            left = binary(op, std::move(left), unary());
        }
        return left;
    }

    ExprPtr unary() {
        if (isSymbol("-") || isSymbol("+")) {
            const Nest nest = enter();
            auto e = make(ExprKind::Unary, peek().pos);
            e->op = next().text;
            // A sign stays a node of its own: -5 is a Unary over the Integer 5, and repeated signs
            // nest, each taking a nesting level.
            e->args.push_back(unary());
            e->end = lastEnd();
            return e;
        }
        auto e = primary();
        // Sets the end for every kind of value in one place, so primary() and its helpers need
        // not. For a parenthesised expression it moves the end past the ")".
        e->end = lastEnd();
        return e;
    }

    ExprPtr primary() {
        const Token& t = peek();
        switch (t.kind) {
            case TokenKind::Integer:
            case TokenKind::Float: {
                auto e =
                    make(t.kind == TokenKind::Integer ? ExprKind::Integer : ExprKind::Float, t.pos);
                e->text = next().text;
                return e;
            }
            case TokenKind::String: {
                auto e = make(ExprKind::String, t.pos);
                e->text = next().text;
                return e;
            }
            case TokenKind::Parameter: {
                auto e = make(ExprKind::Parameter, t.pos);
                e->text = next().text;
                // The index is taken before the name is added, so it is the marker's place in
                // params_, counted from 0.
                e->paramIndex = static_cast<int>(params_.size());
                params_.push_back(e->text);
                return e;
            }
            case TokenKind::Quoted: {
                // A point after the quoted text makes it a table or correlation name. Otherwise it
                // stays Quoted, and whether it is a value or a column is decided later.
                if (isSymbol(".", 1)) return qualified();
                auto e = make(ExprKind::Quoted, t.pos);
                e->text = next().text;
                return e;
            }
            case TokenKind::Symbol:
                if (isSymbol("(")) {
                    next();
                    if (isWord("SELECT")) {
                        auto e = make(ExprKind::Subquery, t.pos);
                        e->select = select();
                        expectSymbol(")");
                        return e;
                    }
                    auto inner = expr();
                    expectSymbol(")");
                    // Parentheses leave no node; the grouping lives on in the shape of the tree.
                    return inner;
                }
                break;
            case TokenKind::Identifier:
                return word();
            case TokenKind::End:
                break;
        }
        // Reached for End and for symbols that start no expression. fail() does not return, so no
        // value is needed after it.
        fail(QStringLiteral("an expression"));
    }

    // The caller must have seen a name or quoted text with a "." after it, as the first two tokens
    // are consumed unchecked.
    ExprPtr qualified() {
        const Token& q = next();
        auto e = make(ExprKind::Column, q.pos);
        e->qualifier = q.text;
        next();  // the "."
        const Token& t = peek();
        if (isSymbol("*")) {
            e->kind = ExprKind::Star;
            next();
            return e;
        }
        if (t.kind != TokenKind::Quoted && t.kind != TokenKind::Identifier)
            fail(QStringLiteral("a column name after \".\""));
        e->text = t.text;
        e->quotedName = t.kind == TokenKind::Quoted;
        next();
        return e;
    }

    ExprPtr word() {
        const Token& t = peek();
        const QString upper = t.text.toUpper();
        if (upper == QLatin1String("NULL")) {
            next();
            return make(ExprKind::Null, t.pos);
        }
        if (upper == QLatin1String("EXISTS")) {
            next();
            auto e = make(ExprKind::Exists, t.pos);
            expectSymbol("(");
            if (!isWord("SELECT")) fail(QStringLiteral("SELECT"));
            e->select = select();
            expectSymbol(")");
            return e;
        }
        // Tested before the plain name, so a word followed by "(" is a call even where a column
        // has the same name. Reserved words are kept out and fail on the next line.
        if (isSymbol("(", 1) && !Reserved().contains(upper)) return function();
        if (!isName()) fail(QStringLiteral("an expression"));
        if (isSymbol(".", 1)) return qualified();
        auto e = make(ExprKind::Column, t.pos);
        e->text = next().text;
        return e;
    }

    ExprPtr function() {
        const Token& t = next();
        const QString name = t.text.toUpper();
        next();  // "("
        ExprPtr e;
        if (name == QLatin1String("CAST")) {
            e = make(ExprKind::Cast, t.pos);
            e->args.push_back(expr());
            expectWord("AS");
            int scale = 0;
            // The scale has to be read to get past it, but the node has no field for it: CAST(x AS
            // NUMERIC(10,2)) keeps only the size 10.
            declaredType(e->castType, e->castSize, scale);
        } else if (name == QLatin1String("EXTRACT")) {
            e = make(ExprKind::Extract, t.pos);
            static const QSet<QString> kParts = {
                QStringLiteral("YEAR"), QStringLiteral("MONTH"),  QStringLiteral("DAY"),
                QStringLiteral("HOUR"), QStringLiteral("MINUTE"), QStringLiteral("SECOND")};
            if (peek().kind != TokenKind::Identifier || !kParts.contains(peek().text.toUpper()))
                fail(QStringLiteral("YEAR, MONTH, DAY, HOUR, MINUTE or SECOND"));
            e->text = next().text.toUpper();
            expectWord("FROM");
            e->args.push_back(expr());
        } else if (name == QLatin1String("TRIM")) {
            e = trim(t.pos);
        } else if (name == QLatin1String("SUBSTRING")) {
            e = make(ExprKind::Substring, t.pos);
            e->args.push_back(expr());
            // The comma form SUBSTRING(s, 2, 3) gives the same node as SUBSTRING(s FROM 2 FOR 3).
            // The length is optional, the start is not.
            if (acceptWord("FROM") || acceptSymbol(",")) {
                e->args.push_back(expr());
                if (acceptWord("FOR") || acceptSymbol(",")) e->args.push_back(expr());
            } else {
                fail(QStringLiteral("FROM"));
            }
        } else {
            e = make(ExprKind::Function, t.pos);
            // Any other name is accepted with any number of arguments; whether such a function
            // exists is not checked here.
            e->text = name;
            if (Aggregates().contains(name)) {
                if (acceptWord("DISTINCT")) {
                    e->distinct = true;
                } else {
                    acceptWord("ALL");
                }
                if (name == QLatin1String("COUNT") && !e->distinct && isSymbol("*")) {
                    e->args.push_back(make(ExprKind::Star, next().pos));
                    expectSymbol(")");
                    // Returns early because the ")" was consumed just above; the shared
                    // expectSymbol at the end would look for a second one.
                    return e;
                }
            }
            // A call without arguments, such as NOW(), leaves args empty.
            if (!isSymbol(")")) {
                do {
                    e->args.push_back(expr());
                } while (acceptSymbol(","));
            }
        }
        expectSymbol(")");
        return e;
    }

    ExprPtr trim(int pos) {
        auto e = make(ExprKind::Trim, pos);
        e->text = QStringLiteral("BOTH");
        bool sided = false;
        if (isWord("LEADING") || isWord("TRAILING") || isWord("BOTH")) {
            e->text = next().text.toUpper();
            sided = true;
        }
        // The form with a side but no characters, as in TRIM(LEADING FROM x), leaves args with x
        // alone.
        if (sided && acceptWord("FROM")) {
            e->args.push_back(expr());
            return e;
        }
        auto first = expr();
        if (acceptWord("FROM")) {
            MarkValue(*first);
            e->args.push_back(expr());
            // The text to trim goes first and the characters second, the reverse of how they are
            // written: TRIM('0' FROM x) gives args x, '0'. The one-argument form thus also has its
            // text in args[0].
            e->args.push_back(std::move(first));
        } else {
            // Once a side is named, FROM is required; only the plain TRIM(x) may do without it,
            // and it keeps BOTH.
            if (sided) fail(QStringLiteral("FROM"));
            e->args.push_back(std::move(first));
        }
        return e;
    }
};

}  // namespace

Statement ParseStatement(const QString& text) {
    // The Parser lives only for this call. The returned tree owns its nodes and keeps its own
    // texts, so it does not depend on the tokens.
    return Parser(text).statement();
}

}  // namespace engine
