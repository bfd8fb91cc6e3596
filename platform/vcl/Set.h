// A small set of enumeration values, written as {a, b} the way the program
// writes option and button sets.
#pragma once

#include <initializer_list>

template <class Enum>
class TSet {
public:
    TSet() = default;
    TSet(std::initializer_list<Enum> values) {
        for (Enum v : values) Include(v);
    }
    bool Has(Enum v) const { return (bits_ >> static_cast<unsigned>(v)) & 1u; }
    bool Empty() const { return bits_ == 0; }
    void Include(Enum v) { bits_ |= 1u << static_cast<unsigned>(v); }
    void Exclude(Enum v) { bits_ &= ~(1u << static_cast<unsigned>(v)); }
    bool operator==(const TSet&) const = default;

private:
    unsigned bits_ = 0;
};
