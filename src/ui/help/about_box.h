#pragma once

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class AboutBox;
}

namespace pokori {

// The about box Ver: the program title and its version. A top-level window of
// its own, not a dialog, so Escape does not close it (it has no cancel button).
class AboutBox : public QWidget {
    Q_OBJECT

public:
    AboutBox();
    ~AboutBox() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Command1_Click();

    QScopedPointer<Ui::AboutBox> m_ui;
};

// Shows the about box Ver, not modal and without an owner; one box at most:
// while it is open, the same box is brought forward.
void showAboutBox();
// Closes the about box if it is open (Exit ends the program with it).
void closeAboutBox();

} // namespace pokori
