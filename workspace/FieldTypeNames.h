// The Russian display names of the field types: the type vocabulary that the
// designer shows, parameter records store and the parameter binding compares
// byte for byte.
#pragma once

#include <QString>

#include "rtl/FieldType.h"

// The name of a field type; "Незнакомый (мне) Тип Поля" for ftUnknown and any
// value outside the enumeration.
QString FieldTypeName(int fieldType);
