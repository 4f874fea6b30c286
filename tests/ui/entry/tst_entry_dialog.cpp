/*
 * Drives the entry dialog the way a user does, with key presses, mouse clicks and input-method
 * commits, and checks what comes back. A test fills or shows a dialog, acts on child widgets found
 * by object name, then reads the widgets, values() and Tag(), which is "Kinyu" after an accept and
 * empty otherwise. Message boxes and modal runs block their caller, so an answer is armed before
 * the step that opens them. The completion tests first build a small ledger and a description
 * history from it, and hand that to the dialog.
 */
#include "commands/description_history.h"
#include "commands/window_dialogs.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/entry/date_picker.h"
#include "ui/entry/entry_dialog.h"

#include "modal_answer.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCompleter>
#include <QDateEdit>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTableView>
#include <QtTest>

#include <array>
#include <limits>

using namespace pokori;
using namespace Qt::StringLiterals;

// A style whose frame and drop-down button take more room than the
// default style's, as some desktop themes do.
class BiggerFrames : public QProxyStyle {
public:
    // The base style is named outright, so the room taken away below is measured from Fusion,
    // whatever style the application itself runs with.
    BiggerFrames() : QProxyStyle(u"Fusion"_s) {}
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override
    {
        // A date edit with a calendar popup asks its style for combo box rectangles, so narrowing
        // the edit field here squeezes the date box. The field loses 10 pixels on the left and 14
        // on the right: one 80 wide comes back 56 wide.
        const QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control == CC_ComboBox && sub == SC_ComboBoxEditField)
            return r.adjusted(10, 0, -14, 0);
        // Other controls and parts keep their Fusion rectangles, so the edit field is the one
        // thing that gets tighter.
        return r;
    }
};

// Qt Test runs the private slots that take no parameters and return void, in the order they are
// declared, and calls a slot ending in _data first to fill the rows for its namesake. The static
// helpers placed among the slots take parameters, so they are not run as tests.
class TestEntryDialog : public QObject {
    Q_OBJECT

private:
    // Finds a descendant by type and object name at any depth. A missing one ends the whole run
    // through qFatal, so callers use the pointer without a check. The name goes through Latin-1,
    // which suits the ASCII names of the controls but not a name such as 編集.
    template <typename T> static T *child(QWidget *dialog, const char *name)
    {
        T *w = dialog->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    // Gives an empty string when nothing has the focus, so that a comparison fails with both names
    // printed and no null pointer is followed.
    static QString focusName()
    {
        const QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }

    // A dialog shown and active, as the modal show leaves it.
    static void showActive(EntryDialog &dialog)
    {
        dialog.show();
        dialog.activateWindow();
        // Focus and shortcuts follow the application's active window, so the tests that send keys
        // to QApplication::focusWidget() need the dialog to be that window first.
        QApplication::setActiveWindow(&dialog);
        // A failed check here marks the test as failed but returns from this helper alone; the
        // calling test goes on to its next line.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the application setup is in place before a
    // dialog is built.
    void initTestCase() { prepareApplication(*qApp); }

    void loadsEmptyWithTodaysDate()
    {
        EntryDialog dialog;
        showActive(dialog);
        QCOMPARE(dialog.objectName(), u"編集"_s);
        QCOMPARE(dialog.windowTitle(), u"この行の情報を入力"_s);
        QCOMPARE(child<QDateEdit>(&dialog, "DTPicker1")->date(), QDate::currentDate());
        QVERIFY(!child<QRadioButton>(&dialog, "In")->isChecked());
        QVERIFY(!child<QRadioButton>(&dialog, "Out")->isChecked());
        QVERIFY(child<QLineEdit>(&dialog, "txtMoney")->text().isEmpty());
        QVERIFY(child<QLineEdit>(&dialog, "txtExpression")->text().isEmpty());
        // An empty Tag() means not accepted yet. The tests below use it to tell an accepted dialog
        // from one that was cancelled or refused.
        QVERIFY(dialog.Tag().isEmpty());
        QCOMPARE(QApplication::focusWidget(), child<QDateEdit>(&dialog, "DTPicker1"));
        // With neither option chosen income reads false, the same as for 支出, so values() alone
        // does not tell the two cases apart.
        const EntryValues values = dialog.values();
        QVERIFY(!values.income);
    }

    void layout_data()
    {
        // geometry() is in the coordinates of the parent widget. The small offsets of In and Out
        // fit the 169 by 41 frame of InOut: Out ends at 88 + 73 = 161 across and 16 + 17 = 33
        // down.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label1") << u"Label1"_s << QRect(40, 8, 193, 17)
                                << u"日付(&D)：入力形態(yyyy/mm/dd)"_s;
        // The text column stays empty for input boxes. They match none of the casts in layout(),
        // so just their geometry is compared.
        QTest::newRow("DTPicker1") << u"DTPicker1"_s << QRect(80, 32, 97, 17) << QString();
        QTest::newRow("InOut") << u"InOut"_s << QRect(56, 64, 169, 41) << u"入出選択"_s;
        QTest::newRow("In") << u"In"_s << QRect(16, 16, 65, 17) << u"収入(&I)"_s;
        QTest::newRow("Out") << u"Out"_s << QRect(88, 16, 73, 17) << u"支出(&O)"_s;
        QTest::newRow("Label2") << u"Label2"_s << QRect(72, 120, 33, 17) << u"金額"_s;
        QTest::newRow("txtMoney") << u"txtMoney"_s << QRect(112, 120, 97, 18) << QString();
        QTest::newRow("Label3") << u"Label3"_s << QRect(72, 152, 41, 17) << u"内訳"_s;
        QTest::newRow("txtExpression")
            << u"txtExpression"_s << QRect(112, 152, 97, 18) << QString();
        QTest::newRow("Kinyu") << u"Kinyu"_s << QRect(248, 8, 97, 25) << u"モクロ記入"_s;
        QTest::newRow("Command2") << u"Command2"_s << QRect(248, 48, 97, 25) << u"キャンセル"_s;
        QTest::newRow("Label4") << u"Label4"_s << QRect(67, 184, 41, 17) << u"費目(&K)"_s;
        QTest::newRow("cboCategory") << u"cboCategory"_s << QRect(112, 183, 161, 20) << QString();
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        EntryDialog dialog;
        // Looked up without child(), because the name comes from the row: a missing widget then
        // fails its own row, and the remaining rows still run.
        QWidget *w = dialog.findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
        // text() and title() give the caption with its ampersand, so these comparisons pin the
        // shortcut letters as well, such as the D in 日付(&D).
        if (auto *label = qobject_cast<QLabel *>(w))
            QCOMPARE(label->text(), text);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            QCOMPARE(button->text(), text);
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            QCOMPARE(box->title(), text);
    }

    void fixedSizeColoursAndFonts()
    {
        EntryDialog dialog;
        // One row taller than the entry's own fields for the 費目 box below them.
        QCOMPARE(dialog.size(), QSize(365, 234));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(128, 0, 0));
        // The captions, the group box and the two options are checked one by one, since a widget
        // can carry a palette or font of its own that differs from the dialog's.
        for (const char *name : {"Label1", "Label2", "Label3", "Label4", "InOut", "In", "Out"}) {
            QWidget *w = child<QWidget>(&dialog, name);
            QCOMPARE(w->palette().color(QPalette::WindowText), QColor(255, 255, 128));
            QCOMPARE(w->font().family(), u"ＭＳ Ｐゴシック"_s);
            QCOMPARE(w->font().pointSize(), 9);
            // The widget's name is the failure message; without it a failure inside the loop would
            // not say which of the seven it was.
            QVERIFY2(w->font().bold(), name);
        }
        // The bold face belongs to the captions and must not reach the amount box.
        QVERIFY(!child<QLineEdit>(&dialog, "txtMoney")->font().bold());
        // alignment() also carries the vertical part, so it is masked off before the horizontal
        // part is compared.
        QCOMPARE(child<QLineEdit>(&dialog, "txtMoney")->alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(child<QLineEdit>(&dialog, "txtExpression")->alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        // The default button is what an Enter pressed in one of the fields sets off; keys() below
        // relies on it.
        QVERIFY(child<QPushButton>(&dialog, "Kinyu")->isDefault());
    }

    void datePicker()
    {
        EntryDialog dialog;
        auto *picker = child<QDateEdit>(&dialog, "DTPicker1");
        QVERIFY(picker->calendarPopup());
        // In a Qt format MM is the month and mm would be the minutes, so this differs in case from
        // the yyyy/mm/dd shown in the label.
        QCOMPARE(picker->displayFormat(), u"yyyy/MM/dd"_s);
        // These limits bound what can be entered: the first and last of them are themselves still
        // valid dates.
        QCOMPARE(picker->minimumDate(), QDate(1601, 1, 1));
        QCOMPARE(picker->maximumDate(), QDate(9999, 12, 31));
        picker->setDate(QDate(2003, 8, 15));
        QCOMPARE(picker->text(), u"2003/08/15"_s);
    }

    // The date box keeps the layout's width where that shows the widest date
    // whole, and grows to the right, short of the buttons, where a style or
    // a font needs more.
    void dateBoxFitsTheWidestDate_data()
    {
        QTest::addColumn<bool>("biggerFrames");
        // A point size of 0 means the picker keeps the font it was given by the dialog.
        QTest::addColumn<int>("points");
        QTest::newRow("default style") << false << 0;
        QTest::newRow("bigger frames") << true << 0;
        QTest::newRow("bigger font") << false << 13;
        QTest::newRow("both") << true << 12;
    }
    void dateBoxFitsTheWidestDate()
    {
        QFETCH(bool, biggerFrames);
        QFETCH(int, points);
        // Declared before the dialog so that it is destroyed after it. setStyle() does not take
        // ownership, and the picker must not be left with a style that is already gone.
        BiggerFrames style;
        EntryDialog dialog;
        auto *picker = child<DatePicker>(&dialog, "DTPicker1");
        if (biggerFrames)
            picker->setStyle(&style);
        if (points > 0) {
            QFont font = picker->font();
            // Changing the font after construction checks that the width is worked out again when
            // the font changes, not just once when the dialog is built.
            font.setPointSize(points);
            picker->setFont(font);
        }
        picker->setDate(QDate(2888, 8, 28));
        showActive(dialog);
        auto *edit = picker->findChild<QLineEdit *>();
        QVERIFY(edit);
        // The inner line edit gets its final geometry as the shown dialog is laid out, so the
        // measuring waits until it has a width.
        QTRY_VERIFY(edit->width() > 0);
        // The text box shows its text from 2 pixels into its contents.
        const QRect contents = edit->contentsRect().marginsRemoved(edit->textMargins());
        // Measured with the line edit's own font. A date 70 pixels wide needs contents of at least
        // 72, counting the 2 pixels before the text.
        const int text = edit->fontMetrics().horizontalAdvance(picker->text());
        QVERIFY2(text + 2 <= contents.width(),
                 qPrintable(
                     u"%1 in %2 (box %3)"_s.arg(text).arg(contents.width()).arg(picker->width())));
        // The left edge, the top and the height are fixed; the box may grow to the right and in no
        // other direction.
        QCOMPARE(picker->pos(), QPoint(80, 32));
        QCOMPARE(picker->height(), 17);
        // The box starts at x 80 and Kinyu at 248. At a width of 168 its last pixel is 80 + 168 -
        // 1 = 247, so 168 is the most it may take.
        QVERIFY(picker->geometry().right() < child<QPushButton>(&dialog, "Kinyu")->x());
        // With the default style and font the layout's 97 must come out exactly. In the other rows
        // a width still at 97 means the box did not react to the larger frame or font.
        if (!biggerFrames && points == 0)
            QCOMPARE(picker->width(), 97);
        else
            QVERIFY(picker->width() > 97);
    }

    void longTextsAreNotCut()
    {
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = QDate(2003, 8, 1);
        // 40,000 characters is more than QLineEdit's default limit of 32,767, so both texts would
        // come back shortened if the boxes kept that default.
        fill.amountText = QString(40000, u'1');
        fill.description = QString(40000, u'あ');
        dialog.fill(fill);
        showActive(dialog);
        auto *description = child<QLineEdit>(&dialog, "txtExpression");
        description->setFocus();
        // Moves the cursor to the end without selecting, so the key typed next is added to the
        // long text and does not replace it.
        description->end(false);
        QTest::keyClicks(description, u"x"_s);
        QCOMPARE(dialog.values().amountText, fill.amountText);
        QCOMPARE(dialog.values().description, fill.description + u"x"_s);
    }

    // Pixels where two pictures of the same place differ clearly, as an eye
    // sees a frame that comes and goes (not a faint tint).
    static int clearlyChangedPixels(const QImage &before, const QImage &after)
    {
        // Counts pixels over the area the two pictures share, so a difference in size neither
        // reads outside an image nor counts as a change.
        int changed = 0;
        for (int y = 0; y < std::min(before.height(), after.height()); ++y)
            for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
                // The three channel differences are added up and must pass 200 of a possible 765.
                // From (255, 255, 128) to (128, 0, 0) is 127 + 255 + 128 = 510 and counts; a shift
                // of 60 in each channel gives 180 and does not.
                const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                        std::abs(a.blue() - b.blue()) >
                    200)
                    ++changed;
            }
        return changed;
    }

    void focusOnTheOptionsShows_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("収入") << u"In"_s;
        QTest::newRow("支出") << u"Out"_s;
    }
    void focusOnTheOptionsShows()
    {
        QFETCH(QString, option);
        EntryDialog dialog;
        auto *button = dialog.findChild<QRadioButton *>(option);
        // Tab goes to the chosen option.
        button->setChecked(true);
        showActive(dialog);
        // The caption beside the round indicator, where the focus frame goes.
        QStyleOptionButton opt;
        // Copies the button's rectangle, state and palette into the option, which the style needs
        // to place the indicator for this very button.
        opt.initFrom(button);
        const int indicatorRight =
            button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, button).right();
        // If the indicator of the 65 pixel wide In ended at x 13, the caption would start at 15
        // and be 50 wide, reaching the button's last pixel at 64. Leaving the indicator out keeps
        // a change in the circle from passing as a focus frame.
        const QRect caption(indicatorRight + 2, 0, button->width() - indicatorRight - 2,
                            button->height());
        // Taken while the date box still has the focus. The same rectangle is grabbed again after
        // Tab, so what differs comes from the focus.
        const QImage unfocused = button->grab(caption).toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        const QImage focused = button->grab(caption).toImage();
        // At least 20 clearly changed pixels are asked for, so a stray pixel or two does not pass
        // as a visible frame. The count is printed when the check fails.
        QVERIFY2(clearlyChangedPixels(unfocused, focused) >= 20,
                 qPrintable(QString::number(clearlyChangedPixels(unfocused, focused))));
        // The layout's colours stay.
        QCOMPARE(button->palette().color(QPalette::WindowText), QColor(255, 255, 128));
    }

    void typedDateGivesThatDate_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leave"); // the key that leaves the box
        QTest::addColumn<QDate>("expected");
        // Two starting dates, because the day shown beforehand can get in the way. From the 31st,
        // a box that took over year, month and day one after the other would pass through 31
        // November, which does not exist.
        const QDate dec20(2026, 12, 20), dec31(2026, 12, 31);
        const int tab = Qt::Key_Tab;
        QTest::newRow("yyyy/mm/dd") << dec20 << u"2026/11/30"_s << tab << QDate(2026, 11, 30);
        QTest::newRow("yyyy/mm/dd with leading zeros")
            << dec20 << u"2026/01/05"_s << tab << QDate(2026, 1, 5);
        QTest::newRow("yyyy/mm/dd from the 31st")
            << dec31 << u"2026/11/30"_s << tab << QDate(2026, 11, 30);
        // One-digit months and days are typed without padding here; the box must still show the
        // padded form once it is left.
        QTest::newRow("yyyy/m/d") << dec20 << u"2026/1/5"_s << tab << QDate(2026, 1, 5);
        QTest::newRow("yyyy/m/dd") << dec20 << u"2003/8/15"_s << tab << QDate(2003, 8, 15);
        QTest::newRow("yyyy/mm/d") << dec20 << u"2003/10/5"_s << tab << QDate(2003, 10, 5);
        // Eight digits are read as year, month and day in fixed places: 2026, 11, 30.
        QTest::newRow("digits alone") << dec20 << u"20261130"_s << tab << QDate(2026, 11, 30);
        QTest::newRow("digits alone with zeros")
            << dec20 << u"20260105"_s << tab << QDate(2026, 1, 5);
        // A lone number is a day, and its month and year come from the date in the box: 5 typed
        // over 2026/12/20 gives 2026/12/5.
        QTest::newRow("day of the month shown") << dec20 << u"5"_s << tab << QDate(2026, 12, 5);
        // The month is taken from the entry being corrected and not from today, so 5 typed over
        // 2003/8/15 gives 2003/8/5.
        QTest::newRow("day of a corrected entry's month")
            << QDate(2003, 8, 15) << u"5"_s << tab << QDate(2003, 8, 5);
        // With a month and a day typed, just the year is taken from the date in the box.
        QTest::newRow("month/day") << dec20 << u"12/5"_s << tab << QDate(2026, 12, 5);
        QTest::newRow("month-day") << dec20 << u"12-5"_s << tab << QDate(2026, 12, 5);
        // Four digits are two for the month and two for the day, not a year: 1205 is 5 December,
        // and 0305 in the next row is 5 March.
        QTest::newRow("four digits") << dec20 << u"1205"_s << tab << QDate(2026, 12, 5);
        QTest::newRow("four digits, another month")
            << dec20 << u"0305"_s << tab << QDate(2026, 3, 5);
        // R stands for the Reiwa era, whose year 1 is 2019, so year 8 is 2018 + 8 = 2026.
        QTest::newRow("era initial") << dec20 << u"R8.12.5"_s << tab << QDate(2026, 12, 5);
        QTest::newRow("Shift+Tab leaves too")
            << dec20 << u"7"_s << int(Qt::Key_Backtab) << QDate(2026, 12, 7);
        // Alt+O is the shortcut of 支出 and moves the focus there, a way out of the box that does
        // not follow the tab order.
        QTest::newRow("Alt+O leaves too")
            << dec20 << u"8"_s << int(Qt::Key_O) << QDate(2026, 12, 8);
        // The date does not change in this row, yet the text still has to turn from 20 into
        // 2026/12/20 when the box is left.
        QTest::newRow("the same date again") << dec20 << u"20"_s << tab << dec20;
    }
    void typedDateGivesThatDate()
    {
        QFETCH(QDate, start);
        QFETCH(QString, typed);
        QFETCH(int, leave);
        QFETCH(QDate, expected);
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = start;
        dialog.fill(fill);
        showActive(dialog);
        auto *picker = child<DatePicker>(&dialog, "DTPicker1");
        // The date box has the focus as soon as the dialog is up, so an entry can begin with the
        // date and no click.
        QCOMPARE(QApplication::focusWidget(), picker);
        // No text is selected or erased beforehand: the first key has to replace the date shown,
        // or the comparison that follows would find old and new text mixed.
        QTest::keyClicks(picker, typed);
        // What is typed stays as typed until the box is left.
        QCOMPARE(picker->text(), typed);
        // values() already reads the typed text while the focus is still in the box, so an accept
        // without leaving it gets the new date.
        QCOMPARE(dialog.values().date, expected);
        // Alt goes with O and Shift with Backtab; plain Tab is sent without a modifier.
        QTest::keyClick(picker, Qt::Key(leave),
                        leave == Qt::Key_O         ? Qt::AltModifier
                        : leave == Qt::Key_Backtab ? Qt::ShiftModifier
                                                   : Qt::NoModifier);
        QVERIFY(QApplication::focusWidget() != picker);
        QCOMPARE(picker->date(), expected);
        // After leaving, the typed form has given way to the padded one: 5 has become 2026/12/05.
        QCOMPARE(picker->text(), expected.toString(u"yyyy/MM/dd"));
        QCOMPARE(dialog.values().date, expected);
    }

    // The text an input method commits (full-width, era names) is read too.
    void dateTypedThroughTheInputMethod_data()
    {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QDate>("expected");
        // The era's year counts from 2019 as 1, so 令和8年 is 2026; the next row gives the same date
        // with full-width digits.
        QTest::newRow("era name") << u"令和8年12月5日"_s << QDate(2026, 12, 5);
        QTest::newRow("era name, full-width") << u"令和８年１２月５日"_s << QDate(2026, 12, 5);
        QTest::newRow("full-width month/day") << u"１２／５"_s << QDate(2026, 12, 5);
        QTest::newRow("full-width day") << u"５"_s << QDate(2026, 12, 5);
    }
    void dateTypedThroughTheInputMethod()
    {
        QFETCH(QString, committed);
        QFETCH(QDate, expected);
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = QDate(2026, 12, 20);
        dialog.fill(fill);
        showActive(dialog);
        auto *picker = child<DatePicker>(&dialog, "DTPicker1");
        // sendEvent() delivers the events below whether or not this attribute is set, so it is
        // checked on its own. Without it the platform would not let an input method compose in the
        // box.
        QVERIFY(picker->testAttribute(Qt::WA_InputMethodEnabled));
        // The text first arrives as a composition and then as a commit, as from a real input
        // method. Comparing the text afterwards shows that the composition left nothing behind
        // that would double it.
        QInputMethodEvent preedit(committed, {});
        QApplication::sendEvent(picker, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(committed);
        QApplication::sendEvent(picker, &commit);
        QCOMPARE(picker->text(), committed);
        QTest::keyClick(picker, Qt::Key_Tab);
        QCOMPARE(picker->date(), expected);
    }

    // A text that is no date is refused with a message, never guessed: the
    // box keeps it as typed, and the date stays what it was.
    void typedTextThatIsNoDateIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // Both keys are tried because they come to the refusal by different ways: Tab by leaving
        // the box, Enter by accepting the dialog.
        QTest::addColumn<int>("key"); // Tab, or Enter to accept
        const int tab = Qt::Key_Tab, enter = Qt::Key_Return;
        QTest::newRow("no such day, Tab") << u"2026/02/30"_s << tab;
        QTest::newRow("no such day, Enter") << u"2026/02/30"_s << enter;
        // 125 could mean 1/25 or 12/5, so it must be refused and not settled one way.
        QTest::newRow("three digits, Tab") << u"125"_s << tab;
        QTest::newRow("three digits, Enter") << u"125"_s << enter;
        QTest::newRow("month 13") << u"13/5"_s << tab;
        QTest::newRow("the old //5") << u"//5"_s << tab;
        QTest::newRow("words") << u"abc"_s << enter;
        // An emptied box counts as unreadable too and must not pass as the date it showed before.
        QTest::newRow("everything erased") << QString() << tab;
    }
    void typedTextThatIsNoDateIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = QDate(2026, 12, 20);
        // A valid amount and description leave the date as the one thing that can stop the accept,
        // and let the corrected entry go through at the end.
        fill.amountText = u"100"_s;
        fill.description = u"x"_s;
        dialog.fill(fill);
        showActive(dialog);
        auto *picker = child<DatePicker>(&dialog, "DTPicker1");
        // Typing an empty string presses no key, so this row erases by hand: ten Backspaces from
        // the end take away the ten characters of 2026/12/20.
        if (typed.isEmpty()) {
            QTest::keyClick(picker, Qt::Key_End);
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(picker, Qt::Key_Backspace);
        }
        QTest::keyClicks(picker, typed);
        QCOMPARE(picker->text(), typed);
        SeenBox box;
        // Armed before the key is pressed, because the message box runs its own event loop inside
        // that key press and the test gets control back when the box is closed.
        const auto answer = answerNextMessageBox(box, QMessageBox::Ok, &dialog);
        QTest::keyClick(picker, Qt::Key(key));
        QVERIFY(box.seen);
        QCOMPARE(box.title, u"エラー"_s);
        // The message quotes the text just as typed, between 「 and 」, so the user sees what could
        // not be read.
        QVERIFY2(box.text.startsWith(u"日付「"_s + typed + u"」は読み取れません。"_s),
                 qPrintable(box.text));
        QVERIFY(box.text.contains(u"12/5"_s));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Tag().isEmpty());
        // Asks the dialog for its own focus child. That answer holds even if the window has not
        // become active again after the message box closed.
        QCOMPARE(dialog.focusWidget(), picker);
        // The unreadable text stays in the box while date() still gives the old date, so the two
        // differ until the text is corrected.
        QCOMPARE(picker->text(), typed);
        QCOMPARE(picker->date(), QDate(2026, 12, 20));
        // Corrected, it is read and the entry goes through.
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        // The select-all just before lets these keys replace the refused text as a whole;
        // otherwise 12/5 would be mixed into what was kept.
        QTest::keyClicks(picker, u"12/5"_s);
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        QCOMPARE(dialog.values().date, QDate(2026, 12, 5));
    }

    // Leaving the box by the mouse keeps a text that is no date for the
    // accept to refuse; Escape drops it with the dialog.
    void textThatIsNoDateSurvivesAClickElsewhere()
    {
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = QDate(2026, 12, 20);
        dialog.fill(fill);
        showActive(dialog);
        auto *picker = child<DatePicker>(&dialog, "DTPicker1");
        // No amount or description is given here: the dialog is cancelled at the end, so the entry
        // need not be complete.
        QTest::keyClicks(picker, u"125"_s);
        auto *amount = child<QLineEdit>(&dialog, "txtMoney");
        // No answer is armed for a message box, since leaving by the mouse is expected to bring
        // none up.
        QTest::mouseClick(amount, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), amount);
        QCOMPARE(picker->text(), u"125"_s);
        // isTyping() stays true while the box holds a text not yet taken over as a date; date()
        // gives the last good date meanwhile.
        QVERIFY(picker->isTyping());
        QCOMPARE(picker->date(), QDate(2026, 12, 20));
        // Sent to the amount box, which now has the focus. The line edit does not use Escape
        // itself, so the key goes on to the dialog and closes it.
        QTest::keyClick(amount, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.Tag().isEmpty());
    }

    // The arrow keys still step the part of the date they are on.
    void arrowKeysStepTheDate()
    {
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = QDate(2026, 12, 20);
        dialog.fill(fill);
        showActive(dialog);
        auto *picker = child<DatePicker>(&dialog, "DTPicker1");
        // The part to step is set outright, since Up changes whichever section is current: on the
        // day it takes the 20th to the 21st.
        picker->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(picker, Qt::Key_Up);
        QCOMPARE(picker->date(), QDate(2026, 12, 21));
        // A typed date is read first, then stepped.
        QTest::keyClicks(picker, u"5"_s);
        QTest::keyClick(picker, Qt::Key_Up);
        QVERIFY(!picker->isTyping());
        // The test does not fix which section is current once the text has been read. On the day,
        // Up gives 2026/12/6, on the year 2027/12/5; the date as typed, 2026/12/5, is accepted
        // too.
        QVERIFY(picker->date() == QDate(2026, 12, 5) || picker->date() == QDate(2026, 12, 6) ||
                picker->date() == QDate(2027, 12, 5));
    }

    void calendarOpensFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
        // Alt+Down contains an arrow key that steps the date when pressed alone, which is why the
        // test also checks that the date did not move.
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    }
    void calendarOpensFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = QDate(2026, 12, 20);
        dialog.fill(fill);
        showActive(dialog);
        auto *picker = child<QDateEdit>(&dialog, "DTPicker1");
        QTest::keyClick(picker, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The calendar belongs to the picker and is fetched from it, not searched for among the
        // dialog's children.
        QCalendarWidget *calendar = picker->calendarWidget();
        QVERIFY(calendar);
        QTRY_VERIFY(calendar->isVisible());
        // The date itself is not stepped by the key.
        QCOMPARE(picker->date(), QDate(2026, 12, 20));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 20));
        // Choosing a day in the calendar gives that date.
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar,
                        Qt::Key_Right);
        // Keys go to the part of the calendar that has the focus, or to the calendar itself if no
        // part has. Right moved the selection from the 20th to the 21st; Return takes that day and
        // closes the popup.
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar,
                        Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), QDate(2026, 12, 21));
    }

    void calendarLooksJapanese()
    {
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = QDate(2026, 12, 20);
        dialog.fill(fill);
        showActive(dialog);
        auto *picker = child<QDateEdit>(&dialog, "DTPicker1");
        QTest::keyClick(picker, Qt::Key_F4);
        QCalendarWidget *calendar = picker->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        // The month title is found by its object name, as the calendar can hold other labels.
        auto *title = calendar->findChild<QLabel *>(u"monthTitle"_s);
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), u"2026年12月"_s);
        // Every week of the month has room for its days.
        auto *days = calendar->findChild<QTableView *>();
        QVERIFY(days);
        // One row for the names of the weekdays and six for the weeks, as many as a month can
        // touch.
        QCOMPARE(days->model()->rowCount(), 7);
        const int last = days->model()->rowCount() - 1;
        // The last row's top plus its height is its lower edge. If that lay below the viewport,
        // the final week would be cut off or need scrolling.
        QVERIFY2(days->rowViewportPosition(last) + days->rowHeight(last) <=
                     days->viewport()->height(),
                 qPrintable(QString::number(days->viewport()->height())));
        // Going on from December checks that the title follows the year as well as the month.
        calendar->showNextMonth();
        QCOMPARE(title->text(), u"2027年1月"_s);
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::red));
        QCOMPARE(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), QColor(Qt::blue));
        // A weekday is compared against red, so painting the whole week in the Sunday colour would
        // fail.
        QVERIFY(calendar->weekdayTextFormat(Qt::Wednesday).foreground().color() != QColor(Qt::red));
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar,
                        Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        // Paging to January and leaving with Escape chooses nothing, so the date is still the one
        // from before.
        QCOMPARE(picker->date(), QDate(2026, 12, 20));
    }

    void tabOrder_data()
    {
        QTest::addColumn<QString>("chosen"); // empty: neither
        // The option that Tab must stop at: the chosen one, or In when neither is chosen.
        QTest::addColumn<QString>("stop");   // the one stop of the options
        QTest::newRow("neither chosen") << QString() << u"In"_s;
        QTest::newRow("収入 chosen") << u"In"_s << u"In"_s;
        QTest::newRow("支出 chosen") << u"Out"_s << u"Out"_s;
    }
    // 収入 and 支出 are one stop, as a group of options is.
    void tabOrder()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stop);
        EntryDialog dialog;
        // Chosen before the dialog is shown, so the focus starts in the date box as it does in the
        // other rows.
        if (!chosen.isEmpty())
            dialog.findChild<QRadioButton *>(chosen)->setChecked(true);
        showActive(dialog);
        // The list ends with the date box, where the focus began: seven Tabs make one full round,
        // and a stop too many or too few would shift the names after it.
        const QStringList order = {stop,       u"txtMoney"_s, u"txtExpression"_s, u"cboCategory"_s,
                                   u"Kinyu"_s, u"Command2"_s, u"DTPicker1"_s};
        for (const QString &name : order) {
            // Each Tab goes to whichever widget has the focus at that moment, so a wrong stop
            // shows up at the step where it happens.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focusName(), name);
        }
        // Shift+Tab goes back the same way.
        const QStringList back = {u"Command2"_s, u"Kinyu"_s, u"cboCategory"_s, u"txtExpression"_s,
                                  u"txtMoney"_s, stop,       u"DTPicker1"_s};
        // Starts from the date box again, where the first loop ended, and so meets the same stops
        // from the other side.
        for (const QString &name : back) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(focusName(), name);
        }
    }

    // Inside the options the arrow keys move, and choose once one is chosen.
    void arrowKeysMoveBetweenTheOptions_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }
    void arrowKeysMoveBetweenTheOptions()
    {
        QFETCH(int, key);
        EntryDialog dialog;
        showActive(dialog);
        auto *in = child<QRadioButton>(&dialog, "In");
        auto *out = child<QRadioButton>(&dialog, "Out");
        QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier);
        QVERIFY(in->isChecked());
        QTest::keyClick(in, Qt::Key(key));
        // One arrow press must move the focus and the choice together; the checks below cover the
        // option gained and the one given up.
        QCOMPARE(QApplication::focusWidget(), out);
        QVERIFY(out->isChecked());
        QVERIFY(!in->isChecked());
        // The opposite of the key in the row: Left undoes Right, and Up undoes Down.
        QTest::keyClick(out, key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), in);
        QVERIFY(in->isChecked());
        // Tab goes on to the amount at once.
        QTest::keyClick(in, Qt::Key_Tab);
        QCOMPARE(focusName(), u"txtMoney"_s);
    }

    // A typical entry of this month, typed from the keyboard alone: the day,
    // the side, the amount, the description and Enter (with F1 before it, 8
    // keys and the amount's and description's own).
    void typicalEntryByKeys_data()
    {
        // The letter that is pressed together with Alt to choose the side.
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("income");
        QTest::newRow("収入") << int(Qt::Key_I) << true;
        QTest::newRow("支出") << int(Qt::Key_O) << false;
    }
    void typicalEntryByKeys()
    {
        QFETCH(int, side);
        QFETCH(bool, income);
        EntryDialog dialog;
        showActive(dialog);
        const QDate today = QDate::currentDate();
        int keys = 0;
        const auto press = [&keys](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
            ++keys;
        };
        // Typed text adds one for each character, so 500 adds 3.
        const auto type = [&keys](const QString &text) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            keys += int(text.size());
        };
        // The dialog opened on today's date, so 5 alone means the 5th of the current month.
        type(u"5"_s);
        // Pressed while still in the date box: the shortcut has to leave it, with the 5 read as a
        // date, and choose the side in one go.
        press(side, Qt::AltModifier);
        // Tab from the options reaches the amount, and the Tab after the amount reaches the
        // description.
        press(Qt::Key_Tab);
        type(u"500"_s);
        press(Qt::Key_Tab);
        type(u"x"_s);
        press(Qt::Key_Return);
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        QCOMPARE(dialog.values().date, QDate(today.year(), today.month(), 5));
        QCOMPARE(dialog.values().income, income);
        QCOMPARE(dialog.values().amountText, u"500"_s);
        QCOMPARE(dialog.values().description, u"x"_s);
        // 1 for the date, 1 for the side, 2 Tabs, 1 Enter; 3 and 1 typed.
        QCOMPARE(keys - 3 - 1, 5);
    }

    void optionsAreExclusiveButNeitherAtLoad()
    {
        EntryDialog dialog;
        showActive(dialog);
        auto *in = child<QRadioButton>(&dialog, "In");
        auto *out = child<QRadioButton>(&dialog, "Out");
        // Sent to the dialog and not to the option, so the key has to work as a shortcut of the
        // window.
        QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(in->isChecked());
        QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(out->isChecked());
        QVERIFY(!in->isChecked());
        QCOMPARE(QApplication::focusWidget(), out);
        // D is the shortcut letter in the caption of Label1. A label cannot take input, so the
        // focus goes to the date box it stands for.
        QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), child<QDateEdit>(&dialog, "DTPicker1"));
    }

    void mnemonicThenEnterAtOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("income");
        QTest::newRow("Alt+I") << int(Qt::Key_I) << true;
        QTest::newRow("Alt+O") << int(Qt::Key_O) << false;
    }
    // The option is chosen by the key itself, not 100 ms later by an animated
    // click: an Enter that follows at once sees it.
    void mnemonicThenEnterAtOnce()
    {
        QFETCH(int, key);
        QFETCH(bool, income);
        EntryDialog dialog;
        showActive(dialog);
        // The other option chosen first, so that a late click would show.
        child<QRadioButton>(&dialog, income ? "Out" : "In")->setChecked(true);
        // Amount and description are made valid so that the Enter below can be accepted, leaving
        // the side as the thing under test.
        child<QLineEdit>(&dialog, "txtMoney")->setText(u"100"_s);
        child<QLineEdit>(&dialog, "txtExpression")->setText(u"x"_s);
        QTest::keyClick(&dialog, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(focusName(), income ? u"In"_s : u"Out"_s);
        // No event loop wait stands between the shortcut and this key; a choice made later by a
        // timer would leave the other side in values().
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        QCOMPARE(dialog.values().income, income);
    }

    // A refusal of the check (the sums too large) keeps the dialog open with
    // everything as typed and the focus on the field it names.
    void refusedByTheCheckStaysOpen_data()
    {
        // The field travels as a plain number and is turned back into an EntryField in the test,
        // so the enum need not be known to the column type.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("focus");
        QTest::newRow("amount") << int(EntryField::Amount) << u"txtMoney"_s;
        QTest::newRow("description") << int(EntryField::Description) << u"txtExpression"_s;
        QTest::newRow("date") << int(EntryField::Date) << u"DTPicker1"_s;
    }
    void refusedByTheCheckStaysOpen()
    {
        QFETCH(int, field);
        QFETCH(QString, focus);
        EntryDialog dialog;
        int checks = 0;
        // Refuses the first call and lets later ones through with the same values. The counter
        // goes up on every call, so it also shows that one accept leads to one check.
        dialog.setCheck([&checks, field](const EntryValues &v) -> std::optional<EntryRefusal> {
            if (++checks == 1 && v.amountText == u"3000000000"_s)
                return EntryRefusal{u"大きすぎます"_s, EntryField(field)};
            return std::nullopt;
        });
        showActive(dialog);
        // The entry is valid by the dialog's own rules; otherwise it would be refused before the
        // check is asked.
        child<QDateEdit>(&dialog, "DTPicker1")->setDate(QDate(2005, 1, 2));
        child<QRadioButton>(&dialog, "In")->setChecked(true);
        child<QLineEdit>(&dialog, "txtMoney")->setText(u"3000000000"_s);
        child<QLineEdit>(&dialog, "txtExpression")->setText(u"お年玉"_s);
        SeenBox box;
        const auto answer = answerNextMessageBox(box, QMessageBox::Ok, &dialog);
        // The click returns once the message box has been answered, so the checks below see the
        // state after the refusal.
        QTest::mouseClick(child<QPushButton>(&dialog, "Kinyu"), Qt::LeftButton);
        QVERIFY(box.seen);
        QCOMPARE(box.text, u"大きすぎます"_s);
        QCOMPARE(box.title, u"エラー"_s);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Tag().isEmpty());
        QCOMPARE(child<QDateEdit>(&dialog, "DTPicker1")->date(), QDate(2005, 1, 2));
        QVERIFY(child<QRadioButton>(&dialog, "In")->isChecked());
        QCOMPARE(child<QLineEdit>(&dialog, "txtMoney")->text(), u"3000000000"_s);
        QCOMPARE(child<QLineEdit>(&dialog, "txtExpression")->text(), u"お年玉"_s);
        // The focus moves to the field named in the refusal, whichever field that is, although the
        // button was the one clicked.
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        // Accepted again, the check takes the values and the dialog closes.
        QTest::mouseClick(child<QPushButton>(&dialog, "Kinyu"), Qt::LeftButton);
        // Two accepts gave two checks: neither the refusal nor closing the dialog asked for
        // another.
        QCOMPARE(checks, 2);
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        QVERIFY(!dialog.isVisible());
    }

    void acceptChecks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<QString>("focus");
        // With both boxes empty the description is complained about and not the amount, so the
        // description must be checked first.
        QTest::newRow("both empty: description first")
            << QString() << QString() << u"内容を入力してください！"_s << u"txtExpression"_s;
        QTest::newRow("amount abc")
            << u"abc"_s << u"おやつ"_s << u"金額が正しく入力されていません！"_s << u"txtMoney"_s;
        QTest::newRow("amount empty")
            << QString() << u"おやつ"_s << u"金額が正しく入力されていません！"_s << u"txtMoney"_s;
        // A single space is enough for a description, and the comma in 1,500 is allowed in an
        // amount.
        QTest::newRow("blank description, grouped amount")
            << u"1,500"_s << u" "_s << QString() << QString();
        // The sign and the size of the amount are not the dialog's concern: a negative, a zero and
        // a fraction are accepted as they are.
        QTest::newRow("negative") << u"-300"_s << u"x"_s << QString() << QString();
        QTest::newRow("zero") << u"0"_s << u"x"_s << QString() << QString();
        QTest::newRow("fraction") << u"12.5"_s << u"x"_s << QString() << QString();
    }
    void acceptChecks()
    {
        QFETCH(QString, amount);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        EntryDialog dialog;
        showActive(dialog);
        child<QLineEdit>(&dialog, "txtMoney")->setText(amount);
        child<QLineEdit>(&dialog, "txtExpression")->setText(description);
        // Puts the focus on a box that no row names, so a refusal has to move it to the faulty
        // field for the test to pass.
        child<QDateEdit>(&dialog, "DTPicker1")->setFocus();

        SeenBox box;
        // Rows that are accepted get an answer object with nothing to do; both branches need the
        // same type for the conditional expression.
        const auto answer1 = message.isEmpty()
                                 ? ModalAnswer(nullptr)
                                 : answerNextMessageBox(box, QMessageBox::Ok, &dialog);
        QTest::mouseClick(child<QPushButton>(&dialog, "Kinyu"), Qt::LeftButton);

        if (message.isEmpty()) {
            QVERIFY(!box.seen);
            QCOMPARE(dialog.Tag(), u"Kinyu"_s);
            QVERIFY(!dialog.isVisible());
            // Besides the Tag, the accept must also end the dialog with Qt's own Accepted result.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            const EntryValues values = dialog.values();
            // Amount and description come back exactly as typed, such as 1,500 with its comma and
            // the single space.
            QCOMPARE(values.amountText, amount);
            QCOMPARE(values.description, description);
            // No option was chosen in this test, so the dialog accepts an entry without one and
            // reports income as false.
            QVERIFY(!values.income);
            return;
        }
        QVERIFY(box.seen);
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, u"エラー"_s);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Tag().isEmpty());
        // A refusal leaves the faulty text in place for the user to correct.
        QCOMPARE(child<QLineEdit>(&dialog, "txtMoney")->text(), amount);
        QCOMPARE(child<QLineEdit>(&dialog, "txtExpression")->text(), description);
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        // A second message is never stacked onto the first: the box was closed.
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dialog);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Enter in amount") << u"txtMoney"_s << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter in description")
            << u"txtExpression"_s << int(Qt::Key_Enter) << true;
        // Neither the date box nor an option may keep Enter for itself; it has to go on to the
        // default button.
        QTest::newRow("Enter on date") << u"DTPicker1"_s << int(Qt::Key_Return) << true;
        QTest::newRow("Enter on option") << u"In"_s << int(Qt::Key_Return) << true;
        // A focused push button takes Enter before the default button does, so here the key
        // cancels although the entry is valid.
        QTest::newRow("Enter on cancel") << u"Command2"_s << int(Qt::Key_Return) << false;
        QTest::newRow("Escape in amount") << u"txtMoney"_s << int(Qt::Key_Escape) << false;
    }
    void keys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, accepted);
        EntryDialog dialog;
        showActive(dialog);
        // Valid values let Enter succeed wherever it reaches the accept, so the outcome depends on
        // the key and the focus alone.
        child<QLineEdit>(&dialog, "txtMoney")->setText(u"100"_s);
        child<QLineEdit>(&dialog, "txtExpression")->setText(u"x"_s);
        QWidget *target = dialog.findChild<QWidget *>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!dialog.isVisible());
        // The dialog closes in every row, so visibility says nothing about how; the Tag tells
        // accept from cancel.
        QCOMPARE(dialog.Tag(), accepted ? u"Kinyu"_s : QString());
    }

    void fillShowsTheEntryAndGivesItBack_data()
    {
        QTest::addColumn<bool>("income");
        QTest::newRow("deposit") << true;
        QTest::newRow("payment") << false;
    }
    void fillShowsTheEntryAndGivesItBack()
    {
        QFETCH(bool, income);
        EntryDialog dialog;
        EntryDialogFill fill;
        fill.date = QDate(2003, 8, 15);
        fill.income = income;
        // The leading space, the comma and the final zero are there to be lost by a dialog that
        // parses and rewrites the amount. It must come back character for character.
        fill.amountText = u" 1,000.50"_s;
        fill.description = u"本"_s;
        dialog.fill(fill);
        QCOMPARE(child<QDateEdit>(&dialog, "DTPicker1")->date(), QDate(2003, 8, 15));
        QCOMPARE(child<QRadioButton>(&dialog, "In")->isChecked(), income);
        // fill() sets one of the two options in either case, so a filled dialog, unlike an empty
        // one, does not open with neither chosen.
        QCOMPARE(child<QRadioButton>(&dialog, "Out")->isChecked(), !income);
        // Called directly, as the dialog is not shown here; filling and reading back must work
        // without a visible window.
        dialog.Kinyu_Click();
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        const EntryValues values = dialog.values();
        QCOMPARE(values.date, QDate(2003, 8, 15));
        QCOMPARE(values.income, income);
        QCOMPARE(values.amountText, u" 1,000.50"_s);
        QCOMPARE(values.description, u"本"_s);
    }

    void runAcceptedThroughTheRealDialog()
    {
        // Armed before the call below, which returns when the dialog has closed. The callback
        // fills in and accepts the dialog while that call is still waiting.
        const auto answer2 = answerNextModal([](QWidget *modal) {
            QCOMPARE(modal->objectName(), u"編集"_s);
            modal->findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(QDate(2004, 2, 29));
            QTest::mouseClick(modal->findChild<QRadioButton *>(u"In"_s), Qt::LeftButton);
            QTest::keyClicks(modal->findChild<QLineEdit *>(u"txtMoney"_s), u"1200"_s);
            modal->findChild<QLineEdit *>(u"txtExpression"_s)->setText(u"おこづかい"_s);
            QTest::mouseClick(modal->findChild<QPushButton *>(u"Kinyu"_s), Qt::LeftButton);
        });
        // The second argument is empty, so there is no entry to show first. What comes back holds
        // a value after an accept.
        const auto values = runEntryDialog(nullptr, std::nullopt);
        QVERIFY(values);
        QCOMPARE(values->date, QDate(2004, 2, 29));
        QVERIFY(values->income);
        QCOMPARE(values->amountText, u"1200"_s);
        QCOMPARE(values->description, u"おこづかい"_s);
    }

    void runGivesNothingAfterARefusalAndCancel_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel button") << false;
        QTest::newRow("close box") << true;
    }
    void runGivesNothingAfterARefusalAndCancel()
    {
        QFETCH(bool, closeBox);
        SeenBox box;
        // Two answers, one inside the other: the outer one works on the dialog, and the inner one
        // closes the message box that the click on Kinyu brings up.
        const auto answer3 = answerNextModal([&box, closeBox](QWidget *modal) {
            const auto answer4 = answerNextMessageBox(box, QMessageBox::Ok, modal);
            // Nothing has been entered, so this accept is refused for the missing description, the
            // first thing checked.
            QTest::mouseClick(modal->findChild<QPushButton *>(u"Kinyu"_s), Qt::LeftButton);
            if (closeBox)
                modal->close();
            else
                QTest::mouseClick(modal->findChild<QPushButton *>(u"Command2"_s), Qt::LeftButton);
        });
        // The earlier attempt to accept must leave no trace: after the cancel the result is empty.
        QVERIFY(!runEntryDialog(nullptr, std::nullopt));
        QVERIFY(box.seen);
        QCOMPARE(box.text, u"内容を入力してください！"_s);
    }

    void runCentresTheDialogOnTheScreen()
    {
        // Another window of the program is open, as the ledger window always is.
        QWidget other;
        other.resize(200, 100);
        other.show();
        // Waits until the other window is really on the screen, so the dialog could be placed
        // relative to it if the centring went wrong.
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QRect frame;
        const auto answer5 = answerNextModal([&frame](QWidget *modal) {
            // The position is read while the dialog is open and kept in a variable of the test,
            // then the dialog is closed so that the call can return. frameGeometry() includes the
            // title bar and borders.
            frame = modal->frameGeometry();
            modal->close();
        });
        runEntryDialog(nullptr, std::nullopt);
        // The available area leaves out system panels such as a taskbar, so the centre is that of
        // the usable part of the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of play for whole-number rounding: a frame 365 wide on a screen 1920 wide
        // would start at 777.5.
        QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
    }
    // As an input method commits what the user typed.
    static void commit(QWidget *box, const QString &text)
    {
        // Sends a commit without a composition before it. sendEvent() returns after the box has
        // handled the event, so the text can be compared at once.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(box, &event);
    }

    // Typed through the IME, full-width forms become the half-width ones as
    // they arrive; the box shows, and hands on, what will be stored.
    void amountTypedInFullWidth_data()
    {
        QTest::addColumn<QStringList>("commits");
        QTest::addColumn<QString>("shown");
        // Committing character by character and all at once in the next row must lead to the same
        // text, so the conversion cannot depend on how much arrives together.
        QTest::newRow("digits and comma, one by one")
            << QStringList{u"１"_s, u"，"_s, u"５"_s, u"０"_s, u"０"_s} << u"1,500"_s;
        QTest::newRow("all at once") << QStringList{u"１，５００"_s} << u"1,500"_s;
        QTest::newRow("full-width minus") << QStringList{u"－３００"_s} << u"-300"_s;
        // This is the mathematical minus sign, a different character from the full-width
        // hyphen-minus in the row above; both become a plain hyphen.
        QTest::newRow("minus sign") << QStringList{u"−３００"_s} << u"-300"_s;
        // With the input method left in kana mode these keys give Japanese marks: ー is taken as
        // the minus, 、 as the comma and 。 as the point, so ー１、２００。５ becomes -1,200.5.
        QTest::newRow("kana mode: long-vowel mark, 、 and 。")
            << QStringList{u"ー１、２００。５"_s} << u"-1,200.5"_s;
        // The yen sign is the one character here that vanishes instead of being converted, leaving
        // 800.
        QTest::newRow("yen sign dropped") << QStringList{u"￥"_s, u"８００"_s} << u"800"_s;
        QTest::newRow("half-width as typed") << QStringList{u"1,200"_s} << u"1,200"_s;
    }
    void amountTypedInFullWidth()
    {
        QFETCH(QStringList, commits);
        QFETCH(QString, shown);
        EntryDialog dialog;
        showActive(dialog);
        auto *money = child<QLineEdit>(&dialog, "txtMoney");
        money->setFocus();
        for (const QString &text : commits)
            commit(money, text);
        QCOMPARE(money->text(), shown);
        // The cursor must stand at the end of the shown text, also where a character was dropped;
        // otherwise the next digit would land in the wrong place.
        QCOMPARE(money->cursorPosition(), shown.size());
        child<QLineEdit>(&dialog, "txtExpression")->setText(u"本"_s);
        dialog.Kinyu_Click();
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        // The half-width text is what the dialog hands on, not just what it shows.
        QCOMPARE(dialog.values().amountText, shown);
    }

    // A digit typed in the middle keeps the cursor where the user was.
    void cursorStaysWhereTyped()
    {
        EntryDialog dialog;
        showActive(dialog);
        auto *money = child<QLineEdit>(&dialog, "txtMoney");
        money->setFocus();
        commit(money, u"１５００"_s);
        // The four digits have become 1500 and the cursor goes behind the 1. The comma typed there
        // gives 1,500 with the cursor at 2, right after the comma and not at the end.
        money->setCursorPosition(1);
        commit(money, u"，"_s);
        QCOMPARE(money->text(), u"1,500"_s);
        QCOMPARE(money->cursorPosition(), 2);
        money->setCursorPosition(0);
        // A dropped character must not move the cursor: at 0 before the yen sign, it is still at 0
        // after it.
        commit(money, u"￥"_s);
        QCOMPARE(money->text(), u"1,500"_s);
        QCOMPARE(money->cursorPosition(), 0);
    }

    // What the dialog refuses it still refuses, and a text filled in by the
    // Correct command is handed back as it was.
    void amountBoxOtherwiseAsBefore()
    {
        EntryDialog dialog;
        auto *money = child<QLineEdit>(&dialog, "txtMoney");
        // These hints ask the input method to begin with digits and Latin letters but forbid
        // nothing, so kana and full-width input still arrive and have to be handled.
        QVERIFY(money->inputMethodHints() & Qt::ImhPreferNumbers);
        QVERIFY(money->inputMethodHints() & Qt::ImhPreferLatin);
        QCOMPARE(money->maxLength(), std::numeric_limits<int>::max());
        EntryDialogFill fill;
        fill.date = QDate(2003, 8, 15);
        // Full-width digits on purpose: conversion applies to what is typed, and a filled text
        // must stay as the ledger has it.
        fill.amountText = u"１２０"_s;
        fill.description = u"本"_s;
        dialog.fill(fill);
        QCOMPARE(money->text(), u"１２０"_s);
        showActive(dialog);
        money->setFocus();
        money->selectAll();
        // Replaces the selected text. The letters are full-width too, but they are not part of an
        // amount, so they stay as typed and are left for the accept to refuse.
        commit(money, u"ａｂｃ"_s);
        QCOMPARE(money->text(), u"ａｂｃ"_s);
        SeenBox box;
        const auto answer = answerNextMessageBox(box, QMessageBox::Ok, &dialog);
        dialog.Kinyu_Click();
        QVERIFY(box.seen);
        QCOMPARE(box.text, u"金額が正しく入力されていません！"_s);
        QVERIFY(dialog.Tag().isEmpty());
    }

    // The ledger the completion is drawn from: ジュース three times (120 each),
    // 自販機のジュース twice at different prices, おこづかい twice as the same
    // deposit.
    static void historyRows(LedgerTable &table)
    {
        // The table is set up before rows are added. A row holds the date, the payment, the
        // deposit and the description, with a fifth column left empty here; the two amount columns
        // are what tells a payment from a deposit.
        setUpLedgerTable(table);
        const QList<std::array<QString, 5>> rows = {
            {u"2026/01/01"_s, u"120"_s, u""_s, u"ジュース"_s, u""_s},
            {u"2026/01/02"_s, u"150"_s, u""_s, u"自販機のジュース"_s, u""_s},
            {u"2026/01/03"_s, u"120"_s, u""_s, u"ジュース"_s, u""_s},
            {u"2026/01/04"_s, u""_s, u"5,000"_s, u"おこづかい"_s, u""_s},
            {u"2026/01/05"_s, u"160"_s, u""_s, u"自販機のジュース"_s, u""_s},
            {u"2026/01/06"_s, u"120"_s, u""_s, u"ジュース"_s, u""_s},
            {u"2026/02/04"_s, u""_s, u"5,000"_s, u"おこづかい"_s, u""_s},
        };
        table.appendRows(rows);
    }

    static QStringList offered(QCompleter *completer)
    {
        // Reads the completion model, which holds the matches for the current text in the order
        // they are listed, and not the complete stock of descriptions.
        QStringList out;
        QAbstractItemModel *model = completer->completionModel();
        for (int r = 0; r < model->rowCount(); ++r)
            out.append(model->index(r, 0).data().toString());
        return out;
    }

    // Typing (committed through the IME) offers what was written before, the
    // most used first, also where the text is inside a description.
    void descriptionsOffered()
    {
        // The table, the history and the dialog are declared in the order in which they build on
        // each other, so they are destroyed in reverse and the dialog goes first.
        LedgerTable table;
        historyRows(table);
        DescriptionHistory history(table);
        EntryDialog dialog;
        dialog.setDescriptionHistory(history);
        showActive(dialog);
        auto *description = child<QLineEdit>(&dialog, "txtExpression");
        description->setFocus();
        QCompleter *completer = description->completer();
        QVERIFY(completer);
        commit(description, u"ジュ"_s);
        QTRY_VERIFY(completer->popup()->isVisible());
        // ジュース comes first with three uses against two. 自販機のジュース is found by the ジュ in its middle.
        QCOMPARE(offered(completer), (QStringList{u"ジュース"_s, u"自販機のジュース"_s}));
        // The box now reads ジュー. Both descriptions still contain it, so the list stays the same
        // while typing goes on.
        commit(description, u"ー"_s);
        QCOMPARE(offered(completer), (QStringList{u"ジュース"_s, u"自販機のジュース"_s}));
        description->clear();
        commit(description, u"お"_s);
        // おこづかい is in the ledger twice but is offered once.
        QCOMPARE(offered(completer), QStringList{u"おこづかい"_s});
    }

    // What is offered is matched as find matches: width, case, look-alike
    // marks and kana do not count; the offer is written as the ledger has it.
    void offersSeeWhatTheUserSees_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offers");
        const QStringList juice{u"ジュース"_s, u"自販機のジュース"_s};
        QTest::newRow("katakana") << u"ジュ"_s << juice;
        // In half-width form the voiced mark is a character of its own, so these three characters
        // have to match the two of ジュ.
        QTest::newRow("half-width katakana") << u"ｼﾞｭ"_s << juice;
        QTest::newRow("hiragana") << u"じゅ"_s << juice;
        QTest::newRow("hiragana for a hiragana word") << u"こづ"_s << QStringList{u"おこづかい"_s};
        QTest::newRow("katakana for a hiragana word")
            << u"オコヅ"_s << QStringList{u"おこづかい"_s};
        // Width and case are both different from the ledger's Book, and neither may get in the
        // way.
        QTest::newRow("Latin, either width and case")
            << u"ｂｏｏｋ"_s << QStringList{u"Book Off"_s};
        // The wave dash typed here and the one in the ledger are different characters that look
        // alike, U+301C and U+FF5E.
        QTest::newRow("wave dash as typed on Linux") << u"5〜6"_s << QStringList{u"5～6月分"_s};
    }
    void offersSeeWhatTheUserSees()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offers);
        LedgerTable table;
        historyRows(table);
        // As a file written on Windows reads back: ～ (U+FF5E) for the wave dash.
        table.appendRows(QList<std::array<QString, 5>>{
            {u"2026/03/01"_s, u"1,000"_s, u""_s, u"Book Off"_s, u""_s},
            {u"2026/03/02"_s, u"500"_s, u""_s, u"5～6月分"_s, u""_s}});
        // Built after the two extra rows have been added, so the history is made from a ledger
        // that already contains them.
        DescriptionHistory history(table);
        EntryDialog dialog;
        dialog.setDescriptionHistory(history);
        showActive(dialog);
        auto *box = child<QLineEdit>(&dialog, "txtExpression");
        box->setFocus();
        commit(box, typed);
        QCompleter *completer = box->completer();
        QTRY_VERIFY(completer->popup()->isVisible());
        QCOMPARE(offered(completer), offers);
        // Chosen, the offer goes into the box as the ledger holds it.
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        // The Down before it moved onto the first offer, and Return takes it.
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QTRY_VERIFY(!completer->popup()->isVisible());
        // The typed text is replaced as a whole by the ledger's spelling: ｂｏｏｋ becomes Book Off.
        QCOMPARE(box->text(), offers.constFirst());
    }

    // Choosing an offer that was always the same amount and side fills those
    // boxes while they are empty; nothing the user typed or chose is changed.
    void choosingFillsWhatIsEmpty_data()
    {
        QTest::addColumn<QString>("typed");
        // Counted from 0 in the order offered: for ジュ, 0 is ジュース and 1 is 自販機のジュース.
        QTest::addColumn<int>("offer");            // the row of the offer chosen
        QTest::addColumn<QString>("amountBefore"); // typed before choosing
        QTest::addColumn<QString>("sideBefore");   // "In", "Out" or empty
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("side");
        QTest::newRow("always 120, a payment: both filled")
            << u"ジュ"_s << 0 << QString() << QString() << u"ジュース"_s << u"120"_s << u"Out"_s;
        QTest::newRow("always the same deposit")
            << u"こづ"_s << 0 << QString() << QString() << u"おこづかい"_s << u"5,000"_s << u"In"_s;
        // Both earlier entries were payments, but at 150 and 160. As the amounts differ, the side
        // is not filled in either.
        QTest::newRow("two prices: nothing filled")
            << u"ジュ"_s << 1 << QString() << QString() << u"自販機のジュース"_s << QString()
            << QString();
        QTest::newRow("the same side chosen: the amount filled")
            << u"ジュ"_s << 0 << QString() << u"Out"_s << u"ジュース"_s << u"120"_s << u"Out"_s;
        // The history says payment and the user said 収入. The amount belongs to the payment, so it
        // is left empty as well.
        QTest::newRow("the other side chosen: nothing filled")
            << u"ジュ"_s << 0 << QString() << u"In"_s << u"ジュース"_s << QString() << u"In"_s;
        QTest::newRow("another amount typed: nothing filled")
            << u"ジュ"_s << 0 << u"130"_s << QString() << u"ジュース"_s << u"130"_s << QString();
        // The amount typed agrees with the history, so the side that goes with it may be filled
        // in.
        QTest::newRow("the same amount typed: the side filled")
            << u"ジュ"_s << 0 << u"120"_s << QString() << u"ジュース"_s << u"120"_s << u"Out"_s;
    }
    void choosingFillsWhatIsEmpty()
    {
        QFETCH(QString, typed);
        QFETCH(int, offer);
        QFETCH(QString, amountBefore);
        QFETCH(QString, sideBefore);
        QFETCH(QString, description);
        QFETCH(QString, amount);
        QFETCH(QString, side);
        LedgerTable table;
        historyRows(table);
        DescriptionHistory history(table);
        EntryDialog dialog;
        dialog.setDescriptionHistory(history);
        showActive(dialog);
        auto *money = child<QLineEdit>(&dialog, "txtMoney");
        // An empty string leaves the amount box empty, which is the case where it may be filled.
        money->setText(amountBefore);
        if (!sideBefore.isEmpty())
            child<QRadioButton>(&dialog, sideBefore.toLatin1().constData())->click();
        auto *box = child<QLineEdit>(&dialog, "txtExpression");
        box->setFocus();
        commit(box, typed);
        QCompleter *completer = box->completer();
        QTRY_VERIFY(completer->popup()->isVisible());
        // No offer is selected when the list opens, so it takes one Down more than the row number:
        // one press for row 0, two for row 1.
        for (int i = 0; i <= offer; ++i)
            QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QTRY_VERIFY(!completer->popup()->isVisible());
        // Enter chose the offer: it did not accept the dialog.
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Tag().isEmpty());
        // The text box holds the offer, while amount and side hold either what was there before or
        // what the history supplied, as the row says.
        QCOMPARE(box->text(), description);
        QCOMPARE(money->text(), amount);
        QCOMPARE(child<QRadioButton>(&dialog, "In")->isChecked(), side == u"In"_s);
        QCOMPARE(child<QRadioButton>(&dialog, "Out")->isChecked(), side == u"Out"_s);
    }

    // Enter in the description box accepts the dialog also while offers are
    // open, as long as none of them is chosen.
    void enterWithOffersOpenAccepts()
    {
        LedgerTable table;
        historyRows(table);
        DescriptionHistory history(table);
        EntryDialog dialog;
        dialog.setDescriptionHistory(history);
        showActive(dialog);
        // 130 is not the amount in the history, so it would also show if accepting had taken
        // something from an offer.
        child<QLineEdit>(&dialog, "txtMoney")->setText(u"130"_s);
        auto *box = child<QLineEdit>(&dialog, "txtExpression");
        box->setFocus();
        commit(box, u"ジュ"_s);
        QCompleter *completer = box->completer();
        QTRY_VERIFY(completer->popup()->isVisible());
        // No Down came first, so no offer is selected and the Enter belongs to the dialog,
        // although it is the list that receives it.
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        // The description stays ジュ as typed and is not completed to the first offer.
        QCOMPARE(dialog.values().description, u"ジュ"_s);
        QCOMPARE(dialog.values().amountText, u"130"_s);
    }

    // Typing a whole description without choosing an offer fills nothing.
    void typingAloneFillsNothing()
    {
        LedgerTable table;
        historyRows(table);
        DescriptionHistory history(table);
        EntryDialog dialog;
        dialog.setDescriptionHistory(history);
        showActive(dialog);
        auto *box = child<QLineEdit>(&dialog, "txtExpression");
        box->setFocus();
        // The committed text equals an offer that carries 120 and 支出. The filling depends on
        // choosing the offer, so the match alone must leave both alone.
        commit(box, u"ジュース"_s);
        QVERIFY(child<QLineEdit>(&dialog, "txtMoney")->text().isEmpty());
        QVERIFY(!child<QRadioButton>(&dialog, "Out")->isChecked());
    }
};

// Supplies main() with a QApplication and runs the class. The moc output is included after it
// because a class with Q_OBJECT defined in a .cpp needs its generated code in the same translation
// unit.
QTEST_MAIN(TestEntryDialog)
#include "tst_entry_dialog.moc"
