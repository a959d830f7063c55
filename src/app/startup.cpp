#include "app/startup.h"

#include "app/applog.h"
#include "app/kezapplication.h"
#include "app/mainwindow.h"

int runProgram(int argc, char** argv) {
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    // The log's earlier handler is the framework's; make it write to standard error, not a journal.
    if (!qEnvironmentVariableIsSet("QT_FORCE_STDERR_LOGGING")) {
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
    }
    int result = 0;
    {
        KezApplication app(argc, argv, 1);
        app.setStyleSheet(KezApplication::programStyleSheet(app.styleSheetText()));
        QCoreApplication::setOrganizationName(QStringLiteral("kez"));
        QCoreApplication::setOrganizationDomain(QStringLiteral("kez.com"));
        QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
        AppLog::install();
        {
            MainWindow window;
            window.show();
            result = app.exec();
        }
    }
    return result;
}
