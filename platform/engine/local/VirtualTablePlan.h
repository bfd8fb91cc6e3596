// How the virtual table answers one scan of a statement: the plan chosen
// when SQLite asks for the best index (carried to the filter call as text)
// and the row checks made from the WHERE terms it was given, so that rows
// that fail them never reach SQLite. SQLite still tests the terms itself;
// a check only drops rows whose comparison is certain to fail.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/local/Functions.h"
#include "engine/local/TableData.h"

namespace engine {

struct ScanPlan {
    int lookup = -1;             // the column answered from its hash index (value: argv[0])
    std::vector<SortKey> group;  // the rows come grouped (and sorted) by these
    // Terms checked on each row, their values in argv after the lookup's.
    std::vector<std::pair<int, unsigned char>> filters;  // (column, SQLite constraint op)

    std::string encode() const;
    static ScanPlan decode(const char* text);
};

// The constraint a call qg_like(column, pattern) becomes (see FindFunction
// of the virtual table).
inline constexpr unsigned char kLikeConstraint = SQLITE_INDEX_CONSTRAINT_FUNCTION;

// Whether a WHERE term on the column can be checked row by row: the
// comparisons <, <=, =, >=, > on numbers, and on texts where SQLite
// compares them byte for byte; LIKE on texts.
bool CanCheck(const TableData& data, sqlite3_index_info* info, int constraint);

class RowChecks {
public:
    // values: the filters' values as the filter call has them (copied).
    void reset(const TableData& data, const ScanPlan& plan, sqlite3_value** values);
    bool empty() const { return used_ == 0; }
    bool passes(size_t row) const;

private:
    // In the order of their cost: reset puts the cheaper checks first.
    // Never: LIKE a null pattern, which no row matches.
    enum class Kind : std::uint8_t { Never, Int, Real, Text, Like };
    struct Check {
        const TableColumn* column = nullptr;
        unsigned char op = 0;
        Kind kind = Kind::Int;
        std::int64_t i = 0;
        double d = 0;
        std::string text;
        std::optional<LikePattern> like;  // Kind::Like
    };
    std::vector<Check> checks_;
    size_t used_ = 0;
};

}  // namespace engine
