#include "ui/entry/date_picker.h"

#include "ledger/japanese_dates.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>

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
    showMonthTitle();

    // Named for a screen reader, and its days read as whole dates: the
    // chosen day is the calendar's description (「2026年12月30日 水曜日」).
    setAccessibleName(QStringLiteral("カレンダー"));
    if (auto *days = findChild<QAbstractItemView *>())
        days->setAccessibleName(QStringLiteral("カレンダーの日付"));
    connect(this, &QCalendarWidget::selectionChanged, this, &JapaneseCalendar::describeChosenDay);
    describeChosenDay();
}

QString JapaneseCalendar::chosenDayText() const
{
    static const QStringList weekdays = {QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                                         QStringLiteral("水曜日"), QStringLiteral("木曜日"),
                                         QStringLiteral("金曜日"), QStringLiteral("土曜日"),
                                         QStringLiteral("日曜日")};
    const QDate day = selectedDate();
    if (!day.isValid())
        return {};
    return QString::number(day.year()) + QStringLiteral("年") + QString::number(day.month()) +
           QStringLiteral("月") + QString::number(day.day()) + QStringLiteral("日 ") +
           weekdays.at(day.dayOfWeek() - 1);
}

void JapaneseCalendar::describeChosenDay()
{
    const QString text = chosenDayText();
    setAccessibleDescription(text);
    if (auto *days = findChild<QAbstractItemView *>())
        days->setAccessibleDescription(text);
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
    setCalendarPopup(true);
    setCalendarWidget(new JapaneseCalendar);
    // 令和8年12月5日 comes through the input method.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // A date chosen in the calendar or set from outside replaces what was typed.
    connect(this, &QDateTimeEdit::dateChanged, this, [this] { m_typing = false; });
}

std::optional<QDate> DatePicker::enteredDate() const
{
    if (!m_typing)
        return date();
    const std::optional<QDate> read = readTypedDate(lineEdit()->text(), date());
    if (!read || *read < minimumDate() || *read > maximumDate())
        return std::nullopt;
    return read;
}

bool DatePicker::commitTyping()
{
    if (!m_typing)
        return true;
    const std::optional<QDate> read = enteredDate();
    if (!read)
        return false;
    m_typing = false;
    if (*read == date())
        showDate();
    else
        setDate(*read);
    return true;
}

void DatePicker::showDate()
{
    // The date is the same, so Qt would not write its text afresh.
    lineEdit()->setText(textFromDateTime(dateTime()));
}

void DatePicker::startTyping()
{
    if (m_typing)
        return;
    m_typing = true;
    lineEdit()->selectAll();
}

void DatePicker::endTyping()
{
    if (!m_typing)
        return;
    if (!commitTyping()) {
        m_typing = false;
        showDate();
    }
}

QValidator::State DatePicker::validate(QString &input, int &pos) const
{
    // A typed text is read only when the user is done with it.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DatePicker::fixup(QString &input) const
{
    if (!m_typing)
        QDateEdit::fixup(input);
}

void DatePicker::showCalendar()
{
    endTyping();
    // The calendar drops down from a press on the picker's arrow; a press
    // made there from here takes the same way, sizing and placing included.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    if (!arrow.isValid())
        return;
    const QPointF at = arrow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
        (key == Qt::Key_Down && modifiers == Qt::AltModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (m_typing) {
            // The dialog's buttons decide: accept reads the text, cancel drops it.
            event->ignore();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (m_typing && !commitTyping()) {
            event->accept();
            return;
        }
        break;
    default: {
        const QString text = event->text();
        const bool printable =
            !text.isEmpty() && text.at(0).isPrint() &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool erase = key == Qt::Key_Backspace || key == Qt::Key_Delete;
        if (!m_typing && printable)
            startTyping();
        else if (!m_typing && erase && modifiers == Qt::NoModifier)
            m_typing = true;
        if (m_typing && !m_forwarding) {
            // The text is edited as any line of text is, not part by part. A
            // key the line does not take comes back here and goes on as usual.
            m_forwarding = true;
            QCoreApplication::sendEvent(lineEdit(), event);
            m_forwarding = false;
            return;
        }
        if (m_forwarding) {
            event->ignore();
            return;
        }
    }
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() || !event->preeditString().isEmpty())
        startTyping();
    if (!m_typing) {
        QDateEdit::inputMethodEvent(event);
        return;
    }
    // The spin box passes no input method text to its line by itself.
    QCoreApplication::sendEvent(lineEdit(), event);
}

void DatePicker::fitWidestDate(int maxWidth)
{
    m_designedWidth = width();
    m_maxWidth = maxWidth;
    refit();
}

QRect DatePicker::editFieldAt(QSize size) const
{
    // As Qt places the text of a date edit with a drop-down calendar, which
    // it draws as an editable combo box; else as a spin box.
    if (calendarPopup()) {
        QStyleOptionComboBox combo;
        combo.initFrom(this);
        combo.rect = QRect(QPoint(), size);
        combo.editable = true;
        combo.subControls = QStyle::SC_ComboBoxEditField;
        return style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField,
                                       this);
    }
    QStyleOptionSpinBox spin;
    initStyleOption(&spin);
    spin.rect = QRect(QPoint(), size);
    return style()->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, this);
}

int DatePicker::textRoomAt(QSize size) const
{
    // The text box within the field draws its text inside its contents, 2
    // pixels after their left edge (its frame is off, as in a spin box).
    const QLineEdit *edit = lineEdit();
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = QRect(QPoint(), editFieldAt(size).size());
    panel.lineWidth = 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, edit)
                               .marginsRemoved(edit->textMargins());
    return contents.width() - 2;
}

int DatePicker::widestDateTextWidth() const
{
    // Digits need not be equally wide: the widest of each digit repeated.
    const QFontMetrics metrics(lineEdit()->font());
    int text = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const QString d(1, QChar(digit));
        text = std::max(text, metrics.horizontalAdvance(d.repeated(4) + u'/' + d.repeated(2) +
                                                        u'/' + d.repeated(2)));
    }
    return text;
}

void DatePicker::refit()
{
    if (m_designedWidth <= 0)
        return;
    // A style sets its margins of the text box as it polishes it.
    ensurePolished();
    // The style's room for the text need not grow one for one with the box:
    // widened step by step until the widest date fits.
    const int text = widestDateTextWidth();
    const int limit = std::max(m_maxWidth, m_designedWidth);
    int width = m_designedWidth;
    while (width < limit && textRoomAt(QSize(width, height())) < text)
        ++width;
    if (width != this->width())
        resize(width, height());
}

void DatePicker::changeEvent(QEvent *event)
{
    QDateEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        refit();
}

bool DatePicker::event(QEvent *event)
{
    // Qt's spin box takes input method events before they reach inputMethodEvent.
    if (event->type() == QEvent::InputMethod) {
        inputMethodEvent(static_cast<QInputMethodEvent *>(event));
        return true;
    }
    return QDateEdit::event(event);
}

void DatePicker::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    if (m_typing)
        lineEdit()->selectAll();
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    // A text that is no date stays as typed, for the dialog to refuse; Qt's
    // own handling would put the old date back without a word.
    const bool keep = m_typing && !commitTyping();
    const QString typed = lineEdit()->text();
    QDateEdit::focusOutEvent(event);
    if (keep && lineEdit()->text() != typed)
        lineEdit()->setText(typed);
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    endTyping();
    QDateEdit::mousePressEvent(event);
}

void DatePicker::wheelEvent(QWheelEvent *event)
{
    if (m_typing && !commitTyping()) {
        event->accept();
        return;
    }
    QDateEdit::wheelEvent(event);
}

} // namespace pokori
