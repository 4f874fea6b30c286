// The page 予算と目標 of 設定: it shows the open ledger's budget and goals,
// keeps them with the ledger on OK, nothing on キャンセル, and refuses what
// does not read with a message, the dialog staying open.
#include "commands/budget_data.h"
#include "commands/category_list.h"
#include "commands/ledger_document.h"
#include "ui/common/message_box.h"
#include "ui/desktop/application_setup.h"
#include "ui/preferences/budget_page.h"
#include "ui/preferences/preferences_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <functional>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Looks for the widget at any depth below the dialog, by class as well as by name, so a widget
// with that name but another class counts as missing. A missing one ends the whole run through
// qFatal(), which is why callers use the pointer unchecked.
template <typename T> T *child(QWidget *dialog, const QString &name)
{
    T *found = dialog->findChild<T *>(name);
    if (!found)
        qFatal("no %s", qUtf8Printable(name));
    return found;
}

void press(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    child<QDialogButtonBox>(dialog, u"buttons"_s)->button(which)->click();
}

// Dereferenced without a check, so it is only for amounts that fromAmountText() reads, like the
// plain literals in these tests.
DecimalSum yen(qint64 amount) { return *DecimalSum::fromAmountText(QString::number(amount)); }

// A cell that was never given an item has a null one, so it gets an item first, which the table
// then owns. The row must already exist: setItem() does not add rows, so a goal needs a click on
// addGoal before this.
void setCell(QTableWidget *table, int row, int column, const QString &text)
{
    if (!table->item(row, column))
        table->setItem(row, column, new QTableWidgetItem);
    table->item(row, column)->setText(text);
}

// Compares the text of column 0 and passes over rows without an item there. The tests hand the
// result straight on without looking for -1, so the name they ask for must be in the table.
int rowOf(QTableWidget *table, const QString &name)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == name)
            return r;
    return -1;
}

// What a user types on the page.
using Typing = std::function<void(QWidget *dialog)>;

} // namespace

// Lets a Typing be a column of the test data, which QTest stores by meta type. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Typing)

class TestBudgetPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    // Runs after every test and every data row, so that neither an answer left over nor a message
    // already seen reaches the next one. The count of exactly one message in
    // refusesWhatDoesNotRead() depends on it.
    void cleanup() { MessageBoxSeam::reset(); }

    void onlyWithALedger()
    {
        PreferencesDialog programOnly;
        QVERIFY(!programOnly.findChild<BudgetPage *>());
        LedgerDocument document;
        PreferencesDialog withLedger(nullptr, &document);
        auto *page = withLedger.findChild<BudgetPage *>();
        QVERIFY(page);
        auto *pages = child<QListWidget>(&withLedger, u"pageList"_s);
        // The list must name the page once. The count is checked before constFirst(), which must
        // not be called on an empty list.
        const QList<QListWidgetItem *> named = pages->findItems(u"予算と目標"_s, Qt::MatchExactly);
        QCOMPARE(named.size(), 1);
        pages->setCurrentItem(named.constFirst());
        // Ties the entry of the list to the page itself: choosing the name has to bring up this
        // very widget in the stack.
        QCOMPARE(child<QStackedWidget>(&withLedger, u"pages"_s)->currentWidget(), page);
    }

    void showsWhatTheLedgerKeeps()
    {
        LedgerDocument document;
        Budget budget;
        budget.monthly = yen(3000);
        // One 費目 the new ledger has and one it does not: 文房具 fills the row it has anyway, while 旅行
        // needs a row of its own after the payments. With n payment 費目 the table has n + 1 rows,
        // and 旅行 is at index n.
        budget.categories = {{u"文房具"_s, yen(1000)}, {u"旅行"_s, yen(5000)}};
        QVERIFY(setLedgerBudget(document, budget));
        QVERIFY(setLedgerGoals(document, {{{u"ゲーム機"_s, 30000, QDate(2027, 3, 10)}, 0}}));
        PreferencesDialog dialog(nullptr, &document);
        // Amounts and days are shown in one form, whatever they were made from: 3000 becomes
        // 3,000, and below, 10 March becomes 2027/03/10 with two digits for the month.
        QCOMPARE(child<QLineEdit>(&dialog, u"monthlyBudget"_s)->text(), u"3,000"_s);
        auto *categories = child<QTableWidget>(&dialog, u"categoryBudgets"_s);
        // Every payment 費目 of the ledger, then one only the budget names.
        const QStringList payments = CategoryList::of(document).names(CategoryKind::Payment);
        QCOMPARE(categories->rowCount(), payments.size() + 1);
        QCOMPARE(categories->item(payments.size(), 0)->text(), u"旅行"_s);
        QCOMPARE(categories->item(rowOf(categories, u"文房具"_s), 1)->text(), u"1,000"_s);
        auto *goals = child<QTableWidget>(&dialog, u"goals"_s);
        QCOMPARE(goals->rowCount(), 1);
        QCOMPARE(goals->item(0, 0)->text(), u"ゲーム機"_s);
        QCOMPARE(goals->item(0, 1)->text(), u"30,000"_s);
        QCOMPARE(goals->item(0, 2)->text(), u"2027/03/10"_s);
    }

    void keptOnOkNotOnCancel()
    {
        LedgerDocument document;
        // Both passes use the same document, キャンセル first. If that pass kept anything, the checks
        // at its end would fail, and the goal table of the second pass would not start empty.
        for (const bool ok : {false, true}) {
            PreferencesDialog dialog(nullptr, &document);
            // Full-width digits, a full-width comma and 円 must read as plain 3000, the amount
            // expected below.
            child<QLineEdit>(&dialog, u"monthlyBudget"_s)->setText(u"３，０００円"_s);
            auto *categories = child<QTableWidget>(&dialog, u"categoryBudgets"_s);
            setCell(categories, rowOf(categories, u"文房具"_s), 1, u"800"_s);
            child<QPushButton>(&dialog, u"addGoal"_s)->click();
            auto *goals = child<QTableWidget>(&dialog, u"goals"_s);
            QCOMPARE(goals->rowCount(), 1);
            setCell(goals, 0, 0, u"ゲーム機"_s);
            setCell(goals, 0, 1, u"30,000"_s);
            setCell(goals, 0, 2, u"2027/3/10"_s);
            // An empty row is no goal.
            child<QPushButton>(&dialog, u"addGoal"_s)->click();
            press(&dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            QVERIFY(!dialog.isVisible());
            if (!ok) {
                QVERIFY(ledgerBudget(document).isEmpty());
                QVERIFY(ledgerGoals(document).isEmpty());
            }
        }
        Budget expected;
        expected.monthly = yen(3000);
        // Only the 費目 given an amount is kept; the rows left blank add nothing to the budget, not
        // even a zero.
        expected.categories = {{u"文房具"_s, yen(800)}};
        QCOMPARE(ledgerBudget(document), expected);
        QCOMPARE(ledgerGoals(document),
                 (QList<KeptGoal>{{{u"ゲーム機"_s, 30000, QDate(2027, 3, 10)}, 0}}));

        // Emptied again: no budget, no goal.
        PreferencesDialog dialog(nullptr, &document);
        child<QLineEdit>(&dialog, u"monthlyBudget"_s)->clear();
        auto *categories = child<QTableWidget>(&dialog, u"categoryBudgets"_s);
        setCell(categories, rowOf(categories, u"文房具"_s), 1, QString());
        auto *goals = child<QTableWidget>(&dialog, u"goals"_s);
        // The row to remove is made the current one before removeGoal is clicked.
        goals->setCurrentCell(0, 0);
        child<QPushButton>(&dialog, u"removeGoal"_s)->click();
        press(&dialog, QDialogButtonBox::Ok);
        QVERIFY(ledgerBudget(document).isEmpty());
        QVERIFY(ledgerGoals(document).isEmpty());
        // Stricter than an empty budget: the ledger must hold no value at all under the key once
        // everything is cleared.
        QVERIFY(document.ledgerValue(BudgetKey).isUndefined());
    }

    void aReachedGoalStaysSaidUnlessItChanges()
    {
        LedgerDocument document;
        // The last number of each kept goal stands beside the goal itself and here equals its
        // amount. A goal that has just been typed in is kept with 0 there, as
        // keptOnOkNotOnCancel() expects.
        QVERIFY(setLedgerGoals(document, {{{u"ゲーム機"_s, 30000, std::nullopt}, 30000},
                                          {{u"自転車"_s, 20000, std::nullopt}, 20000}}));
        PreferencesDialog dialog(nullptr, &document);
        auto *goals = child<QTableWidget>(&dialog, u"goals"_s);
        // Only the second goal changes, from 20000 to 25000, so its number falls back to 0. The
        // first goes through the same OK untouched and must keep its 30000.
        setCell(goals, 1, 1, u"25000"_s);
        press(&dialog, QDialogButtonBox::Ok);
        QCOMPARE(ledgerGoals(document),
                 (QList<KeptGoal>{{{u"ゲーム機"_s, 30000, std::nullopt}, 30000},
                                  {{u"自転車"_s, 25000, std::nullopt}, 0}}));
    }

    void refusesWhatDoesNotRead_data()
    {
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        // Gives back the typing, to be run later by the test. The three texts are captured by copy
        // because the references are gone by then. Row 0 is the new goal, as a new ledger has
        // none.
        const auto goal = [](const QString &name, const QString &amount, const QString &due) {
            return [=](QWidget *dialog) {
                child<QPushButton>(dialog, u"addGoal"_s)->click();
                auto *goals = child<QTableWidget>(dialog, u"goals"_s);
                setCell(goals, 0, 0, name);
                setCell(goals, 0, 1, amount);
                setCell(goals, 0, 2, due);
            };
        };
        QTest::newRow("a monthly budget in words")
            << Typing([](QWidget *dialog) {
                   child<QLineEdit>(dialog, u"monthlyBudget"_s)->setText(u"三千円"_s);
               })
            << u"「三千円」は金額として読み取れません。\n0 から 99,999,999 までの円の金額（3000 や "
               u"3,000）を入力してください。空欄にすると、その予算は使いません。"_s
            << u"monthlyBudget"_s;
        QTest::newRow("a negative 費目 budget")
            << Typing([](QWidget *dialog) {
                   auto *categories = child<QTableWidget>(dialog, u"categoryBudgets"_s);
                   // A number, but below the range that starts at 0. Row 0 will do, whichever 費目
                   // it holds, as the message names the amount and not the 費目.
                   setCell(categories, 0, 1, u"-500"_s);
               })
            << u"「-500」は金額として読み取れません。\n0 から 99,999,999 までの円の金額（3000 や "
               u"3,000）を入力してください。空欄にすると、その予算は使いません。"_s
            << u"categoryBudgets"_s;
        // The amount is good and the day may be left blank, so the name alone is at fault. The
        // message counts rows from 1, so row 0 is 1行目.
        QTest::newRow("a goal without a name")
            << Typing(goal(QString(), u"30000"_s, QString()))
            << u"1行目の目標に、何のための目標か（ゲーム機 など）を入力してください。"_s
            << u"goals"_s;
        // Zero is allowed for a budget but not for a goal, whose range starts at 1.
        QTest::newRow("a goal of nothing")
            << Typing(goal(u"ゲーム機"_s, u"0"_s, QString()))
            << u"目標「ゲーム機」の金額「0」は読み取れません。\n1 から 99,999,999 "
               u"までの円の金額を入力してください。"_s
            << u"goals"_s;
        // Has the form of a date, but February 2027 ends on the 28th; it must be refused, not
        // carried over into March.
        QTest::newRow("a day the calendar does not have")
            << Typing(goal(u"ゲーム機"_s, u"30000"_s, u"2027/2/30"_s))
            << u"目標「ゲーム機」の期限「2027/2/30」は日付として読み取れません。\n2027/3/10 "
               u"のように入力するか、期限がなければ空欄にしてください。"_s
            << u"goals"_s;
    }

    void refusesWhatDoesNotRead()
    {
        QFETCH(Typing, typing);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        LedgerDocument document;
        PreferencesDialog dialog(nullptr, &document);
        // Shown here, unlike in the other tests, because isVisible() is to prove below that the
        // dialog stayed open.
        dialog.show();
        // Typed on the page while another page is shown: OK brings it up.
        typing(&dialog);
        // Row 0 has to be a page other than 予算と目標, or the check of the current page would hold
        // without OK doing anything.
        child<QListWidget>(&dialog, u"pageList"_s)->setCurrentRow(0);
        // Set before the press, since the message comes up while OK is being handled.
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        press(&dialog, QDialogButtonBox::Ok);
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).title, u"エラー"_s);
        QCOMPARE(MessageBoxSeam::shown().at(0).text, message);
        QVERIFY(dialog.isVisible());
        QCOMPARE(child<QStackedWidget>(&dialog, u"pages"_s)->currentWidget(),
                 dialog.findChild<BudgetPage *>());
        // On the box, or in the cell being edited in it.
        QWidget *focused = dialog.focusWidget();
        QWidget *box = child<QWidget>(&dialog, focus);
        QVERIFY(focused && (focused == box || box->isAncestorOf(focused)));
        QVERIFY(ledgerBudget(document).isEmpty());
        QVERIFY(ledgerGoals(document).isEmpty());
    }
};

QTEST_MAIN(TestBudgetPage)
#include "tst_budget_page.moc"
