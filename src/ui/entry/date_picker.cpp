/*
 * Builds a date field whose drop-down calendar has a year-first header, and handles the keys that
 * open it or move between its parts. The calendar hides Qt's navigation bar and puts its own row
 * in the same layout; the row's buttons turn the page, and the page change signal rewrites the
 * title. The size hints add the row's height. In the field, each key press either opens the
 * calendar, is swallowed, or goes to QDateEdit, and one flag links a digit to the "/" after it.
 */
#include "ui/entry/date_picker.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>
#include <QToolButton>

namespace pokori {

namespace {

QToolButton *headerButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    // A click on a header button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

JapaneseCalendar::JapaneseCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    // The calendar drops down over the dialog's dark red: it keeps the system
    // colours, as the picker itself does.
    setPalette(QApplication::palette(this));
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QTextCharFormat weekday;
    // Read after setPalette() above; earlier it would give the parent's text colour.
    weekday.setForeground(palette().color(QPalette::Text));
    for (int day = Qt::Monday; day <= Qt::Friday; ++day)
        setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(day), weekday);
    QTextCharFormat saturday;
    saturday.setForeground(QColor(0x00, 0x00, 0xFF));
    setWeekdayTextFormat(Qt::Saturday, saturday);
    QTextCharFormat sunday;
    sunday.setForeground(QColor(0xFF, 0x00, 0x00));
    setWeekdayTextFormat(Qt::Sunday, sunday);

    // Qt's own header puts the month before the year ("12月 2026"); ours reads
    // year first, as Japanese dates do.
    auto *box = qobject_cast<QBoxLayout *>(layout());
    // Without a box layout Qt's own bar stays visible and m_header and m_title stay null, which
    // withHeader() and showMonthTitle() check for.
    if (!box)
        return;
    setNavigationBarVisible(false);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("monthHeader"));
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Button);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(2, 2, 2, 2);
    QToolButton *previousYear = headerButton(QStringLiteral("«"), header);
    QToolButton *previousMonth = headerButton(QStringLiteral("‹"), header);
    QToolButton *nextMonth = headerButton(QStringLiteral("›"), header);
    QToolButton *nextYear = headerButton(QStringLiteral("»"), header);
    previousYear->setToolTip(QStringLiteral("前の年"));
    previousMonth->setToolTip(QStringLiteral("前の月"));
    nextMonth->setToolTip(QStringLiteral("次の月"));
    nextYear->setToolTip(QStringLiteral("次の年"));
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("monthTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    row->addWidget(previousYear);
    row->addWidget(previousMonth);
    row->addWidget(m_title, 1);
    row->addWidget(nextMonth);
    row->addWidget(nextYear);
    box->insertWidget(0, header);
    m_header = header;

    connect(previousYear, &QToolButton::clicked, this, &QCalendarWidget::showPreviousYear);
    connect(previousMonth, &QToolButton::clicked, this, &QCalendarWidget::showPreviousMonth);
    connect(nextMonth, &QToolButton::clicked, this, &QCalendarWidget::showNextMonth);
    connect(nextYear, &QToolButton::clicked, this, &QCalendarWidget::showNextYear);
    connect(this, &QCalendarWidget::currentPageChanged, this, &JapaneseCalendar::showMonthTitle);
    // The signal reports later page changes only, so the first title is set by hand.
    showMonthTitle();
}

QSize JapaneseCalendar::sizeHint() const { return withHeader(QCalendarWidget::sizeHint()); }

QSize JapaneseCalendar::minimumSizeHint() const
{
    return withHeader(QCalendarWidget::minimumSizeHint());
}

// Adds height only: a header 24 high turns 200 x 150 into 200 x 174. With no header the size comes
// back unchanged.
QSize JapaneseCalendar::withHeader(QSize size) const
{
    // Qt's own size counts its own header only; the drop-down is sized by it.
    if (m_header)
        size.rheight() += m_header->sizeHint().height();
    return size;
}

// Names the page shown, not the date selected, and the month has no leading zero: March gives
// 2026年3月.
QString JapaneseCalendar::monthTitle() const
{
    return QString::number(yearShown()) + QStringLiteral("年") + QString::number(monthShown()) +
           QStringLiteral("月");
}

void JapaneseCalendar::showMonthTitle()
{
    if (m_title)
        m_title->setText(monthTitle());
}

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    // Qt wants the popup switched on before a calendar widget is set.
    setCalendarPopup(true);
    setCalendarWidget(new JapaneseCalendar);
}

void DatePicker::showCalendar()
{
    // The calendar drops down from a press on the picker's arrow; a press
    // made there from here takes the same way, sizing and placing included.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // A style that gives no arrow rectangle leaves nothing to press, so no calendar opens.
    if (!arrow.isValid())
        return;
    const QPointF at = arrow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    // The keypad bit is dropped so that it cannot keep a key from matching below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier)) {
        // This path skips the assignment at the end, so the flag is cleared here; otherwise a "/"
        // typed later could be lost.
        m_movedOnByTyping = false;
        showCalendar();
        event->accept();
        return;
    }
    const QString text = event->text();
    // After 2026 has filled the year the picker already stands on the month, so this "/" goes no
    // further. The flag is then off, and a second "/" reaches QDateEdit.
    if (text == QLatin1String("/") && m_movedOnByTyping) {
        m_movedOnByTyping = false;
        event->accept();
        return;
    }
    // The size test comes first because keys such as the arrows may carry no text.
    const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    // Set afresh by every key that gets this far. A digit that leaves the section as it was gives
    // false, so the "/" after it is passed on to QDateEdit.
    m_movedOnByTyping = digit && currentSection() != before;
}

} // namespace pokori
