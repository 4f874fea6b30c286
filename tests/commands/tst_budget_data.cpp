/*
 * Checks the budget and the saving goals from typed amount to finished sentence. Reading, JSON and
 * wording are tested on plain values, while the other tests run real commands on a FakeWindow and
 * then look at what its document holds. The answers a command will ask for are queued on the
 * window before the command runs. Each of those tests builds its own window, so no ledger carries
 * over from one to the next.
 */
#include "commands/budget_data.h"
#include "commands/budget_texts.h"
#include "commands/category_list.h"
#include "commands/entry_commands.h"
#include "commands/ledger_document.h"
#include "commands/mdl_edit.h"
#include "commands/repeated_entries.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;
using samples::entry;

namespace {

// Makes a scripted entry dialog that ignores the values it is offered and answers with v, as if
// the user had typed them and pressed OK.
auto accept(const EntryValues &v)
{
    return [v](const std::optional<EntryDialogFill> &) { return std::optional<EntryValues>(v); };
}

// Dereferences the result unchecked, so it is meant for amounts that are sure to parse.
DecimalSum yen(qint64 amount) { return *DecimalSum::fromAmountText(QString::number(amount)); }

// Takes the same steps for whichever day is given: the month's use of the budget, then its text.
// The result is empty when the month has no overall figure.
QString leftThisMonth(const LedgerDocument &document, QDate today)
{
    const MonthBudgetUse use =
        budgetUse(document.table(), ledgerBudget(document), monthOfDate(today));
    return use.whole ? budgetStatusText(*use.whole) : QString();
}

} // namespace

// The budget and the goals kept with the ledger's own data, their texts, and
// what is left after the commands change the entries.
class TestBudgetData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedAmounts_data();
    void typedAmounts();
    void budgetRoundTrip();
    void handEditedDataReadsWhatItCan();
    void keptWithTheLedgerNotInItsFile();
    void leftAfterAddUndoAndRedo();
    void categoryBudgetFollowsARename();
    void statusTexts_data();
    void statusTexts();
    void goalTexts_data();
    void goalTexts();
};

void TestBudgetData::typedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("amount"); // -1: refused
    QTest::newRow("plain") << u"3000"_s << qint64(3000);
    QTest::newRow("with separators") << u"30,000"_s << qint64(30000);
    QTest::newRow("full-width, with 円") << u"３，０００円"_s << qint64(3000);
    QTest::newRow("blanks around") << u" 1500 "_s << qint64(1500);
    // Zero must come back as 0 and not as a refusal, unlike the empty text below.
    QTest::newRow("zero is a budget") << u"0"_s << qint64(0);
    // Together with the row for 100000000 this pins the limit from both sides.
    QTest::newRow("the largest") << u"99,999,999"_s << qint64(99999999);
    QTest::newRow("empty") << u""_s << qint64(-1);
    QTest::newRow("too large") << u"100000000"_s << qint64(-1);
    QTest::newRow("negative") << u"-500"_s << qint64(-1);
    QTest::newRow("decimal") << u"1500.5"_s << qint64(-1);
    QTest::newRow("separators out of place") << u"3,00"_s << qint64(-1);
    QTest::newRow("words") << u"三千"_s << qint64(-1);
    // Unicode counts these as digits too, so a reader built on QChar::isDigit would let them
    // through.
    QTest::newRow("other digits") << u"٣٠٠٠"_s << qint64(-1);
}

void TestBudgetData::typedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(qint64, amount);
    // -1 can stand for a refusal because a typed negative amount is itself refused.
    QCOMPARE(readBudgetAmount(typed).value_or(-1), amount);
}

void TestBudgetData::budgetRoundTrip()
{
    Budget budget;
    budget.monthly = yen(3000);
    // The 0 for 本 must survive the trip and not be taken for a category without a budget.
    budget.categories = {{u"おやつ"_s, yen(1000)}, {u"本"_s, yen(0)}};
    QCOMPARE(budgetFromJson(budgetToJson(budget)), budget);
    // An empty budget turns into null, not into an object with empty fields.
    QVERIFY(budgetToJson(Budget{}).isNull());

    // One goal has a day and the other has none, so both forms make the round trip.
    QList<KeptGoal> goals{{{u"ゲーム機"_s, 30000, QDate(2027, 3, 10)}, 0},
                          {{u"自転車"_s, 20000, std::nullopt}, 20000}};
    QCOMPARE(goalsFromJson(goalsToJson(goals)), goals);
    QVERIFY(goalsToJson({}).isNull());
}

void TestBudgetData::handEditedDataReadsWhatItCan()
{
    // Only the first category is expected to survive. The others fail on a name in brackets, a
    // repeated name (the earlier 500 wins over 900), an amount that is not whole, and an item that
    // is no object.
    const QJsonObject budget{
        {u"monthly"_s, u"3000"_s}, // a text, not a number
        {u"categories"_s,
         QJsonArray{QJsonObject{{u"category"_s, u"おやつ"_s}, {u"amount"_s, 500}},
                    QJsonObject{{u"category"_s, u"【本】"_s}, {u"amount"_s, 500}},
                    QJsonObject{{u"category"_s, u"おやつ"_s}, {u"amount"_s, 900}},
                    QJsonObject{{u"category"_s, u"本"_s}, {u"amount"_s, 1.5}}, u"junk"_s}}};
    const Budget read = budgetFromJson(budget);
    QVERIFY(!read.monthly);
    QCOMPARE(read.categories.size(), 1);
    QCOMPARE(read.categories.constFirst().category, u"おやつ"_s);
    QCOMPARE(read.categories.constFirst().amount, yen(500));
    QVERIFY(budgetFromJson(QJsonValue(u"nonsense"_s)).isEmpty());

    // The first goal stays although its date does not exist. A blank name, an amount of 0 and a
    // bare number each cost the whole item.
    const QJsonArray goals{
        QJsonObject{{u"name"_s, u"ゲーム機"_s}, {u"amount"_s, 30000}, {u"due"_s, u"2027-02-30"_s}},
        QJsonObject{{u"name"_s, u" "_s}, {u"amount"_s, 100}},
        QJsonObject{{u"name"_s, u"本"_s}, {u"amount"_s, 0}}, 7};
    const QList<KeptGoal> kept = goalsFromJson(goals);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.constFirst().goal.name, u"ゲーム機"_s);
    QVERIFY(!kept.constFirst().goal.due); // no such day: no day
}

void TestBudgetData::keptWithTheLedgerNotInItsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pocket.m&m"_s);
    FakeWindow w;
    w.setRows({{u"2026/12/01"_s, u""_s, u"3000"_s, u"おこづかい"_s, u"3000"_s}});
    Budget budget;
    budget.monthly = yen(3000);
    // Set before the ledger has a file: kept until its first save.
    QVERIFY(setLedgerBudget(w.document(), budget));
    const QList<KeptGoal> goals{{{u"ゲーム機"_s, 30000, std::nullopt}, 0}};
    QVERIFY(setLedgerGoals(w.document(), goals));
    // The ledger has no file yet, so the save asks for one and takes this path as the answer.
    w.saveAnswers.push_back(path);
    mdlEdit::saveCommand(w);
    QCOMPARE(w.document().currentFile(), std::optional<QString>(path));
    // The file holds its count and its one entry, nothing else.
    QCOMPARE(samples::readAll(path).count("\r\n"), 2);

    // Another window that keeps ledger data in the same place finds them with the file.
    FakeWindow other;
    // Opening the file alone would not be enough: the line count above shows that it carries
    // neither budget nor goals.
    other.document().setDataFolder(w.document().dataFolder());
    mdlEdit::openFileCommand(other, path);
    QCOMPARE(other.rows().size(), 1);
    QCOMPARE(ledgerBudget(other.document()), budget);
    QCOMPARE(ledgerGoals(other.document()), goals);
    // A new ledger has neither.
    mdlEdit::newCommand(other);
    QVERIFY(ledgerBudget(other.document()).isEmpty());
    QVERIFY(ledgerGoals(other.document()).isEmpty());
}

void TestBudgetData::leftAfterAddUndoAndRedo()
{
    FakeWindow w;
    w.setRows({{u"2026/12/01"_s, u""_s, u"3000"_s, u"おこづかい"_s, u"3000"_s},
               {u"2026/12/05"_s, u"450"_s, u""_s, u"まんが"_s, u"2550"_s}});
    Budget budget;
    budget.monthly = yen(3000);
    QVERIFY(setLedgerBudget(w.document(), budget));
    const QDate today(2026, 12, 31);
    // 3,000 less the 450 spent leaves 2,550; the deposit of 3,000 in the same month adds nothing
    // to it.
    QCOMPARE(leftThisMonth(w.document(), today), u"今月の残り 2,550円（予算 3,000円）"_s);

    // Dated the last day of the month, it still counts in December: 450 + 2,800 = 3,250, which is
    // 250 over.
    w.dialogScript.push_back(accept(entry(u"2026/12/31"_s, false, u"2,800"_s, u"ゲーム"_s)));
    addCommand(w);
    QCOMPARE(leftThisMonth(w.document(), today), u"今月は250円の使いすぎ（予算 3,000円）"_s);
    // The next day is the next month: nothing spent yet.
    QCOMPARE(leftThisMonth(w.document(), QDate(2027, 1, 1)),
             u"今月の残り 3,000円（予算 3,000円）"_s);

    undoCommand(w);
    QCOMPARE(leftThisMonth(w.document(), today), u"今月の残り 2,550円（予算 3,000円）"_s);
    redoCommand(w);
    QCOMPARE(leftThisMonth(w.document(), today), u"今月は250円の使いすぎ（予算 3,000円）"_s);

    // Row 2 is the まんが entry of 450, as entries start at row 1. Without it 2,800 is spent and 200
    // is left.
    w.table().setSelection(2, 0, 2, 4);
    // Answers the question the delete command asks.
    w.answers.push_back(MessageAnswer::Ok);
    deleteCommand(w);
    QCOMPARE(leftThisMonth(w.document(), today), u"今月の残り 200円（予算 3,000円）"_s);
    undoCommand(w);
    QCOMPARE(leftThisMonth(w.document(), today), u"今月は250円の使いすぎ（予算 3,000円）"_s);
}

void TestBudgetData::statusTexts_data()
{
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<QString>("spent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("some left") << qint64(3000) << u"1750"_s
                               << u"今月の残り 1,250円（予算 3,000円）"_s;
    // Spending exactly the budget reads as 0 left, not as overspent.
    QTest::newRow("all of it spent")
        << qint64(3000) << u"3000"_s << u"今月の残り 0円（予算 3,000円）"_s;
    QTest::newRow("spent over") << qint64(3000) << u"3250"_s
                                << u"今月は250円の使いすぎ（予算 3,000円）"_s;
    // The difference is exact: 1,000 less 0.5 is 999.5, with no rounding to whole yen.
    QTest::newRow("decimals as written")
        << qint64(1000) << u"0.5"_s << u"今月の残り 999.5円（予算 1,000円）"_s;
}

void TestBudgetData::statusTexts()
{
    QFETCH(qint64, budget);
    QFETCH(QString, spent);
    QTEST(budgetStatusText(BudgetUse{yen(budget), *DecimalSum::fromAmountText(spent)}), "expected");
}

// The saved column is what was put by over the last 56 days, or 8 weeks, as goalTexts() passes it
// on.
void TestBudgetData::goalTexts_data()
{
    QTest::addColumn<QDate>("due");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<QString>("expected");
    const QDate none;
    // Today is 2027/01/06, the goal ゲーム機 30,000円.
    QTest::newRow("on pace")
        << none << qint64(18000) << qint64(12000)
        << u"ゲーム機まで あと12,000円。毎週1,500円ずつ貯めれば3月3日に届きます"_s;
    // At 100 a week, 30,000 takes 300 weeks, or 2,100 days. That ends in 2032, so the text has to
    // name the year.
    QTest::newRow("on pace into another year")
        << none << qint64(0) << qint64(800)
        << u"ゲーム機まで あと30,000円。毎週100円ずつ貯めれば2032年10月6日に届きます"_s;
    // With nothing saved there is no pace to divide by, so no day can be given.
    QTest::newRow("not saving")
        << none << qint64(18000) << qint64(0)
        << u"ゲーム機まで あと12,000円。このところ貯まっていないため、届く日はまだ分かりません"_s;
    // 21 days are 3 weeks, and 3,000 over 3 weeks is 1,000 a week. A day this near gets no monthly
    // figure.
    QTest::newRow("a day weeks away")
        << QDate(2027, 1, 27) << qint64(27000) << qint64(0)
        << u"ゲーム機まで あと3,000円。1月27日までに届くには毎週1,000円ずつ貯めます"_s;
    // 63 days are 9 weeks, so 9,000 needs 1,000 a week. Over an average month of about 30.44 days
    // that is a fraction above 4,348, and the row expects 4,349.
    QTest::newRow("a day months away")
        << QDate(2027, 3, 10) << qint64(21000) << qint64(0)
        << u"ゲーム機まで あと9,000円。3月10日までに届くには毎週1,000円（毎月4,349円）ずつ貯めます"_s;
    // The day lies before today with 9,000 still missing, so the text names the day and asks for
    // no weekly sum.
    QTest::newRow("a day gone") << QDate(2027, 1, 1) << qint64(21000) << qint64(0)
                                << u"ゲーム機まで あと9,000円。期限の1月1日になりました"_s;
    // A balance above the goal counts as reached, even with nothing saved lately.
    QTest::newRow("reached") << none << qint64(30500) << qint64(0)
                             << u"ゲーム機の30,000円に届いています"_s;
}

void TestBudgetData::goalTexts()
{
    QFETCH(QDate, due);
    QFETCH(qint64, balance);
    QFETCH(qint64, saved);
    const QDate today(2027, 1, 6);
    // An invalid date in the table stands for a goal without a day.
    const SavingGoal goal{u"ゲーム機"_s, 30000, due.isValid() ? std::optional(due) : std::nullopt};
    const GoalPace pace = goalPace(goal, balance, RecentSaving{saved, 56}, today);
    QTEST(goalText(goal, pace, today), "expected");
}

// Renaming a 費目 keeps its budget and its repeated entries under the new name,
// and undo and redo take them back and forth with the entries.
void TestBudgetData::categoryBudgetFollowsARename()
{
    FakeWindow w;
    w.setRows({{u"2026/12/05"_s, u"450"_s, u""_s, u"【おやつ】ガム"_s, u"-450"_s}});
    CategoryList &list = CategoryList::of(w.document());
    QVERIFY(list.add(u"おやつ"_s, CategoryKind::Payment));
    Budget budget;
    budget.categories.append({u"おやつ"_s, yen(1000)});
    QVERIFY(setLedgerBudget(w.document(), budget));
    // Reads the ledger's data anew on each call, so it shows the state after the latest command.
    const auto keptFor = [&] {
        const Budget kept = ledgerBudget(w.document());
        return kept.categories.isEmpty() ? QString() : kept.categories.first().category;
    };

    RepeatedEntry weekly;
    weekly.category = u"おやつ"_s;
    weekly.description = u"ガム"_s;
    weekly.amountText = u"100"_s;
    QVERIFY(setRepeatedEntries(w.document(), {weekly}, QDate(2026, 12, 1)));
    // value(0) gives a default entry for an empty list, so a lost entry fails the comparison
    // instead of crashing the test.
    const auto repeatedFor = [&] { return repeatedEntries(w.document()).value(0).category; };

    // The result is the number of entries rewritten, here the one for ガム.
    QCOMPARE(list.rename(u"おやつ"_s, u"おかし"_s), 1);
    QCOMPARE(repeatedFor(), u"おかし"_s);
    QCOMPARE(w.table().TextMatrix(1, ColDetail), u"【おかし】ガム"_s);
    QCOMPARE(keptFor(), u"おかし"_s);
    // A single undo has to bring back the entry's text, the budget and the repeated entry
    // together.
    undoCommand(w);
    QCOMPARE(w.table().TextMatrix(1, ColDetail), u"【おやつ】ガム"_s);
    QCOMPARE(keptFor(), u"おやつ"_s);
    QCOMPARE(repeatedFor(), u"おやつ"_s);
    redoCommand(w);
    QCOMPARE(keptFor(), u"おかし"_s);
    // A 費目 no entry uses is renamed in the list alone; its budget goes too.
    QVERIFY(list.add(u"交通"_s, CategoryKind::Payment));
    // The local budget still names おやつ, so it is read again; saving the old copy would undo the
    // rename.
    budget = ledgerBudget(w.document());
    budget.categories.append({u"交通"_s, yen(500)});
    QVERIFY(setLedgerBudget(w.document(), budget));
    // No entry was rewritten, hence 0, yet the budget must follow the new name.
    QCOMPARE(list.rename(u"交通"_s, u"電車"_s), 0);
    QCOMPARE(ledgerBudget(w.document()).categories.last().category, u"電車"_s);
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestBudgetData)
#include "tst_budget_data.moc"
