#include "app/kezapplication.h"

#include "style/kezstyle.h"

KezApplication::KezApplication(int& argc, char** argv, int theme)
    : QApplication(argc, argv), style(new KezStyle(theme)) {
    setStyle(style);
    setPalette(style->standardPalette());
    setStyleSheet(styleSheetText());
}

KezApplication::~KezApplication() = default;

QString KezApplication::styleSheetText() const {
    return style->slateStyleSheet();
}

QString KezApplication::programStyleSheet(QString styleSheet) {
    styleSheet.replace(QStringLiteral("QSlider"), QStringLiteral("KezSlider"));
    styleSheet.replace(QStringLiteral("QPushButton"), QStringLiteral("QTempPushButton"));
    styleSheet.replace(QStringLiteral("QWidget"), QStringLiteral("QTempWidget"));
    styleSheet.replace(QStringLiteral("Verdana"), QStringLiteral("Myriad Pro Regular"));
    styleSheet += QStringLiteral(
        "QGroupBox {background: rgb(38,38,38); margin: 17px 0px 0px 0px;}"
        "QStackedWidget {border-image: none; background-color: transparent;}"
        // The sheet's least width for a message box's labels widened the icon too, setting the
        // text far off to its right, and let a longer line be squeezed below its own width.
        "QMessageBox QLabel {min-width: 0px;}");
    return styleSheet;
}
