// A query over DEMO written straight into a working file: the alias, the
// tables with their base names and clone lists, as the new-query command
// leaves them.
#pragma once

#include <QStringList>
#include <vector>

#include "rtl/IniFile.h"
#include "workspace/CloneNames.h"

namespace designertest {

// A table of the query with the names of its clones.
struct DemoTable {
    QString name;
    QStringList clones;
};

inline void WriteDemoTables(TIniFile& work, const std::vector<DemoTable>& tables) {
    work.WriteString(QStringLiteral("Data Base"), QStringLiteral("Alias"),
                     QStringLiteral(":DEMO:"));
    work.WriteInteger(QStringLiteral("Table Count"), QStringLiteral("Count"),
                      static_cast<int>(tables.size()));
    for (size_t i = 0; i < tables.size(); ++i) {
        const QString key = QStringLiteral("Table%1").arg(i + 1);
        const DemoTable& t = tables[i];
        work.WriteString(QStringLiteral("Table Info"), key, t.name);
        work.WriteString(QStringLiteral("Data Base"), key, BaseTableName(t.name));
        work.WriteInteger(t.name, QStringLiteral("0"), static_cast<int>(t.clones.size()));
        for (int j = 0; j < t.clones.size(); ++j)
            work.WriteString(t.name, QString::number(j + 1), t.clones[j]);
    }
}

}  // namespace designertest
