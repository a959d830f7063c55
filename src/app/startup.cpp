/*
 * Runs the program: answers --help and --version without a display, sets the scaling and logging
 * environment, then builds the application, its style sheet, names and icon, the log, the main
 * window and the quit-signal handling, and runs the event loop. The organization and application
 * names go into the settings and log paths the usage text gives, so they are set before
 * AppLog::install and the window.
 */
#include "app/startup.h"

#include "app/applog.h"
#include "app/kezapplication.h"
#include "app/mainwindow.h"
#include "app/quitsignals.h"

#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

const char usage[] =
    "Usage: vellcontrol [Qt options]\n"
    "Controls VellCam cameras: finds them on USB serial ports, keeps up to eight in camera slots\n"
    "and drives them over VISCA at 9600 baud.\n"
    "\n"
    "  -h, --help   this text\n"
    "  --version    the version\n"
    "\n"
    "Other arguments go to Qt unchanged (for example -platform NAME).\n"
    "Settings: ~/.config/kez/KEZ Vell Control.conf\n"
    "Log: ~/.local/share/kez/KEZ Vell Control/vellcontrol.log\n"
    "The manual page vellcontrol(1) says more.\n";

// Answered before the application object exists, so that neither needs a display.
bool answeredInformationOption(int argc, char** argv) {
    // The first argument that matches wins: "--version -h" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vellcontrol %s\n", VELL_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int runProgram(int argc, char** argv) {
    if (answeredInformationOption(argc, argv))
        return 0;
    // Set before the application object exists, which is when it can take effect.
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    // The log's earlier handler is the framework's; make it write to standard error, not a journal.
    if (!qEnvironmentVariableIsSet("QT_FORCE_STDERR_LOGGING")) {
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
    }
    int result = 0;
    {
        // The inner scopes make the window, then the signal handling, go before the application
        // object.
        KezApplication app(argc, argv, 1);
        app.setStyleSheet(KezApplication::programStyleSheet(app.styleSheetText()));
        QCoreApplication::setOrganizationName(QStringLiteral("kez"));
        QCoreApplication::setOrganizationDomain(QStringLiteral("kez.com"));
        QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VELL_VERSION));
        // Lets the desktop match the window to the installed desktop entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(VELL_APP_ID));
        QApplication::setWindowIcon(QIcon::fromTheme(
            QStringLiteral(VELL_APP_ID), QIcon(QStringLiteral(":/media/app_icon.png"))));
        AppLog::install();
        {
            MainWindow window;
            // Declared after the window, so it is destroyed first and the default handlers are
            // back before the window goes.
            const QuitSignals quitSignals(&window);
            window.show();
            result = app.exec();
        }
    }
    return result;
}
