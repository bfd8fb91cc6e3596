// Errors of the database layer and the texts it shows.
#pragma once

#include <QString>

#include "engine/PreparedQuery.h"
#include "rtl/Exceptions.h"

// An SQL statement opened as a dataset that gives no records (an UPDATE or
// DELETE): it has run, its changes stay, and the error says how many.
using ENoResultSet = engine::ENoResultSet;

namespace db {

// Raise EDatabaseError with the message.
[[noreturn]] void DatabaseError(const QString& message);
// The same, with %1.. in format filled by the arguments.
[[noreturn]] void DatabaseErrorFmt(const QString& format, const QString& arg1);
[[noreturn]] void DatabaseErrorFmt(const QString& format, const QString& arg1, const QString& arg2);

namespace msg {
inline const QString kFieldNotFound = QStringLiteral("Не найдено поле '%1'");
inline const QString kParamNotFound = QStringLiteral("Не найден параметр '%1'");
inline const QString kParamNoValue = QStringLiteral("Нет значения для параметра '%1'");
inline const QString kFieldAccess = QStringLiteral("Поле '%1' нельзя прочитать или задать как %2");
inline const QString kNotEditing =
    QStringLiteral("Набор данных не в режиме редактирования или вставки");
inline const QString kFieldReadOnly = QStringLiteral("Поле '%1' нельзя изменить");
inline const QString kReadOnly = QStringLiteral("Нельзя изменить набор данных только для чтения");
inline const QString kClosed = QStringLiteral("Операция невозможна на закрытом наборе данных");
inline const QString kOpen = QStringLiteral("Операция невозможна на открытом наборе данных");
inline const QString kEmpty = QStringLiteral("Операция невозможна: набор данных пуст");
inline const QString kNoSQL = QStringLiteral("Текст запроса пуст");
inline const QString kNoTableName = QStringLiteral("Не задано имя таблицы");
inline const QString kBadTableName = QStringLiteral("Недопустимое имя таблицы: %1");
inline const QString kOutOfRange = QStringLiteral("Значение %1 вне допустимых границ поля '%2'");
inline const QString kTooLong = QStringLiteral("Текст длиннее поля '%1' (%2 символов)");
inline const QString kBadFilter = QStringLiteral("Неверное выражение фильтра: %1");
inline const QString kBadFilterValue =
    QStringLiteral("Значение '%1' в фильтре не подходит к полю '%2'");
inline const QString kUnknownDatabase = QStringLiteral("Неизвестная база данных '%1'");
inline const QString kNoTransaction = QStringLiteral("Транзакция не начата");
inline const QString kInTransaction = QStringLiteral("Транзакция уже начата");
inline const QString kIsolation = QStringLiteral(
    "Для локальных таблиц допустим только уровень изоляции грязного чтения (tiDirtyRead)");
inline const QString kNotSupported = QStringLiteral("Движок базы данных пока не умеет: %1");
inline const QString kDatabaseInUse =
    QStringLiteral("Нельзя изменить базу данных '%1', пока она подключена");
}  // namespace msg

}  // namespace db
