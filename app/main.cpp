// Program start: the application object and the main window.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("querygen"));
    QApplication::setApplicationDisplayName(QStringLiteral("Генератор запросов"));

    QLabel window(QStringLiteral("Генератор запросов"));
    window.setWindowTitle(QStringLiteral("Генератор запросов"));
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
