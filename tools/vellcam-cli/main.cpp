// vellcam-cli: reads and sets VellCam camera values from scripts.

#include "clirequest.h"
#include "clirunner.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {
void quietLog(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The program's own settings store, so the extra ports and receiver identifiers apply here too.
    QCoreApplication::setOrganizationName(QStringLiteral("kez"));
    QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::printf("%s", cliUsage);
        return 0;
    }
    if (arguments.contains(QStringLiteral("--version"))) {
        std::printf("vellcam-cli %s\n", VELL_VERSION);
        return 0;
    }
    CliRequest request;
    QString error;
    if (!request.parse(arguments, &error)) {
        std::fprintf(stderr, "vellcam-cli: %s\n", qPrintable(error));
        return 2;
    }
    if (request.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("vell.*.debug=true"));
    else
        qInstallMessageHandler(quietLog);
    return CliRunner(request).run();
}
