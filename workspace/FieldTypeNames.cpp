// The field type name table.
#include "FieldTypeNames.h"

QString FieldTypeName(int fieldType) {
    static const char* const kNames[kFieldTypeCount] = {
        "Незнакомый (мне) Тип Поля",
        "Строка",
        "Короткое целое число (-+ 32767)",
        "Целое число (-+ 2147483647)",
        "Целое положительное число (65535)",
        "Логическое поле",
        "Любое число",
        "Денежное поле",
        "Поле BCD",
        "Поле с датами",
        "Поле со временем",
        "Поле с датой и временем",
        "Поле Байтовое",
        "Поле Байтовых Переменных",
        "Поле счётчика (Paradox)",
        "Поле Блоб",
        "Поле Мемо",
        "Поле Графики",
        "Поле Формат. мемо",
        "Поле Оле связи (Paradox)",
        "Поле Оле связи (DBase)",
        "Поле Бинарное",
    };
    if (fieldType < 0 || fieldType >= kFieldTypeCount) fieldType = ftUnknown;
    return QString::fromUtf8(kNames[fieldType]);
}
