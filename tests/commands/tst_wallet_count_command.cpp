/*
 * Tests the command that compares the money counted in the wallet with the ledger's balance and
 * offers to post the difference as an entry. WalletWindow stands in for the dialog: it returns the
 * amount the test has set and records the balance and date it was given. Each test fills the
 * table, sets the count, queues an answer where a question is expected, and runs the command with
 * a fixed day. The messages, the rows and, in some tests, the undo stack then show what was
 * posted.
 */
#include "commands/wallet_count_command.h"

#include "commands/messages.h"
#include "ledger/posting.h"

#include "fake_window.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// A fixed day, so that entries lie before or after it whenever the tests are run.
const QDate Today(2026, 12, 31);

// The window, with the 金種表 answered as the test says.
class WalletWindow : public FakeWindow {
public:
    std::optional<qint64> runWalletCountDialog(qint64 balance, const QDate &today) override
    {
        shownBalances.append(balance);
        shownDates.append(today);
        return counted;
    }
    // Empty means the dialog was cancelled, which is also the state of a new window.
    std::optional<qint64> counted;
    QList<qint64> shownBalances;
    QList<QDate> shownDates;
};

} // namespace

class TestWalletCountCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The ledger stands at 2550. Counting 3000 gives 3000 - 2550 = 450 to deposit, and counting
    // 2000 gives 2550 - 2000 = 550 to pay out; the other amount cell stays empty.
    void offersTheDifference_data()
    {
        QTest::addColumn<qint64>("counted");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("deposit");
        QTest::newRow("more in the wallet: a deposit")
            << qint64(3000) << msg::WalletMore.arg(u"3,000"_s, u"2,550"_s, u"450"_s) << QString()
            << u"450"_s;
        QTest::newRow("less in the wallet: a payment")
            << qint64(2000) << msg::WalletLess.arg(u"2,000"_s, u"2,550"_s, u"550"_s) << u"550"_s
            << QString();
    }
    void offersTheDifference()
    {
        QFETCH(qint64, counted);
        QFETCH(QString, question);
        QFETCH(QString, payment);
        QFETCH(QString, deposit);
        WalletWindow w;
        // The cells are date, payment, deposit, detail and balance. Up to Today the balance is
        // 3000 - 450 = 2550; the entry of 2027 would make it 2450 and must be left out.
        w.setRows({{u"2026/12/01"_s, QString(), u"3000"_s, u"おこづかい"_s, u"3000"_s},
                   {u"2026/12/05"_s, u"450"_s, QString(), u"まんが"_s, u"2550"_s},
                   // Not in the wallet yet.
                   {u"2027/01/05"_s, u"100"_s, QString(), u"先の予定"_s, u"2450"_s}});
        w.counted = counted;
        w.answers.push_back(MessageAnswer::Yes);
        walletCountCommand(w, Today);
        QCOMPARE(w.shownBalances, QList<qint64>{2550});
        QCOMPARE(w.shownDates, QList<QDate>{Today});
        QCOMPARE(w.messages.size(), 1);
        QCOMPARE(w.messages.at(0).text, question);
        QCOMPARE(w.messages.at(0).buttons, MessageButtons::YesNo);
        // Dated today, after today's other entries and before later ones.
        QCOMPARE(w.table().Rows(), 5);
        // Row 3 follows the heading and the two earlier entries. Its balance equals the counted
        // amount, since the entry closes the gap exactly.
        QCOMPARE(w.table().rowCells(3),
                 (LedgerRow{u"2026/12/31"_s, payment, deposit, msg::CashDifferenceDetail,
                            QString::number(counted)}));
        QCOMPARE(w.table().TextMatrix(4, ColDetail), u"先の予定"_s);
        // Posting is a single step, so one undo removes the row again and leaves the heading and
        // three entries.
        QCOMPARE(w.undoStack().count(), 1);
        QCOMPARE(w.undoStack().undoText(), msg::ChangeCashDifference);
        w.undoStack().undo();
        QCOMPARE(w.table().Rows(), 4);
    }

    // No answer is queued, because equal amounts bring a notice and not a question. Nothing is
    // posted, so there is nothing to undo either.
    void equalSaysSo()
    {
        WalletWindow w;
        w.setRows({{u"2026/12/01"_s, QString(), u"3000"_s, u"おこづかい"_s, u"3000"_s}});
        w.counted = 3000;
        walletCountCommand(w, Today);
        QCOMPARE(w.messages.size(), 1);
        QCOMPARE(w.messages.at(0).text, msg::WalletMatches.arg(u"3,000"_s));
        QCOMPARE(w.messages.at(0).icon, MessageIcon::Information);
        QCOMPARE(w.table().Rows(), 2);
        QCOMPARE(w.undoStack().count(), 0);
    }

    void declinedOrCancelledPostsNothing()
    {
        WalletWindow w;
        w.setRows({{u"2026/12/01"_s, QString(), u"3000"_s, u"おこづかい"_s, u"3000"_s}});
        w.counted = std::nullopt;
        walletCountCommand(w, Today);
        // A cancelled dialog ends the command without a message, which lets the same window be
        // used for the declined case.
        QCOMPARE(w.messages.size(), 0);
        w.counted = 100;
        w.answers.push_back(MessageAnswer::No);
        walletCountCommand(w, Today);
        // Counts both runs: only the second, 100 counted against 3000, has a difference to ask
        // about.
        QCOMPARE(w.messages.size(), 1);
        QCOMPARE(w.table().Rows(), 2);
    }

    void aFullLedgerIsRefusedWithAMessage()
    {
        WalletWindow w;
        // Fills the ledger to its limit with deposits of 1, so a count of 0 is sure to differ from
        // the balance.
        w.table().appendRows(QList<std::array<QString, 5>>(
            MaxDataRows, {u"2004/04/01"_s, QString(), u"1"_s, u"x"_s, QString()}));
        w.counted = 0;
        w.answers.push_back(MessageAnswer::Yes);
        walletCountCommand(w, Today);
        // The question comes first and the refusal second: the full ledger is reported only after
        // the user has agreed to post.
        QCOMPARE(w.messages.size(), 2);
        QCOMPARE(w.messages.at(1).text, msg::LedgerFull);
        QCOMPARE(w.table().Rows() - 1, MaxDataRows);
    }
};

QTEST_GUILESS_MAIN(TestWalletCountCommand)
#include "tst_wallet_count_command.moc"
