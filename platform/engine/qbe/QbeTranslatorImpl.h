// The QBE translator's working state: every row of every skeleton is one
// instance of its table; example elements bind to the field they first stand
// alone in and link the rows that meet them again. The selection and the
// change statements are built in their own files.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "engine/qbe/QbeTranslator.h"
#include "engine/qbe/QbeTree.h"

namespace engine::qbe {

struct Instance {
    const Skeleton* skeleton = nullptr;
    RowOp op = RowOp::None;
    int line = 0;
    QString correlation;
    std::vector<Cell> cells;

    bool set() const { return op == RowOp::Set; }
    bool compares() const {
        return std::any_of(cells.begin(), cells.end(),
                           [](const Cell& c) { return !c.sets.empty(); });
    }
    bool changes() const {
        return op == RowOp::Insert || op == RowOp::Delete ||
               std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.changes; });
    }
};

struct Binding {
    size_t instance = 0;
    size_t field = 0;
};

// An example element met again after its binding: the two fields are equal.
struct Link {
    size_t instance = 0;
    size_t field = 0;
    Binding to;
};

struct AnswerColumn {
    QString name;
    QString table;  // empty for CALC fields
    QString field;
    bool descending = false;
    ExprPtr expr;
};

class Translator {
public:
    Translator(const QbeText& text, const TranslateOptions& options);

    Translated run();

private:
    // ---- example elements -----------------------------------------------------

    size_t root(size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    size_t rootOf(size_t i) const {
        while (parent_[i] != i) i = parent_[i];
        return i;
    }
    void unite(size_t a, size_t b) { parent_[root(a)] = root(b); }

    void bind();
    void linkTerm(const Term& t, size_t i);
    const Binding& binding(const QString& element, int line) const;
    const QString& fieldName(const Binding& b) const;
    ExprPtr column(const Binding& b) const;

    // ---- values and conditions ------------------------------------------------
    // Constants compared with or assigned to a field go as quoted text, which
    // the engine reads in the field's type; inside arithmetic they are numbers.
    // zeroBlanks: with blankAsZero, a number field in arithmetic reads
    // blank as 0.
    ExprPtr term(const Term& t, int line, bool constantAsText, bool zeroBlanks = false) const;
    ExprPtr zeroBlank(ExprPtr column, const Binding& b) const;
    bool isNumberField(const QString& table, const QString& field) const;

    QString termName(const Term& t, int line) const;

    ExprPtr condition(const Condition& c, ExprPtr field, const QString& table, int line) const;

    // What the row's cells ask of its fields, joined by AND; the fields
    // named by correlation when one is given, else by the row's own.
    std::vector<ExprPtr> rowConditions(size_t i, const QString& correlation = {}) const;

    // ---- set queries ----------------------------------------------------------
    void bindSets();
    const Binding& setBinding(const QString& element, int line) const;
    // What the row's set comparisons ask of its groups; null for none.
    ExprPtr setConditions(size_t i) const;
    // blankKeys: a bit per group field that is blank in the outer row.
    ExprPtr setComparisons(size_t i, unsigned blankKeys) const;
    // The fields that make the comparing row's groups.
    std::vector<size_t> groupFields(size_t i) const;
    // The records of the comparing row's group (its group fields equal to
    // the outer row's, or blank where blankKeys says the outer row's are),
    // under a fresh correlation.
    std::unique_ptr<Select> groupMembers(size_t i, QString& correlation, unsigned blankKeys) const;
    // The non-blank values of the set, over the SET rows linked to the
    // one that binds it, under fresh correlations; correlation names the
    // binding row's.
    std::unique_ptr<Select> setValues(const Binding& set, QString& correlation) const;
    QString freshCorrelation(const char* prefix) const;

    // ---- selection ----------------------------------------------------------------
    std::vector<std::vector<size_t>> components();

    bool anyPlus() const;

    ExprPtr aggregate(Summary summary, bool unique, const Instance& in, size_t field) const;

    static bool hasOuter(const Instance& in);

    FromItem fromItem(size_t i) const;

    // The equalities of the elements the row meets again after their binding.
    std::vector<ExprPtr> linksOf(size_t i) const;

    // "!" keeps every record of its row's table: that table LEFT JOIN the
    // other, whose links and conditions go into ON. Two tables at most.
    void outerJoin(Select& s, const std::vector<size_t>& comp, size_t kept) const;

    std::unique_ptr<Select> question(const std::vector<size_t>& comp, bool plus,
                                     std::vector<AnswerColumn>& columns);

    static ExprPtr clone(const Expr& e);

    static qsizetype findColumn(const std::vector<AnswerColumn>& columns, const FieldRef& ref);

    static QString refText(const FieldRef& ref);

    void applyFieldOrder(std::vector<AnswerColumn>& columns) const;

    bool anySummary() const;

    static QStringList itemsText(const Select& s);

    [[noreturn]] void otherFields(const std::vector<std::vector<size_t>>& comps, size_t k) const;

    Statement selectStatement();

    // The SORT line, else every answer field left to right (a CheckPlus
    // answer keeps the order of the records).
    void order(Select& s, const std::vector<AnswerColumn>& columns, bool plus) const;

    // ---- changes ------------------------------------------------------------------
    // The links and conditions of a change row's linked rows: a SELECT over
    // them, correlated with the changed row.
    std::unique_ptr<Select> linkedRows(const std::vector<size_t>& others) const;

    static ExprPtr exists(std::unique_ptr<Select> s);

    // What must hold of a changed row: its own cells and, when other rows are
    // linked to it, that they have a match.
    ExprPtr changedRowCondition(size_t i, const std::vector<size_t>& others) const;

    bool usesOthers(const Term& t, size_t i, int line) const;

    Statement changeStatement();

    // A cell of an INSERT row: a constant, or one example element that
    // brings the value from a linked row.
    ExprPtr insertValue(const Cell& c, const QString& field, int line) const;

    void insertRows(Statement& st, const std::vector<size_t>& rows,
                    const std::vector<std::vector<size_t>>& others) const;

    const QbeText& text_;
    const TranslateOptions& options_;
    std::vector<Skeleton> skeletons_;
    std::vector<Instance> instances_;
    std::map<QString, Binding> bindings_;
    std::map<QString, Binding> setBindings_;  // the elements of SET rows
    std::vector<Link> setLinks_;              // SET rows joined by their elements
    mutable int subqueries_ = 0;
    std::vector<Link> links_;
    std::vector<size_t> parent_;
};

}  // namespace engine::qbe
