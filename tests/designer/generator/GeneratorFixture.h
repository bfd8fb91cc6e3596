// Copies of the demo tables behind an engine connection, dd.mm.yyyy format
// settings, and the designer's pages built as a user fills them: rows
// chosen for output, operators and values set as the controls would hold
// them after a group load.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "designer/GeneratorInput.h"
#include "designer/StatementGenerator.h"
#include "engine/AliasCatalog.h"
#include "engine/DriverConnection.h"
#include "engine/Value.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/FormatSettings.h"
#include "support/QtPrinters.h"

namespace gentest {

using designer::GeneratorInput;
using designer::PageInput;

// Statement parameters by name.
using Params = std::vector<std::pair<QString, engine::Value>>;

// orders.db -> orders_db_1, as the new-query command names a first clone.
QString CloneName(const QString& table, int number = 1);

class GeneratorTest : public ::testing::Test {
protected:
    GeneratorTest();
    ~GeneratorTest() override;

    // A clone page of a demo table whose groups were never saved.
    PageInput Page(const QString& table, int groups = 1, int clone = 1) const;
    // Sets a field row of a group as the user leaves it: the operator,
    // the value, and the value controls shown or hidden by them.
    static void Set(PageInput& page, int group, const QString& field, int op,
                    const QString& value = QString());
    static void Choose(PageInput& page, int group, const QString& field);
    static void General(PageInput& page, int group, const QString& text);

    // Runs a statement; the records as "a|b|c", null as nothing.
    QStringList Rows(const QString& sql, const Params& params = {});
    // Generates and runs the statement the designer would run.
    QStringList Run(const GeneratorInput& input, const Params& params = {});
    // The records of a table in field order.
    QStringList Table(const QString& table);
    // Writes orders.db with the fields No and Name into folder, in place
    // of the demo table, and opens the connection again.
    void UseNoNameOrders();

    rtl::ScopedFormatSettings settings_{rtl::FormatSettings{}};
    TempFolder folder;
    TempFolder config;
    std::shared_ptr<engine::AliasCatalog> aliases =
        std::make_shared<engine::AliasCatalog>(config.PathOf(QStringLiteral("aliases.ini")));
    std::unique_ptr<engine::DriverConnection> db;
};

}  // namespace gentest
