// The field type enumeration shared by the table files, the engine, the
// database layer and the windows, and the kinds of value its types hold.
// The values are stored in query files and compared by number, so their
// order never changes.
#pragma once

enum TFieldType : int {
    ftUnknown = 0,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
};

inline constexpr int kFieldTypeCount = ftTypedBinary + 1;

inline constexpr bool IsTextType(TFieldType t) {
    return t == ftString || t == ftMemo || t == ftFmtMemo;
}
inline constexpr bool IsIntegerType(TFieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc;
}
inline constexpr bool IsFloatType(TFieldType t) {
    return t == ftFloat || t == ftCurrency || t == ftBCD;
}
inline constexpr bool IsNumberType(TFieldType t) {
    return IsIntegerType(t) || IsFloatType(t);
}
