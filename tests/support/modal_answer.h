#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Stops waiting for the modal when it goes out of scope.
class [[nodiscard]] ModalAnswer {
public:
    explicit ModalAnswer(QTimer *timer) : m_timer(timer) {}
    ModalAnswer(ModalAnswer &&other) noexcept : m_timer(other.m_timer) { other.m_timer = nullptr; }
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;
    ~ModalAnswer() { delete m_timer.data(); }

private:
    QPointer<QTimer> m_timer;
};

// Answers the next modal window that opens (other than `except`) from the
// event loop that runs it, while the returned handle lives. Gives up after a
// minute without one, so that a failing test ends instead of hanging; a busy
// machine is slow, never that slow.
inline ModalAnswer answerNextModal(std::function<void(QWidget *)> answer, QWidget *except = nullptr)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QPointer<QWidget> skip(except);
    const QDeadlineTimer deadline(60'000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, skip, except, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (except && modal == skip) || !modal->isVisible()) {
            if (deadline.hasExpired()) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
    return ModalAnswer(timer);
}

// What a message box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool seen = false;
};

// Records the next message box and presses `press` (Escape when NoButton).
inline ModalAnswer answerNextMessageBox(SeenBox &seen, QMessageBox::StandardButton press,
                                        QWidget *except = nullptr)
{
    return answerNextModal(
        [&seen, press](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box) {
                modal->close();
                return;
            }
            seen.seen = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                      : QMessageBox::NoButton;
            if (press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(press)->click();
        },
        except);
}
