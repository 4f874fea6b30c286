#pragma once

#include "commands/window_dialogs.h"

#include <QList>
#include <QString>

class QWidget;

namespace pokori {

// A modal message box over `parent`, OK or Yes the default button unless told. With a Cancel
// button, Escape and the close box answer Cancel; with Yes and No alone, No.
MessageAnswer showMessageBox(QWidget *parent, const QString &text, const QString &title,
                             MessageIcon icon, MessageButtons buttons = MessageButtons::Ok,
                             DefaultButton defaultButton = DefaultButton::Default);

// A seam for tests, after KeePassXC's MessageBox::setNextAnswer. While answers
// are queued, each box is built as usual but not shown: it is recorded and
// answers the next queued answer at once. A test that proves no box appeared
// queues an answer, acts, and finds nothing recorded, without waiting.
class MessageBoxSeam {
public:
    struct Shown {
        QString title;
        QString text;
        int textFormat = 0; // Qt::TextFormat of the box's text
        MessageIcon icon = MessageIcon::Warning;
        MessageButtons buttons = MessageButtons::Ok;
    };

    static void setNextAnswer(MessageAnswer answer);
    // The boxes answered through the seam since the last reset().
    static const QList<Shown> &shown();
    // Forgets queued answers and recorded boxes: boxes are shown for real again.
    static void reset();
};

} // namespace pokori
