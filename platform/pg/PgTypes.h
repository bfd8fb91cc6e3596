// How PostgreSQL's types meet the program's: the field type and size a
// column gets, the value a result's text becomes, and the text (or bytes)
// a parameter value is sent as.
#pragma once

#include <QByteArray>
#include <QString>

#include "engine/Value.h"
#include "rtl/FieldType.h"

namespace engine {

// Object ids of the built-in types the driver knows; they are fixed in
// every server.
namespace pgoid {
inline constexpr unsigned kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21,
                          kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700, kFloat8 = 701,
                          kMoney = 790, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
                          kTimestamp = 1114, kTimestamptz = 1184, kTimetz = 1266, kNumeric = 1700,
                          kUuid = 2950;
}

struct PgFieldType {
    TFieldType type = ftUnknown;
    int size = 0;  // characters of a string, decimals of a BCD; 0 when it has none
};

// The field type of a column of the given type and type modifier (-1:
// none). Bigint becomes a float field, the widest number field there is,
// but its values stay exact integers. Types the program has no field for
// (intervals, arrays, JSON ...) come as memo text.
PgFieldType FieldTypeOf(unsigned typeOid, int typeMod);

// The value of a result cell of the given type from its text form (the
// session runs with ISO dates and C money format). Raises EDBEngineError
// for a text that is no value of the type.
Value ValueFromText(unsigned typeOid, const char* text, int length);

// A parameter value in the form the server reads: text for everything but
// byte strings, which go as binary.
struct PgParamText {
    QByteArray data;
    bool isNull = false;
    bool binary = false;
};
PgParamText ParamText(const Value& value);

}  // namespace engine
