#pragma once

#include <QCalendarWidget>
#include <QDateEdit>

#include <optional>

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
    // The chosen day as a reader hears it, e.g. "2026年12月30日 水曜日".
    QString chosenDayText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void showMonthTitle();
    void describeChosenDay();
    QSize withHeader(QSize size) const;

    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
};

// The date picker DTPicker1. A date is typed as people type it (5, 12/5,
// 1205, 2026/12/5, R8.12.5, 令和8年12月5日; readTypedDate): the first key
// typed starts a text of its own, which is read when the user leaves the box
// or accepts the dialog. A text that is no date stays in the box as typed
// until it is corrected; the picker never guesses. F4 or Alt+Down opens the
// calendar as on the desktops the program comes from, and the arrow keys step
// the part of the date they are on.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

    // Drops the calendar down below the picker.
    void showCalendar();

    // Whether the box holds a text typed since the date was last read.
    bool isTyping() const { return m_typing; }
    // The date the box reads: the typed text read against the date shown,
    // or the date itself when nothing is typed. Nothing for a text that is
    // no date.
    std::optional<QDate> enteredDate() const;
    // Takes the typed text as the date. False, with the text kept as typed,
    // when it is no date.
    bool commitTyping();

    // Keeps the box as wide as it is (the layout's width) where the style
    // leaves room there for the widest date, and otherwise widens it as far
    // as the date needs, up to maxWidth; again when the style or the font
    // changes.
    void fitWidestDate(int maxWidth);
    // How wide the widest date is in the box's font.
    int widestDateTextWidth() const;
    // How wide a text a box of `size` shows whole under its style.
    int textRoomAt(QSize size) const;

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void startTyping();
    // Leaves the typed text for the date, read when it is one and dropped
    // when it is not (the calendar or a step takes the date shown).
    void endTyping();
    void showDate();

    void refit();
    // The field the style gives the text box in a box of `size`.
    QRect editFieldAt(QSize size) const;

    bool m_typing = false;
    bool m_forwarding = false;
    int m_designedWidth = 0; // the layout's width; 0 until fitWidestDate
    int m_maxWidth = 0;
};

} // namespace pokori
