// The program options applied to the open session: which trace messages
// reach the trace component (whose source is the default session), and the
// display formats of the SQL result's number and date fields.
#include "db/Field.h"
#include "workspace/Glv.h"

void TForm1::ApplyOptions() {
    DBProgress->SetTraceFlags(SQLTraceFlags);
    if (SetTraceLimitHook) SetTraceLimitHook(TraceBufferKB);
    ApplyResultFormats();
    ResultHook(this);
}

void TForm1::SetSQLTrace(bool on) {
    if (on == DBProgress->Trace()) return;
    DBProgress->SetTraceFlags(SQLTraceFlags);
    DBProgress->SetTrace(on);
}

void TForm1::ApplyResultFormats() {
    SetFieldFormats(*Query1);
    DBGrid1->Repaint();
}

void TForm1::SetFieldFormats(TQuery& query) {
    for (int i = 0; i < query.FieldCount(); ++i) {
        TField& field = *query.Fields(i);
        switch (field.DataType()) {
            case ftFloat:
            case ftCurrency:
            case ftBCD:
                field.SetDisplayFormat(FloatFormat);
                field.SetEditFormat(QStringLiteral("#.##"));
                break;
            case ftDate:
                field.SetDisplayFormat(DateFormat);
                break;
            case ftTime:
                field.SetDisplayFormat(TimeFormat);
                break;
            case ftDateTime:
                field.SetDisplayFormat(DateTimeFormat);
                break;
            default:
                break;
        }
    }
}
