#pragma once

#include <QPushButton>

// A push button that never takes keyboard focus, is never a dialog's default button and answers
// clicks over its whole rectangle, margins of its style sheet included.
class KezPushButton : public QPushButton {
    Q_OBJECT
    // For style sheet selectors only.
    Q_PROPERTY(bool cloaked READ cloaked WRITE setCloaked)
public:
    explicit KezPushButton(QWidget* parent = nullptr);

    bool cloaked() const { return m_cloaked; }
    void setCloaked(bool cloaked) { m_cloaked = cloaked; }

protected:
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_cloaked = false;
};
