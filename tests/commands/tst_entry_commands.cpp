/*
 * Runs the add, delete and correct commands against a scripted window and compares the rows,
 * messages and dialog fills that come out. What the user would do is queued before the command:
 * functions in dialogScript stand for the entry dialog and get the values it was filled with,
 * while answers holds the buttons pressed in message boxes. Commands that work on existing entries
 * take them from the table's selection, so tests set that after the rows. Balances in the expected
 * rows are worked out by the commands, not typed in.
 */
#include "commands/entry_commands.h"
#include "commands/messages.h"
#include "ledger/ledger_table.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
using samples::entry;

namespace {

// Makes a dialog step that ignores what the dialog was filled with and returns the given values.
// They are captured by value because the step runs later, when the command opens the dialog.
auto accept(const EntryValues &v)
{
    return [v](const std::optional<EntryDialogFill> &) { return std::optional<EntryValues>(v); };
}

// Accepts the dialog exactly as the command filled it.
std::optional<EntryValues> acceptUnchanged(const std::optional<EntryDialogFill> &fill)
{
    // Reads the fill without checking it, so this step suits the correct command, which fills the
    // dialog, and not add, which opens it empty. A fill without a date stands for a dialog left at
    // today.
    return EntryValues{fill->date.value_or(QDate::currentDate()), fill->income, fill->amountText,
                       fill->description};
}

std::optional<EntryValues> cancel(const std::optional<EntryDialogFill> &) { return std::nullopt; }

// The balance runs 500, 200, 0. The first two entries share a date on purpose: the order among
// equal dates shows where a corrected entry is put back.
const Rows threeRows{{u"2004/04/01"_s, u""_s, u"500"_s, u"a"_s, u"500"_s},
                     {u"2004/04/01"_s, u"300"_s, u""_s, u"b"_s, u"200"_s},
                     {u"2004/04/03"_s, u"200"_s, u""_s, u"c"_s, u"0"_s}};

} // namespace

class TestEntryCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addPostsAcceptedEntry();
    void addCancelledChangesNothing();
    void addIntoFullLedgerIsRefusedBeforeTheDialog();
    void addTooLargeIsRefused();
    void tooLargeReturnsToTheDialog_data();
    void tooLargeReturnsToTheDialog();

    void emptyLedgerRefusals_data();
    void emptyLedgerRefusals();
    void headerRowRefusals_data();
    void headerRowRefusals();

    void deleteBlock_data();
    void deleteBlock();
    void deleteCancelledChangesNothing();
    void deleteEverythingThenAgain();

    void correctFillsFromCursorRow_data();
    void correctFillsFromCursorRow();
    void correctUnchangedMovesBelowSameDate();
    void correctToLaterDate();
    void correctCancelledChangesNothing();
    void correctBadDateOpensAtToday();
};

void TestEntryCommands::addPostsAcceptedEntry()
{
    FakeWindow w;
    // The entry carries no balance; the 1200 in the last column of the expected row comes from the
    // posting.
    w.dialogScript.push_back(accept(entry(u"2004/04/01"_s, true, u"1200"_s, u"お年玉"_s)));
    addCommand(w);
    QCOMPARE(w.dialogFills.size(), 1);
    QVERIFY(!w.dialogFills.at(0).has_value()); // Add opens the dialog empty
    QCOMPARE(w.rows(), (Rows{{u"2004/04/01"_s, u""_s, u"1200"_s, u"お年玉"_s, u"1200"_s}}));
    QCOMPARE(w.document().DataRowCount, 0); // taken before the posting
    QVERIFY(w.messages.isEmpty());
}

void TestEntryCommands::addCancelledChangesNothing()
{
    FakeWindow w;
    w.setRows(threeRows);
    w.dialogScript.push_back(cancel);
    addCommand(w);
    QCOMPARE(w.rows(), threeRows);
}

void TestEntryCommands::addIntoFullLedgerIsRefusedBeforeTheDialog()
{
    FakeWindow w;
    // Fills the ledger to its limit in one call. MaxDataRows leaves the header out, so Rows() is
    // expected to be one more.
    w.table().appendRows(QList<std::array<QString, 5>>(
        MaxDataRows, {u"2004/04/01"_s, u"1"_s, QString(), u"x"_s, QString()}));
    // Queued although the dialog must not open: if the command did ask, this step would be used
    // and dialogFills would not be empty.
    w.dialogScript.push_back(accept(entry(u"2004/04/01"_s, true, u"1"_s, u"y"_s)));
    addCommand(w);
    QCOMPARE(w.table().Rows(), MaxDataRows + 1);
    QCOMPARE(w.dialogFills.size(), 0);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::LedgerFull);
    QCOMPARE(w.messages.at(0).title, u"エラー"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
}

void TestEntryCommands::addTooLargeIsRefused()
{
    FakeWindow w;
    // The balance is already the largest signed 32-bit number, so a further deposit of 1 cannot be
    // held. The check is on the running balance, since the new amount is small.
    w.setRows({{u"2004/04/01"_s, u""_s, u"2147483647"_s, u"a"_s, u"2147483647"_s}});
    w.dialogScript.push_back(accept(entry(u"2004/04/02"_s, true, u"1"_s, u"b"_s)));
    addCommand(w);
    QCOMPARE(w.table().Rows(), 2);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::AmountsTooLarge);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
}

void TestEntryCommands::tooLargeReturnsToTheDialog_data()
{
    QTest::addColumn<bool>("correct");
    QTest::newRow("add") << false;
    QTest::newRow("correct") << true;
}

// The refused values stay in the open dialog with the focus on the amount;
// the user lowers the amount there, and the second accept is posted.
void TestEntryCommands::tooLargeReturnsToTheDialog()
{
    QFETCH(bool, correct);
    FakeWindow w;
    // The balances lie just under 2147483647. That leaves room for the 600 accepted later but none
    // for 3000000000, which is over the limit by itself.
    w.setRows({{u"2004/04/01"_s, u""_s, u"2147483000"_s, u"a"_s, u"2147483000"_s},
               {u"2004/04/02"_s, u"10"_s, u""_s, u"b"_s, u"2147482990"_s}});
    // Used by the correct case, where row 2 is the entry replaced; the add case does not depend on
    // it.
    w.table().setSelection(2, 0, 2, 0);
    const EntryValues typed = entry(u"2004/04/03"_s, true, u"3000000000"_s, u"お年玉"_s);
    w.dialogScript.push_back(accept(typed));
    // The second step keeps what the reopened dialog shows and changes the amount alone. It works
    // just when the refused values were filled in again, date included, as it reads the date
    // without checking.
    w.dialogScript.push_back([](const std::optional<EntryDialogFill> &shown) {
        EntryValues v{*shown->date, shown->income, u"600"_s, shown->description};
        return std::optional<EntryValues>(v);
    });
    if (correct)
        correctCommand(w);
    else
        addCommand(w);

    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::AmountsTooLarge);
    QCOMPARE(w.refusedFields, QList<EntryField>{EntryField::Amount});
    QCOMPARE(w.refillsAfterRefusal.size(), 1);
    const EntryDialogFill &shown = *w.refillsAfterRefusal.at(0);
    QCOMPARE(shown.date, std::optional<QDate>(QDate(2004, 4, 3)));
    QVERIFY(shown.income);
    QCOMPARE(shown.amountText, u"3000000000"_s);
    QCOMPARE(shown.description, u"お年玉"_s);
    // One change in the history: the posting that was taken.
    QCOMPARE(w.undoStack().count(), 1);
    // Correcting takes the payment of 10 away first, so 2147483000 + 600 = 2147483600. Adding
    // keeps it: 2147482990 + 600 = 2147483590. An amount refused earlier must leave no trace in
    // either.
    const Rows expected =
        correct ? Rows{{u"2004/04/01"_s, u""_s, u"2147483000"_s, u"a"_s, u"2147483000"_s},
                       {u"2004/04/03"_s, u""_s, u"600"_s, u"お年玉"_s, u"2147483600"_s}}
                : Rows{{u"2004/04/01"_s, u""_s, u"2147483000"_s, u"a"_s, u"2147483000"_s},
                       {u"2004/04/02"_s, u"10"_s, u""_s, u"b"_s, u"2147482990"_s},
                       {u"2004/04/03"_s, u""_s, u"600"_s, u"お年玉"_s, u"2147483590"_s}};
    QCOMPARE(w.rows(), expected);
}

void TestEntryCommands::emptyLedgerRefusals_data()
{
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<QString>("text");
    QTest::newRow("delete") << true << u"削除できる行がありません"_s;
    QTest::newRow("correct") << false << u"修正できる行がありません"_s;
}

void TestEntryCommands::emptyLedgerRefusals()
{
    QFETCH(bool, isDelete);
    QFETCH(QString, text);
    FakeWindow w;
    // An OK and a dialog step are queued so that a command that went on after the refusal would
    // show it, by a second message or a recorded dialog.
    w.answers.push_back(MessageAnswer::Ok);
    w.dialogScript.push_back(acceptUnchanged);
    isDelete ? deleteCommand(w) : correctCommand(w);
    QCOMPARE(w.messages.size(), 1); // no confirmation follows
    QCOMPARE(w.messages.at(0).text, text);
    QCOMPARE(w.messages.at(0).title, u"エラー"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
    QCOMPARE(w.messages.at(0).buttons, MessageButtons::Ok);
    QCOMPARE(w.dialogFills.size(), 0);
    QCOMPARE(w.table().Rows(), 1);
}

void TestEntryCommands::headerRowRefusals_data()
{
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowSel");
    QTest::newRow("delete, cursor on header (after Open)") << true << 0 << 0;
    // Either end of the block on row 0 is enough for a refusal, whichever way it was drawn; the
    // entries in between are not deleted on their own.
    QTest::newRow("delete, block reaching up to header") << true << 2 << 0;
    QTest::newRow("delete, block started on header") << true << 0 << 3;
    QTest::newRow("correct, cursor on header") << false << 0 << 0;
    QTest::newRow("correct, other end on header") << false << 2 << 0;
}

void TestEntryCommands::headerRowRefusals()
{
    QFETCH(bool, isDelete);
    QFETCH(int, row);
    QFETCH(int, rowSel);
    FakeWindow w;
    w.setRows(threeRows);
    w.table().setSelection(row, 0, rowSel, 4);
    // As with the empty ledger, the queued answers would let the command carry on if it did not
    // stop at the header.
    w.answers.push_back(MessageAnswer::Ok);
    w.dialogScript.push_back(acceptUnchanged);
    isDelete ? deleteCommand(w) : correctCommand(w);
    QCOMPARE(w.rows(), threeRows);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::ChooseRowFirst);
    QCOMPARE(w.messages.at(0).title, u"エラー"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
    QCOMPARE(w.dialogFills.size(), 0);
}

void TestEntryCommands::deleteBlock_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<int>("colSel");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("balances");
    // Without b the balance is worked out again: 500 after a, then 500 - 200 = 300 after c.
    QTest::newRow("one cell deletes its row")
        << 2 << 3 << 2 << 3 << QStringList{u"a"_s, u"c"_s} << QStringList{u"500"_s, u"300"_s};
    QTest::newRow("downwards 2..3")
        << 2 << 0 << 3 << 0 << QStringList{u"a"_s} << QStringList{u"500"_s};
    // The block is drawn from its lower end, and its columns do not matter: whole rows go. The
    // result is the same as for 2..3 downwards.
    QTest::newRow("upwards 3..2, other columns")
        << 3 << 4 << 2 << 1 << QStringList{u"a"_s} << QStringList{u"500"_s};
    QTest::newRow("whole table") << 1 << 0 << 3 << 4 << QStringList{} << QStringList{};
}

void TestEntryCommands::deleteBlock()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, rowSel);
    QFETCH(int, colSel);
    QFETCH(QStringList, left);
    QFETCH(QStringList, balances);
    FakeWindow w;
    w.setRows(threeRows);
    w.table().setSelection(row, col, rowSel, colSel);
    w.answers.push_back(MessageAnswer::Ok);
    deleteCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, u"削除しても良いですか？"_s);
    QCOMPARE(w.messages.at(0).title, u"確認"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Question);
    QCOMPARE(w.messages.at(0).buttons, MessageButtons::OkCancel);
    QStringList details, bals;
    // Description and balance are enough to tell which entries are left and that their balances
    // were brought up to date.
    for (const QStringList &r : w.rows()) {
        details.append(r.at(ColDetail));
        bals.append(r.at(ColBalance));
    }
    QCOMPARE(details, left);
    QCOMPARE(bals, balances);
    // The count still says 3 whatever was deleted, since it is taken before the rows go.
    QCOMPARE(w.document().DataRowCount, 3);
}

void TestEntryCommands::deleteCancelledChangesNothing()
{
    FakeWindow w;
    w.setRows(threeRows);
    w.table().setSelection(1, 0, 3, 4);
    w.answers.push_back(MessageAnswer::Cancel);
    deleteCommand(w);
    QCOMPARE(w.rows(), threeRows);
}

void TestEntryCommands::deleteEverythingThenAgain()
{
    FakeWindow w;
    w.setRows(threeRows);
    w.table().setSelection(1, 0, 3, 4);
    w.answers.push_back(MessageAnswer::Ok);
    deleteCommand(w);
    QCOMPARE(w.table().Rows(), 1);
    QCOMPARE(w.table().TextMatrix(0, 0), u"日付"_s);
    // No answer is queued for this second call. With the header alone left, it must end in the
    // message for an empty ledger and not ask for confirmation or for a row to be chosen.
    deleteCommand(w);
    QCOMPARE(w.messages.size(), 2);
    QCOMPARE(w.messages.at(1).text, u"削除できる行がありません"_s);
}

void TestEntryCommands::correctFillsFromCursorRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("income");
    QTest::addColumn<QString>("amount");
    // The amount goes to the dialog as the text in the cell: the comma here and the leading space
    // in the next row are kept.
    QTest::newRow("deposit row") << 1 << QStringList{u"2004/04/01"_s, u""_s, u"1,000"_s, u"a"_s}
                                 << true << u"1,000"_s;
    QTest::newRow("payment row") << 1 << QStringList{u"2004/04/01"_s, u" 350"_s, u""_s, u"b"_s}
                                 << false << u" 350"_s;
    // The deposit cell decides the side. If it holds a number the entry is income, even when the
    // payment is a number too, as in the last row; abc is none, so the payment of 120 is taken.
    QTest::newRow("deposit not numeric: payment")
        << 1 << QStringList{u"2004/04/01"_s, u"120"_s, u"abc"_s, u"c"_s} << false << u"120"_s;
    QTest::newRow("both numeric: deposit")
        << 1 << QStringList{u"2004/04/01"_s, u"120"_s, u"80"_s, u"d"_s} << true << u"80"_s;
}

void TestEntryCommands::correctFillsFromCursorRow()
{
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    QFETCH(bool, income);
    QFETCH(QString, amount);
    FakeWindow w;
    w.setRows({cells, {u"2004/05/01"_s, u"1"_s, u""_s, u"other"_s, u""_s}});
    // Several rows selected: only the cursor row counts.
    w.table().setSelection(row, 2, 2, 4);
    // Cancelling is enough here, because the fill is recorded when the dialog opens.
    w.dialogScript.push_back(cancel);
    correctCommand(w);
    QCOMPARE(w.dialogFills.size(), 1);
    const EntryDialogFill fill = *w.dialogFills.at(0);
    QCOMPARE(fill.date, std::optional<QDate>(QDate(2004, 4, 1)));
    QCOMPARE(fill.description, cells.at(ColDetail));
    QCOMPARE(fill.income, income);
    QCOMPARE(fill.amountText, amount);
    QVERIFY(w.messages.isEmpty());
}

void TestEntryCommands::correctUnchangedMovesBelowSameDate()
{
    FakeWindow w;
    w.setRows(threeRows);
    w.table().setSelection(1, 0, 1, 0);
    w.dialogScript.push_back(acceptUnchanged);
    correctCommand(w);
    // Correcting removes the entry and posts it anew, so even unchanged values move: a goes below
    // b, the other entry of 2004/04/01. The balances follow the new order: -300, then -300 + 500 =
    // 200, then 200 - 200 = 0.
    QCOMPARE(w.rows(), (Rows{{u"2004/04/01"_s, u"300"_s, u""_s, u"b"_s, u"-300"_s},
                             {u"2004/04/01"_s, u""_s, u"500"_s, u"a"_s, u"200"_s},
                             {u"2004/04/03"_s, u"200"_s, u""_s, u"c"_s, u"0"_s}}));
}

void TestEntryCommands::correctToLaterDate()
{
    FakeWindow w;
    w.setRows(threeRows);
    w.table().setSelection(1, 0, 1, 0);
    w.dialogScript.push_back(accept(entry(u"2004/04/05"_s, true, u"500"_s, u"a"_s)));
    correctCommand(w);
    // With the deposit now last, the balance stays below zero until it arrives: -300, -500, then
    // -500 + 500 = 0. Entries between the old and new place are recalculated as well.
    QCOMPARE(w.rows(), (Rows{{u"2004/04/01"_s, u"300"_s, u""_s, u"b"_s, u"-300"_s},
                             {u"2004/04/03"_s, u"200"_s, u""_s, u"c"_s, u"-500"_s},
                             {u"2004/04/05"_s, u""_s, u"500"_s, u"a"_s, u"0"_s}}));
}

void TestEntryCommands::correctCancelledChangesNothing()
{
    FakeWindow w;
    w.setRows(threeRows);
    w.table().setSelection(2, 0, 2, 0);
    w.dialogScript.push_back(cancel);
    correctCommand(w);
    QCOMPARE(w.rows(), threeRows);
}

void TestEntryCommands::correctBadDateOpensAtToday()
{
    FakeWindow w;
    // February has no 30th, so the cell cannot be turned into a date. The command warns and quotes
    // the text, then still opens the dialog with the other values, so that the entry can be put
    // right.
    w.setRows({{u"2004/02/30"_s, u"100"_s, u""_s, u"bad"_s, u"-100"_s}});
    w.table().setSelection(1, 0, 1, 0);
    w.dialogScript.push_back(accept(entry(u"2004/02/28"_s, false, u"100"_s, u"bad"_s)));
    correctCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.at(0).text.contains(u"2004/02/30"_s));
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
    QVERIFY(!w.dialogFills.at(0)->date.has_value()); // the dialog keeps today's date
    QCOMPARE(w.dialogFills.at(0)->description, u"bad"_s);
    // The entry is replaced and not doubled: one row remains, under the accepted date.
    QCOMPARE(w.rows(), (Rows{{u"2004/02/28"_s, u"100"_s, u""_s, u"bad"_s, u"-100"_s}}));
}

QTEST_GUILESS_MAIN(TestEntryCommands)
#include "tst_entry_commands.moc"
