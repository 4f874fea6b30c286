/*
 * Builds a QMessageBox for a button set, runs it and turns the clicked button into a
 * MessageAnswer. showMessageBox sets the box up in full first, then looks at a queue of prepared
 * answers. If the queue holds one, the box is recorded and that answer returned; otherwise exec()
 * blocks until the user closes the box. The queue and the record are statics that the seam's
 * methods fill, read and clear, so they last from one test to the next until reset().
 */
#include "ui/common/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <deque>

namespace pokori {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Oldest answer first. With Yes and No queued, the first box answers Yes, the second No, and a
// third is shown to the user.
std::deque<MessageAnswer> &queuedAnswers()
{
    static std::deque<MessageAnswer> answers;
    return answers;
}

QList<MessageBoxSeam::Shown> &recordedBoxes()
{
    static QList<MessageBoxSeam::Shown> boxes;
    return boxes;
}

// The buttons as a Japanese desktop labels them, whatever translation is loaded.
void setUpButtons(QMessageBox &box, MessageButtons buttons, DefaultButton defaultButton)
{
    // The first three sets are finished inside the switch and ignore defaultButton; the two plain
    // Yes/No sets leave it and share the code below.
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        return;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        return;
    case MessageButtons::YesChooseNo: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // The labels come after setStandardButtons, because button() gives null until the button
        // exists.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
        // Between the two, as the question names them: after はい in its role.
        QPushButton *choose = box.addButton(QStringLiteral("選ぶ(&C)..."), QMessageBox::YesRole);
        // This button has no StandardButton value to be looked up by, so answerOf knows it by this
        // name; the two must stay the same.
        choose->setObjectName(QStringLiteral("chooseButton"));
        box.setEscapeButton(QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return;
    }
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        break;
    }
    const bool withCancel = buttons == MessageButtons::YesNoCancel;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No |
                           (withCancel ? QMessageBox::Cancel : QMessageBox::NoButton));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    if (withCancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    box.setDefaultButton(defaultButton == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes);
}

MessageAnswer answerOf(const QMessageBox &box)
{
    QAbstractButton *clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Ok))
        return MessageAnswer::Ok;
    if (clicked && clicked == box.button(QMessageBox::Yes))
        return MessageAnswer::Yes;
    if (clicked && clicked == box.button(QMessageBox::No))
        return MessageAnswer::No;
    if (clicked && clicked->objectName() == QLatin1String("chooseButton"))
        return MessageAnswer::Choose;
    // Cancel has no test of its own: a click on it matches nothing above and ends here.
    return MessageAnswer::Cancel;
}

} // namespace

MessageAnswer showMessageBox(QWidget *parent, const QString &text, const QString &title,
                             MessageIcon icon, MessageButtons buttons, DefaultButton defaultButton)
{
    // The Ok given here only fills the argument; setUpButtons replaces it with the set asked for.
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Texts may hold file names: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    // Read with the alert's title, also by readers that do not read its labels.
    box.setAccessibleDescription(text);
    setUpButtons(box, buttons, defaultButton);
    if (!queuedAnswers().empty()) {
        const MessageAnswer answer = queuedAnswers().front();
        queuedAnswers().pop_front();
        // Title, text and format are read back from the finished box, so a test sees what the user
        // would have seen.
        recordedBoxes().append(
            {box.windowTitle(), box.text(), int(box.textFormat()), icon, buttons});
        return answer;
    }
    box.exec();
    return answerOf(box);
}

void MessageBoxSeam::setNextAnswer(MessageAnswer answer) { queuedAnswers().push_back(answer); }

// This is the live list, not a copy: later boxes appear in it and reset() empties it.
const QList<MessageBoxSeam::Shown> &MessageBoxSeam::shown() { return recordedBoxes(); }

void MessageBoxSeam::reset()
{
    queuedAnswers().clear();
    recordedBoxes().clear();
}

} // namespace pokori
