#pragma once

#include <QCalendarWidget>
#include <QDateEdit>

class QLabel;

namespace pokori {

// The drop-down calendar of the date picker, as Japanese calendars look: the
// month shown as 2026年12月, weeks from Sunday, Sundays red, Saturdays blue.
class JapaneseCalendar : public QCalendarWidget {
    Q_OBJECT

public:
    explicit JapaneseCalendar(QWidget *parent = nullptr);

    // The header text of the month shown, e.g. "2026年12月".
    QString monthTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void showMonthTitle();
    QSize withHeader(QSize size) const;

    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
};

// The date picker DTPicker1: a date typed as its label asks (yyyy/mm/dd,
// yyyy/m/d, or the digits alone) gives that date, and F4 or Alt+Down opens the
// calendar as on the desktops the program comes from.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

    // Drops the calendar down below the picker.
    void showCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Set when the last digit typed filled a part and the picker moved on to
    // the next part by itself; the "/" the user types next only confirms it.
    bool m_movedOnByTyping = false;
};

} // namespace pokori
