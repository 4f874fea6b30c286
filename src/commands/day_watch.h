#pragma once

#include <QDate>
#include <QObject>

#include <functional>

class QTimer;

namespace pokori {

// Tells when the date changes while the program runs (a ledger left open
// over midnight), so that what falls due on the new day is offered. It looks
// at the clock shortly after each midnight, and at least once an hour, so
// that a clock put forward or a machine woken from sleep is noticed too.
// Tests give it their own clock and call check() instead of waiting.
class DayWatch : public QObject {
    Q_OBJECT

public:
    explicit DayWatch(QObject *parent = nullptr);

    // Today's local date, by the clock in use.
    QDate today() const;
    // A clock of the test's own (today's date from the system when empty).
    void setClock(std::function<QDate()> clock);

    // Looks at the clock now: dayChanged when the date is not the one seen last.
    void check();

Q_SIGNALS:
    void dayChanged(const QDate &today);

private:
    void scheduleNextCheck();

    std::function<QDate()> m_clock;
    QDate m_seen;
    QTimer *m_timer = nullptr;
};

} // namespace pokori
