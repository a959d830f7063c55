#pragma once

#include <QApplication>

class KezStyle;

// The application object: installs the slate style, its palette and its style sheet.
class KezApplication : public QApplication {
    Q_OBJECT
public:
    KezApplication(int& argc, char** argv, int theme);
    ~KezApplication() override;

    // A fresh copy of the style's sheet, as installed by the constructor.
    QString styleSheetText() const;

    // The program's own sheet made from the style's: plain sliders, push buttons and widgets lose
    // the style's rules, the font family changes, and the group box and stacked widget rules
    // follow.
    static QString programStyleSheet(QString styleSheet);

private:
    KezStyle* style;
};
