// Program start: the application object with its title and help file, the
// main window (the one window made at start), and the message loop.
#include <QApplication>

#include "app/Windows.h"
#include "vcl/Application.h"
#include "workspace/Glv.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("querygen"));
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Генератор запросов"));
    Application->SetHelpFile(QStringLiteral("Query.hlp"));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    Form1 = NewComponent<TForm1>(*Application, Application, arguments);
    BindWindows(*Form1);
    Application->SetMainForm(Form1);
    return Application->Run();
}
