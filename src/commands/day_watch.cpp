/*
 * Compares today's date with the one last seen and emits dayChanged when they differ. The timer
 * fires once per start, so every check() has to start it again for the watch to go on.
 */
#include "commands/day_watch.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace pokori {

DayWatch::DayWatch(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DayWatch::check);
    m_seen = today();
    scheduleNextCheck();
}

QDate DayWatch::today() const { return m_clock ? m_clock() : QDate::currentDate(); }

void DayWatch::setClock(std::function<QDate()> clock)
{
    m_clock = std::move(clock);
    m_seen = today();
}

void DayWatch::check()
{
    const QDate now = today();
    if (now != m_seen) {
        // Stored before the signal, so a slot that calls check() again does not set off a second
        // one.
        m_seen = now;
        Q_EMIT dayChanged(now);
    }
    scheduleNextCheck();
}

void DayWatch::scheduleNextCheck()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // A moment after midnight, so that the clock reads the new day.
    constexpr qint64 Hour = 60 * 60 * 1000;
    // At 23:59:30 this waits 31 seconds; at 20:00, the full hour.
    const qint64 wait = std::clamp<qint64>(now.msecsTo(midnight) + 1000, 1000, Hour);
    m_timer->start(static_cast<int>(wait));
}

} // namespace pokori
