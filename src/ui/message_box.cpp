/*
 * Builds a modal message box and turns the button pressed into a MessageAnswer. If MessageBoxSeam
 * has queued an answer, the box is built just the same but not shown: the answer is taken from the
 * queue and the box is recorded. Queue and record are shared by all callers until reset empties
 * both.
 */
#include "ui/message_box.h"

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
    // Reached only by a value outside the enumeration.
    return QMessageBox::NoIcon;
}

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

} // namespace

MessageAnswer showMessageBox(QWidget *parent, const QString &text, const QString &title,
                             MessageIcon icon, MessageButtons buttons)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Texts may hold file names: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    if (buttons == MessageButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    box.setDefaultButton(QMessageBox::Ok);
    // Answers are used in the order queued: after Ok and Cancel, the first box returns Ok, the
    // second Cancel, and a third is really shown.
    if (!queuedAnswers().empty()) {
        const MessageAnswer answer = queuedAnswers().front();
        queuedAnswers().pop_front();
        // Text and format are read back from the finished box, so the record holds what it would
        // have shown.
        recordedBoxes().append(
            {box.windowTitle(), box.text(), int(box.textFormat()), icon, buttons});
        return answer;
    }
    box.exec();
    // With OK alone, Escape counts as OK, since Qt takes a single button as the escape button.
    return box.clickedButton() == box.button(QMessageBox::Ok) ? MessageAnswer::Ok
                                                              : MessageAnswer::Cancel;
}

void MessageBoxSeam::setNextAnswer(MessageAnswer answer) { queuedAnswers().push_back(answer); }

// The reference is to the live list, so later boxes and reset change what the caller sees.
const QList<MessageBoxSeam::Shown> &MessageBoxSeam::shown() { return recordedBoxes(); }

void MessageBoxSeam::reset()
{
    queuedAnswers().clear();
    recordedBoxes().clear();
}

} // namespace pokori
