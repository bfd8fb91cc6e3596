// The main window with this folder's windows bound to it, as the program
// assembles it, and the working-file sections the parameter windows use.
#pragma once

#include <QStringList>

#include "designer/DesignerCommands.h"
#include "designer/SetParRecord.h"
#include "workspace/MainWindowFixture.h"

namespace designertest {

class DesignerTest : public mainwin::MainWindowTest {
protected:
    DesignerTest() {
        Start();
        designer::BindCommands(*form);
    }

    // A used-parameter record as the generator writes it.
    static QString UsedRecord(const QString& name, const QString& type,
                              const QString& defaultValue = {}, const QString& subgroup = {}) {
        const QString& sep = designer::kParamSeparator;
        return name + sep + type + sep + QStringLiteral("описание") + sep + defaultValue + sep +
               subgroup;
    }
    // "Real Param" as the last generated statement left it.
    void PutUsedParams(const QStringList& records) const {
        TIniFile& file = *form->WorkFile;
        file.EraseSection(QStringLiteral("Real Param"));
        file.WriteInteger(QStringLiteral("Real Param"), QStringLiteral("ParamCount"),
                          static_cast<int>(records.size()));
        for (int i = 0; i < records.size(); ++i)
            file.WriteString(QStringLiteral("Real Param"), QStringLiteral("Par%1").arg(i),
                             records[i]);
    }
    QStringList SectionLines(const QString& section) const {
        TStringList lines;
        form->WorkFile->ReadSectionValues(section, lines);
        QStringList result;
        for (int i = 0; i < lines.Count(); ++i) result << lines[i];
        return result;
    }
};

}  // namespace designertest
