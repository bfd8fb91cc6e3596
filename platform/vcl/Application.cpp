// The application object, the screen's cursor and the mouse.
#include "Application.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTextBrowser>
#include <QTranslator>

#include "rtl/ProgramFiles.h"
#include "vcl/Events.h"
#include "vcl/Form.h"
#include "vcl/Interaction.h"

namespace {

TApplication& TheApplication() {
    static TApplication application;
    return application;
}

TScreen& TheScreen() {
    static TScreen screen;
    return screen;
}

// Ends the loop when the main form goes away from the screen.
class MainFormWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == Application->MainForm())
            QCoreApplication::quit();
        return false;
    }
};

}  // namespace

TApplication* const Application = &TheApplication();
TScreen* const Screen = &TheScreen();

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Initialize() {
    static QTranslator translator;
    if (translator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "System"})
        QFont::insertSubstitution(QString::fromLatin1(face), sans);
}

QString TApplication::Title() const {
    return title_.isEmpty() ? QCoreApplication::applicationName() : title_;
}

void TApplication::SetTitle(const QString& title) {
    // Kept here and not as Qt's display name, which the platform appends
    // to the title of every window.
    title_ = title;
}

int TApplication::Run() {
    if (!mainForm_) return 0;
    MainFormWatch watch;
    mainForm_->installEventFilter(&watch);
    mainForm_->Show();
    const int code = QApplication::exec();
    mainForm_->removeEventFilter(&watch);
    FreeForms();
    return code;
}

void TApplication::FreeForms() {
    mainForm_ = nullptr;
    help_.reset();
    DestroyComponents();
}

void TApplication::Terminate() {
    QCoreApplication::quit();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TApplication::HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        vcl::CurrentInteraction().ShowError(e.Message());
    } catch (const std::exception& e) {
        vcl::CurrentInteraction().ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        vcl::CurrentInteraction().ShowError(QStringLiteral("Неизвестная ошибка"));
    }
}

bool TApplication::HelpContext(int /*context*/) {
    // The help text lies beside the program or in its installed data
    // folder, under the help file's name or the same name with ".html".
    QString found;
    for (const QString& name : {helpFile_, QFileInfo(helpFile_).completeBaseName() + ".html"})
        if (!name.isEmpty() && !(found = rtl::FindProgramFile(name)).isEmpty()) break;
    if (!help_) {
        help_ = std::make_unique<QTextBrowser>();
        help_->resize(640, 480);
    }
    help_->setWindowTitle(Title());
    if (found.isEmpty())
        help_->setPlainText(QStringLiteral("Не найден файл справки %1").arg(helpFile_));
    else
        help_->setSource(QUrl::fromLocalFile(found));
    help_->show();
    help_->raise();
    return !found.isEmpty();
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    if (cursor_ != crDefault) QApplication::restoreOverrideCursor();
    cursor_ = cursor;
    static const std::pair<TCursor, Qt::CursorShape> shapes[] = {{crHourGlass, Qt::WaitCursor},
                                                                 {crArrow, Qt::ArrowCursor},
                                                                 {crCross, Qt::CrossCursor},
                                                                 {crIBeam, Qt::IBeamCursor}};
    for (const auto& [c, shape] : shapes)
        if (c == cursor) QApplication::setOverrideCursor(QCursor(shape));
}

namespace vcl {

void Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
}

QPoint CursorPos() {
    return QCursor::pos();
}

}  // namespace vcl
