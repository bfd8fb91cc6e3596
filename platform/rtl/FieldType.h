// The field type enumeration shared by the table files, the engine, the
// database layer and the windows. The values are stored in query files and
// compared by number, so their order never changes.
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
