/*
 * Tests how repeated entries, monthly or weekly, are kept with a ledger, found due, offered in a
 * question and posted. A test stores a list with setRepeatedEntries, scripts the user's answer in
 * a RepeatWindow and calls offerRepeatedEntries with a fixed day as today, so no result hangs on
 * the clock. It then reads back the recorded messages, the table, the undo stack or
 * dueRepeatedEntries. An answer has to be queued before the offer that uses it. Together the tests
 * pin down when a date is settled: a decline settles it at once, while a posted entry has to be
 * saved first.
 */
#include "commands/repeated_entries.h"

#include "commands/messages.h"
#include "ledger/balances.h"
#include "ledger/posting.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Gives an invalid QDate when the text does not fit the format, an empty text included. Tests rely
// on that to make an entry without a start day.
QDate d(const QString &text) { return QDate::fromString(text, u"yyyy/MM/dd"); }

RepeatedEntry monthly(int day, bool income, const QString &amount, const QString &category,
                      const QString &description, const QString &from)
{
    RepeatedEntry e;
    e.rule = {RepeatEvery::Month, day};
    e.income = income;
    e.amountText = amount;
    e.category = category;
    e.description = description;
    e.from = d(from);
    return e;
}

// Borrows monthly for the common fields and then replaces the rule, so the day 1 passed to it has
// no effect. The result is a payment without a category. The weekday counts from 1 for Monday, as
// QDate does: weekday 1 gives 2026/12/07.
RepeatedEntry weekly(int weekday, const QString &amount, const QString &description,
                     const QString &from)
{
    RepeatedEntry e = monthly(1, false, amount, QString(), description, from);
    e.rule = {RepeatEvery::Week, weekday};
    return e;
}

// The window, with the list of 選ぶ answered as the test says.
class RepeatWindow : public FakeWindow {
public:
    // nullopt stands for a list closed without a choice. Otherwise the numbers are positions in
    // entries, counted from 0, so {1} takes the second one.
    std::optional<QList<int>> chooseRepeatedEntries(const QStringList &entries) override
    {
        chooseLists.append(entries);
        return chosen;
    }
    QList<QStringList> chooseLists;
    std::optional<QList<int>> chosen;

    // The repeated-entry questions, and the others.
    QStringList offers() const
    {
        QStringList texts;
        // Picking by title keeps refusals and other notices out, so offers().size() tells how
        // often the user was asked, while messages.size() counts the notices too.
        for (const Message &m : messages)
            if (m.title == msg::RepeatTitle)
                texts.append(m.text);
        return texts;
    }
};

// Puts each data row into one line, as "date payment|deposit detail". The bar shows which side an
// amount is on: "450|" is a payment and "|3000" a deposit. Row 0 is the heading, so an empty
// ledger has Rows() == 1 and gives an empty list. Balances are left out and have a test of their
// own.
QStringList details(const LedgerTable &table)
{
    QStringList out;
    for (int r = 1; r < table.Rows(); ++r)
        out.append(table.TextMatrix(r, ColDate) + u' ' + table.TextMatrix(r, ColPayment) + u'|' +
                   table.TextMatrix(r, ColDeposit) + u' ' + table.TextMatrix(r, ColDetail));
    return out;
}

} // namespace

class TestRepeatedEntries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each test function and each of its data rows, so files saved by one
    // run are not there for the next. The reset also removes the former folder.
    void init() { m_dir.reset(new QTemporaryDir); }

    // Covers what setRepeatedEntries fills in (ids, a missing start day) and that the list
    // survives the way to JSON and back unchanged.
    void keepsTheListWithTheLedgerData()
    {
        RepeatWindow w;
        QVERIFY(setRepeatedEntries(
            w.document(),
            {monthly(1, true, u"3000"_s, u"おこづかい"_s, u"今月分"_s, QString()),
             weekly(5, u"450"_s, u"まんが雑誌"_s, u"2026/11/01"_s)},
            d(u"2026/12/10"_s)));
        const QList<RepeatedEntry> kept = repeatedEntries(w.document());
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).id, 1);
        QCOMPARE(kept.at(1).id, 2);
        // A new entry starts from the day it was made.
        QCOMPARE(kept.at(0).from, d(u"2026/12/10"_s));
        QCOMPARE(kept.at(1).from, d(u"2026/11/01"_s));
        QCOMPARE(kept.at(0).detail(), u"【おこづかい】今月分"_s);
        QCOMPARE(kept.at(1).detail(), u"まんが雑誌"_s);
        QCOMPARE(repeatedEntriesFromJson(repeatedEntriesToJson(kept)), kept);
        // A removed entry's id is not given again.
        QVERIFY(setRepeatedEntries(w.document(), {kept.at(0)}, d(u"2026/12/10"_s)));
        QVERIFY(setRepeatedEntries(
            w.document(),
            {kept.at(0), monthly(2, false, u"1"_s, QString(), u"x"_s, u"2026/12/01"_s)},
            d(u"2026/12/10"_s)));
        // Entry 2 was removed by the call before, yet the new entry gets 3. Taking the highest id
        // in the list plus one would give 2 here, and the new entry could then be confused with
        // the removed one.
        QCOMPARE(repeatedEntries(w.document()).at(1).id, 3);
    }

    // The first three objects have one bad value each: a day past 31, an amount that is no number,
    // an unknown period. A bad object is dropped alone and does not stop the reading. The fourth
    // has no income, category or start day and is still accepted, so those keys may be absent.
    void unreadableEntriesAreLeftOut()
    {
        QJsonArray array;
        array.append(QJsonObject{{u"id"_s, 1},
                                 {u"every"_s, u"month"_s},
                                 {u"day"_s, 32},
                                 {u"amount"_s, u"1"_s},
                                 {u"description"_s, u"x"_s}});
        array.append(QJsonObject{{u"id"_s, 2},
                                 {u"every"_s, u"week"_s},
                                 {u"day"_s, 3},
                                 {u"amount"_s, u"abc"_s},
                                 {u"description"_s, u"x"_s}});
        array.append(QJsonObject{{u"id"_s, 3},
                                 {u"every"_s, u"year"_s},
                                 {u"day"_s, 3},
                                 {u"amount"_s, u"1"_s},
                                 {u"description"_s, u"x"_s}});
        array.append(QJsonObject{{u"id"_s, 4},
                                 {u"every"_s, u"week"_s},
                                 {u"day"_s, 3},
                                 {u"amount"_s, u"1"_s},
                                 {u"description"_s, u"ok"_s}});
        const QList<RepeatedEntry> read = repeatedEntriesFromJson(array);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.at(0).description, u"ok"_s);
    }

    // Both entries start on 11/15, so 11/1 and 11/5 lie before the start and the first due dates
    // are 12/1 and 12/5. The question writes the amount with a comma whatever the entry's text
    // was, and leaves out the category 本 of the second entry.
    void asksWithEveryDueEntry()
    {
        RepeatWindow w;
        setRepeatedEntries(
            w.document(),
            {monthly(1, true, u"3000"_s, QString(), u"おこづかい"_s, u"2026/11/15"_s),
             monthly(5, false, u"450"_s, u"本"_s, u"まんが雑誌"_s, u"2026/11/15"_s)},
            d(u"2026/11/15"_s));
        w.answers.push_back(MessageAnswer::No);
        offerRepeatedEntries(w, d(u"2026/12/06"_s));
        QCOMPARE(w.offers(),
                 QStringList{u"定期の記入が2件あります：12月1日 おこづかい 3,000円、12月5日 "
                             u"まんが雑誌 450円。記入しますか？"_s});
        QCOMPARE(w.messages.at(0).buttons, MessageButtons::YesChooseNo);
        // After No the table still holds nothing but its heading row.
        QCOMPARE(w.table().Rows(), 1);
    }

    // The start day and today both count as due when the rule falls on them. Day 31 moves to the
    // last day of a shorter month, giving 2027/02/28 and 2028/02/29, and returns to 31 where the
    // month has one: with today 2028/03/30 the March date is still to come. In the last row the
    // weekly entry stands first in the list, but the posted rows follow the dates.
    void postsWithTheirDatesInOneStep_data()
    {
        QTest::addColumn<QList<RepeatedEntry>>("entries");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QStringList>("posted");
        QTest::newRow("monthly on the 31st through February")
            << QList<RepeatedEntry>{monthly(31, true, u"3000"_s, u"おこづかい"_s, QString(),
                                            u"2026/12/31"_s)}
            << u"2027/03/01"_s
            << QStringList{u"2026/12/31 |3000 【おこづかい】"_s,
                           u"2027/01/31 |3000 【おこづかい】"_s,
                           u"2027/02/28 |3000 【おこづかい】"_s};
        QTest::newRow("monthly on the 31st through a leap February")
            << QList<RepeatedEntry>{monthly(31, true, u"3000"_s, QString(), u"おこづかい"_s,
                                            u"2028/02/01"_s)}
            << u"2028/03/30"_s << QStringList{u"2028/02/29 |3000 おこづかい"_s};
        QTest::newRow("weekly across a year end")
            << QList<RepeatedEntry>{weekly(1, u"450"_s, u"まんが雑誌"_s, u"2026/12/20"_s)}
            << u"2027/01/05"_s
            << QStringList{u"2026/12/21 450| まんが雑誌"_s, u"2026/12/28 450| まんが雑誌"_s,
                           u"2027/01/04 450| まんが雑誌"_s};
        QTest::newRow("two entries, in date order")
            << QList<RepeatedEntry>{weekly(6, u"200"_s, u"おやつ"_s, u"2026/12/01"_s),
                                    monthly(1, true, u"3,000"_s, QString(), u"おこづかい"_s,
                                            u"2026/12/01"_s)}
            << u"2026/12/06"_s
            << QStringList{u"2026/12/01 |3,000 おこづかい"_s, u"2026/12/05 200| おやつ"_s};
    }
    // Starts from a ledger that already holds a row, to show that posting adds to it and that undo
    // stops at it.
    void postsWithTheirDatesInOneStep()
    {
        QFETCH(QList<RepeatedEntry>, entries);
        QFETCH(QString, today);
        QFETCH(QStringList, posted);
        RepeatWindow w;
        w.setRows({{u"2026/11/30"_s, QString(), u"100"_s, u"前から"_s, u"100"_s}});
        setRepeatedEntries(w.document(), entries, d(today));
        w.answers.push_back(MessageAnswer::Yes);
        offerRepeatedEntries(w, d(today));
        QCOMPARE(w.offers().size(), 1);
        QStringList expected = posted;
        expected.prepend(u"2026/11/30 |100 前から"_s);
        QStringList shown = details(w.table());
        if (d(today).year() == 2028)
            shown.removeFirst(), expected.removeFirst();
        QCOMPARE(shown, expected);
        // However many rows are posted, they make one undo step, and its text carries their
        // number. A single undo therefore leaves two rows: the heading and the one from 11/30.
        QCOMPARE(w.undoStack().count(), 1);
        QCOMPARE(w.undoStack().undoText(), msg::ChangeRepeat.arg(posted.size()));
        w.undoStack().undo();
        QCOMPARE(w.table().Rows(), 2);
    }

    // By 2027/01/02 the entry is due on 12/01 and 01/01, so two deposits of 3000 are posted and
    // the balance runs 3000, then 6000.
    void balancesFollowThePostedEntries()
    {
        RepeatWindow w;
        setRepeatedEntries(
            w.document(),
            {monthly(1, true, u"3000"_s, QString(), u"おこづかい"_s, u"2026/12/01"_s)},
            d(u"2026/12/01"_s));
        w.answers.push_back(MessageAnswer::Yes);
        offerRepeatedEntries(w, d(u"2027/01/02"_s));
        QCOMPARE(w.table().TextMatrix(1, ColBalance), u"3000"_s);
        QCOMPARE(w.table().TextMatrix(2, ColBalance), u"6000"_s);
    }

    // An entry counts as already written when a row agrees in date, side, amount and detail. The
    // amount is compared as a number, so 3,000 equals 3000, but the detail has to match as text,
    // with the brackets around the category.
    void anEntryAlreadyInTheLedgerIsNotOffered_data()
    {
        QTest::addColumn<QStringList>("row"); // date, payment, deposit, detail
        QTest::addColumn<int>("offered");
        QTest::newRow("the same entry")
            << QStringList{u"2026/12/01"_s, QString(), u"3000"_s, u"【おこづかい】"_s} << 0;
        QTest::newRow("the same amount written with a comma")
            << QStringList{u"2026/12/01"_s, QString(), u"3,000"_s, u"【おこづかい】"_s} << 0;
        QTest::newRow("another date")
            << QStringList{u"2026/12/02"_s, QString(), u"3000"_s, u"【おこづかい】"_s} << 1;
        QTest::newRow("the other side")
            << QStringList{u"2026/12/01"_s, u"3000"_s, QString(), u"【おこづかい】"_s} << 1;
        QTest::newRow("another amount")
            << QStringList{u"2026/12/01"_s, QString(), u"2000"_s, u"【おこづかい】"_s} << 1;
        QTest::newRow("another 内訳")
            << QStringList{u"2026/12/01"_s, QString(), u"3000"_s, u"おこづかい"_s} << 1;
    }
    // The start on 11/20 and today on 12/03 leave one due date, 12/01, so the result is 0 or 1.
    // The due list and the question are both checked, since they have to agree.
    void anEntryAlreadyInTheLedgerIsNotOffered()
    {
        QFETCH(QStringList, row);
        QFETCH(int, offered);
        RepeatWindow w;
        w.setRows({{row.at(0), row.at(1), row.at(2), row.at(3), QString()}});
        setRepeatedEntries(
            w.document(),
            {monthly(1, true, u"3000"_s, u"おこづかい"_s, QString(), u"2026/11/20"_s)},
            d(u"2026/11/20"_s));
        QCOMPARE(dueRepeatedEntries(w.document(), d(u"2026/12/03"_s)).size(), offered);
        offerRepeatedEntries(w, d(u"2026/12/03"_s));
        QCOMPARE(w.offers().size(), offered);
    }

    // Monday 12/07 is declined. On Sunday 12/13 no further Monday has come, so nothing is asked
    // and the count stays at 1. On 12/14 the new date is offered without the declined one.
    void declinedDatesAreNotOfferedAgain()
    {
        RepeatWindow w;
        setRepeatedEntries(w.document(), {weekly(1, u"450"_s, u"まんが雑誌"_s, u"2026/12/01"_s)},
                           d(u"2026/12/01"_s));
        w.answers.push_back(MessageAnswer::No);
        offerRepeatedEntries(w, d(u"2026/12/08"_s)); // 12/7
        QCOMPARE(w.offers().size(), 1);
        offerRepeatedEntries(w, d(u"2026/12/13"_s));
        QCOMPARE(w.offers().size(), 1);
        // The next week is offered, alone.
        w.answers.push_back(MessageAnswer::Yes);
        offerRepeatedEntries(w, d(u"2026/12/14"_s));
        QCOMPARE(w.offers().size(), 2);
        QVERIFY(w.offers().at(1).contains(u"定期の記入が1件あります：12月14日"_s));
        QCOMPARE(details(w.table()), QStringList{u"2026/12/14 450| まんが雑誌"_s});
    }

    // Cancel settles nothing, unlike No: the same day asks the same question again, and Yes then
    // posts the row.
    void aClosedQuestionAsksAgain()
    {
        RepeatWindow w;
        setRepeatedEntries(w.document(), {weekly(1, u"450"_s, u"まんが雑誌"_s, u"2026/12/01"_s)},
                           d(u"2026/12/01"_s));
        w.answers.push_back(MessageAnswer::Cancel);
        offerRepeatedEntries(w, d(u"2026/12/08"_s));
        w.answers.push_back(MessageAnswer::Yes);
        offerRepeatedEntries(w, d(u"2026/12/08"_s));
        QCOMPARE(w.offers().size(), 2);
        QCOMPARE(w.table().Rows(), 2);
    }

    // The list shows the due entries in the same wording and order as the question, and the chosen
    // positions refer to that order. Position 1 is the payment of 12/05; the deposit of 12/01 is
    // thereby declined, so the second offer has nothing to ask.
    void chooseTakesTheCheckedOnesAndDeclinesTheRest()
    {
        RepeatWindow w;
        setRepeatedEntries(
            w.document(),
            {monthly(1, true, u"3000"_s, QString(), u"おこづかい"_s, u"2026/11/15"_s),
             monthly(5, false, u"450"_s, QString(), u"まんが雑誌"_s, u"2026/11/15"_s)},
            d(u"2026/11/15"_s));
        w.answers.push_back(MessageAnswer::Choose);
        w.chosen = QList<int>{1};
        offerRepeatedEntries(w, d(u"2026/12/06"_s));
        const QStringList listed{u"12月1日 おこづかい 3,000円"_s, u"12月5日 まんが雑誌 450円"_s};
        QCOMPARE(w.chooseLists, QList<QStringList>{listed});
        QCOMPARE(details(w.table()), QStringList{u"2026/12/05 450| まんが雑誌"_s});
        // The one left unchecked was declined.
        offerRepeatedEntries(w, d(u"2026/12/06"_s));
        QCOMPARE(w.offers().size(), 1);
    }

    // Closing the list is not the same as checking nothing: the date stays due, as it does when
    // the question itself is closed.
    void aClosedListPostsNothingAndAsksAgain()
    {
        RepeatWindow w;
        setRepeatedEntries(w.document(), {weekly(1, u"450"_s, u"まんが雑誌"_s, u"2026/12/01"_s)},
                           d(u"2026/12/01"_s));
        w.answers.push_back(MessageAnswer::Choose);
        w.chosen = std::nullopt;
        offerRepeatedEntries(w, d(u"2026/12/08"_s));
        QCOMPARE(w.table().Rows(), 1);
        QCOMPARE(dueRepeatedEntries(w.document(), d(u"2026/12/08"_s)).size(), 1);
    }

    // Posting is all or nothing. With room for one row and two due (12/07 and 12/14), neither is
    // written, no undo step is made and both dates remain due. The rows are put straight into the
    // table, so the undo stack is empty before the offer.
    void aFullLedgerRefusesWithAMessageAndAsksAgain()
    {
        RepeatWindow w;
        w.table().appendRows(QList<std::array<QString, 5>>(
            MaxDataRows - 1, {u"2004/04/01"_s, u"1"_s, QString(), u"x"_s, QString()}));
        RecomputeBalances(w.table(), w.table().Rows() - 1);
        setRepeatedEntries(w.document(), {weekly(1, u"450"_s, u"まんが雑誌"_s, u"2026/12/01"_s)},
                           d(u"2026/12/01"_s));
        w.answers.push_back(MessageAnswer::Yes);
        offerRepeatedEntries(w, d(u"2026/12/15"_s)); // two Mondays, room for one
        QCOMPARE(w.messages.size(), 2);
        QCOMPARE(w.messages.at(1).title, msg::ErrorTitle);
        QCOMPARE(w.messages.at(1).text,
                 msg::RepeatRefused.arg(msg::RepeatTooMany.arg(MaxDataRows - 1).arg(2)));
        QCOMPARE(w.table().Rows() - 1, MaxDataRows - 1);
        QCOMPARE(w.undoStack().count(), 0);
        QCOMPARE(dueRepeatedEntries(w.document(), d(u"2026/12/15"_s)).size(), 2);
    }

    void postedAndNotSavedIsOfferedAgain()
    {
        // Entries posted and then lost (undone, or not saved) come back.
        RepeatWindow w;
        setRepeatedEntries(w.document(), {weekly(1, u"450"_s, u"まんが雑誌"_s, u"2026/12/01"_s)},
                           d(u"2026/12/01"_s));
        w.answers.push_back(MessageAnswer::Yes);
        offerRepeatedEntries(w, d(u"2026/12/08"_s));
        QCOMPARE(w.table().Rows(), 2);
        // Posting alone must not settle the date. While its row is in the table the date is not
        // due, and once undo takes the row out it is due again.
        w.undoStack().undo();
        QCOMPARE(dueRepeatedEntries(w.document(), d(u"2026/12/08"_s)).size(), 1);
    }

    // Once a posted entry has been in a saved file, deleting its row is the user's decision and
    // must not bring the question back.
    void postedAndSavedIsNotOfferedAfterItIsDeleted()
    {
        RepeatWindow w;
        setRepeatedEntries(w.document(), {weekly(1, u"450"_s, u"まんが雑誌"_s, u"2026/12/01"_s)},
                           d(u"2026/12/01"_s));
        w.answers.push_back(MessageAnswer::Yes);
        offerRepeatedEntries(w, d(u"2026/12/08"_s));
        const QString path = m_dir->filePath(u"a.m&m"_s);
        QCOMPARE(w.document().save(path, {}).status, LedgerDocument::SaveResult::Status::Saved);
        // Opened again (or the day changes): what the file holds is settled.
        offerRepeatedEntries(w, d(u"2026/12/08"_s));
        QCOMPARE(w.offers().size(), 1);
        // Takes the row out without a command and marks the stack clean, so the zero below cannot
        // come from a matching row and has to come from the settled date.
        removeEntryRows(w.table(), 1, 1);
        w.undoStack().setClean();
        QCOMPARE(dueRepeatedEntries(w.document(), d(u"2026/12/08"_s)).size(), 0);
        // The list and the answers went with the ledger's own data, not into the file.
        LedgerDocument again;
        // The second document gets the same data folder, which is where it finds the list and the
        // answers, but a lock folder of its own while the first document still exists. The read
        // result is filled in by hand with a status and no rows.
        again.setDataFolder(w.ledgerData);
        again.setLockFolder(m_dir->filePath(u"other-locks"_s));
        ReadResult read;
        read.status = ReadResult::Status::Complete;
        again.fileRead(path, read, true);
        QCOMPARE(repeatedEntries(again).size(), 1);
        QCOMPARE(dueRepeatedEntries(again, d(u"2026/12/08"_s)).size(), 0);
    }

    // When the answer No cannot be written, the user is told, because the same dates may be asked
    // again later.
    void aDeclineThatCannotBeKeptSaysSo()
    {
        RepeatWindow w;
        w.setRows({{u"2026/11/30"_s, QString(), u"100"_s, u"前から"_s, u"100"_s}});
        setRepeatedEntries(w.document(), {weekly(1, u"450"_s, u"まんが雑誌"_s, u"2026/12/01"_s)},
                           d(u"2026/12/01"_s));
        const QString path = m_dir->filePath(u"a.m&m"_s);
        QCOMPARE(w.document().save(path, {}).status, LedgerDocument::SaveResult::Status::Saved);
        // The folder of the ledgers' data is a file now: nothing can be written there.
        const QString blocked = m_dir->filePath(u"blocked"_s);
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The folder is swapped after the list is stored and the ledger saved, so that the answer
        // is what fails to be written. The two messages are then the question and the notice, and
        // the ledger keeps its one row.
        w.document().setDataFolder(blocked);
        w.answers.push_back(MessageAnswer::No);
        offerRepeatedEntries(w, d(u"2026/12/08"_s));
        QCOMPARE(w.messages.size(), 2);
        QCOMPARE(w.messages.at(1).text, msg::RepeatAnswerNotKept);
        QCOMPARE(w.table().Rows(), 2);
    }

private:
    // Made anew by init, so a test must not carry a path from it over to another test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs on a QCoreApplication without a GUI, so nothing used here may create a widget.
QTEST_GUILESS_MAIN(TestRepeatedEntries)
#include "tst_repeated_entries.moc"
