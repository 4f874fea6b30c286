#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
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
// event loop that runs it, while the returned handle lives. Gives up after
// five seconds so that a failing test ends instead of hanging.
inline ModalAnswer answerNextModal(std::function<void(QWidget *)> answer, QWidget *except = nullptr)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QPointer<QWidget> skip(except);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, skip, except, ticks] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (except && modal == skip) || !modal->isVisible()) {
            if (++*ticks > 500) {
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

// Chooses path in a file dialog and accepts it. While the dialog is still
// listing its folder it may select another entry behind the chosen name, and
// then ask whether to replace that file or go into that folder: the question
// is answered No and the name chosen again, until the dialog closes. After
// five seconds the dialog is rejected, so that a test fails instead of hanging.
inline void acceptFileDialogWith(QFileDialog *dialog, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    while (dialog->isVisible() && clock.elapsed() < 5000) {
        dialog->selectFile(path);
        const auto no = answerNextModal(
            [](QWidget *nested) {
                auto *box = qobject_cast<QMessageBox *>(nested);
                if (box && box->button(QMessageBox::No))
                    box->button(QMessageBox::No)->click();
                else
                    nested->close();
            },
            dialog);
        static_cast<QDialog *>(dialog)->accept();
        if (dialog->isVisible())
            QTest::qWait(20);
    }
    if (dialog->isVisible())
        static_cast<QDialog *>(dialog)->reject();
}
