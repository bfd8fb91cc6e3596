// Which kind of value a field type holds, as the engine's conversions ask.
#pragma once

#include "rtl/FieldType.h"

namespace engine {

inline bool IsTextType(TFieldType t) {
    return t == ftString || t == ftMemo || t == ftFmtMemo;
}
inline bool IsIntegerType(TFieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc;
}
inline bool IsFloatType(TFieldType t) {
    return t == ftFloat || t == ftCurrency || t == ftBCD;
}
inline bool IsNumberType(TFieldType t) {
    return IsIntegerType(t) || IsFloatType(t);
}

}  // namespace engine
