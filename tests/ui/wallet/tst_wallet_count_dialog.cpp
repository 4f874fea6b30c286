/*
 * Tests the dialog that counts the cash in a wallet against the ledger balance, first alone and
 * then through the ledger window's menu. The helpers find a dialog's widgets by object name, type
 * into them and press OK. Message boxes are answered through MessageBoxSeam, which also records
 * what was shown, so an answer is set before each OK press. The last test drives the modal dialog
 * from a callback and then checks the row posted to the ledger.
 */
#include "commands/day_watch.h"
#include "commands/messages.h"
#include "ui/common/message_box.h"
#include "ui/ledger/ledger_window.h"
#include "ui/wallet/wallet_count_box.h"
#include "ui/wallet/wallet_count_dialog.h"

#include "../ledger/ledger_window_fixture.h"
#include "modal_answer.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Fixed so that expected dates do not depend on the day of the run: it appears as 12月31日 in the
// dialog and 2026/12/31 in the posted row.
const QDate Today(2026, 12, 31);

// Looks the box up by object name, such as count500 for 500, and gives null when there is none.
WalletCountBox *box(QWidget *dialog, int denomination)
{
    return dialog->findChild<WalletCountBox *>(u"count"_s + QString::number(denomination));
}

QString label(QWidget *dialog, const QString &name)
{
    return dialog->findChild<QLabel *>(name)->text();
}

// Replaces the whole content, since both ways of entering text overwrite the selection. Only the
// first character picks the way: "1.5" goes in as key presses, "１．５" as one insertion. The text
// must not be empty, because front() needs a character.
void type(WalletCountBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    auto *edit = box->findChild<QLineEdit *>();
    // What an input method commits arrives as one text.
    if (text.front().unicode() > 0x7f)
        edit->insert(text);
    else
        QTest::keyClicks(box, text);
}

// click() runs the connected slots before it returns, so callers can check the result at once.
void pressOk(QWidget *dialog)
{
    dialog->findChild<QDialogButtonBox *>(u"buttons"_s)->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class TestWalletCountDialog : public QObject, public LedgerWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and data row, even when a check failed and
    // returned early, so no set answer leaks into the next one.
    void cleanup()
    {
        MessageBoxSeam::reset();
        window.reset();
    }

    // Each row is set against a balance of 2,500: 3 × 1,000 is 500 more, and 1 × 1,000 + 2 × 100 =
    // 1,200 is 1,300 less.
    void comparesWithTheBalance_data()
    {
        QTest::addColumn<QString>("thousands");
        QTest::addColumn<QString>("hundreds");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("difference");
        QTest::newRow("equal") << u"2"_s << u"5"_s << u"2,500円"_s << u"合っています"_s;
        QTest::newRow("more") << u"3"_s << u"0"_s << u"3,000円"_s << u"財布の中が 500円 多い"_s;
        QTest::newRow("less") << u"1"_s << u"2"_s << u"1,200円"_s << u"財布の中が 1,300円 少ない"_s;
        QTest::newRow("full-width digits")
            << u"２"_s << u"５"_s << u"2,500円"_s << u"合っています"_s;
    }
    void comparesWithTheBalance()
    {
        QFETCH(QString, thousands);
        QFETCH(QString, hundreds);
        QFETCH(QString, total);
        QFETCH(QString, difference);
        WalletCountDialog dialog(2500, Today);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(box(&dialog, 1000), thousands);
        type(box(&dialog, 100), hundreds);
        QCOMPARE(label(&dialog, u"total"_s), total);
        QCOMPARE(label(&dialog, u"balance"_s), u"2,500円"_s);
        QCOMPARE(label(&dialog, u"balanceLabel"_s), u"帳簿の残高（12月31日現在）"_s);
        QCOMPARE(label(&dialog, u"difference"_s), difference);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        pressOk(&dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // A difference alone must not raise a message here; the dialog just accepts.
        QVERIFY(MessageBoxSeam::shown().isEmpty());
    }

    void decimalsAreRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a decimal") << u"1.5"_s;
        QTest::newRow("a full-width decimal") << u"１．５"_s;
        QTest::newRow("a minus") << u"-2"_s;
    }
    void decimalsAreRefused()
    {
        QFETCH(QString, typed);
        WalletCountDialog dialog(0, Today);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        WalletCountBox *fives = box(&dialog, 500);
        type(fives, typed);
        // Kept as typed, not turned into another count.
        QCOMPARE(fives->cleanText(), typed);
        // Leaving the box does not put another count in its place either.
        box(&dialog, 1)->setFocus();
        QCOMPARE(fives->cleanText(), typed);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        pressOk(&dialog);
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).text, msg::WalletBadCount.arg(u"500円玉"_s, typed));
        QVERIFY(dialog.isVisible());
        // Polls, because focus may return to the refused box only once events are processed.
        QTRY_VERIFY(fives->hasFocus());
        // Mended, it is taken.
        type(fives, u"2"_s);
        pressOk(&dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Two 500 coins; the refused text has left nothing behind in the total.
        QCOMPARE(dialog.total(), 1000);
    }

    void everyCountIsNamed()
    {
        WalletCountDialog dialog(0, Today);
        const auto boxes = dialog.findChildren<WalletCountBox *>();
        QCOMPARE(boxes.size(), 10);
        for (const WalletCountBox *b : boxes)
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
        QCOMPARE(box(&dialog, 10000)->accessibleName(), u"10,000円札の枚数"_s);
        QCOMPARE(box(&dialog, 1)->accessibleName(), u"1円玉の枚数"_s);
    }

    void theMenuItemPostsTheDifference()
    {
        showWindow({{u"2026/12/01"_s, QString(), u"3000"_s, u"おこづかい"_s, u"3000"_s},
                    {u"2026/12/05"_s, u"450"_s, QString(), u"まんが"_s, u"2550"_s}});
        window->dayWatch().setClock([] { return Today; });
        QAction *item = action(u"mnuWalletCount"_s);
        QVERIFY(item);
        QCOMPARE(item->text(), u"財布の中を数える(&W)..."_s);
        // Its key is its own in the menu.
        const auto *menu = window->findChild<QMenu *>(u"mnuData"_s);
        QVERIFY(menu->actions().contains(item));
        // Each match adds 1, so a total of 1 means the item itself and no other.
        int withW = 0;
        for (const QAction *a : menu->actions())
            withW += a->text().contains(u"(&W)"_s, Qt::CaseInsensitive);
        QCOMPARE(withW, 1);

        MessageBoxSeam::setNextAnswer(MessageAnswer::Yes);
        // Set up before trigger(), because the checks after it expect the dialog to have been
        // filled in and closed already.
        const auto answer = answerNextModal([](QWidget *modal) {
            type(box(modal, 1000), u"2"_s);
            type(box(modal, 100), u"3"_s);
            pressOk(modal);
        });
        item->trigger();
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).text,
                 msg::WalletLess.arg(u"2,300"_s, u"2,550"_s, u"250"_s));
        QCOMPARE(details(), (QStringList{u"おこづかい"_s, u"まんが"_s, u"現金過不足"_s}));
        // Row 3 follows the two given rows. The count is 2 × 1,000 + 3 × 100 = 2,300 against
        // 2,550, so a payment of 250 brings the balance down to 2,300.
        QCOMPARE(table().TextMatrix(3, ColDate), u"2026/12/31"_s);
        QCOMPARE(table().TextMatrix(3, ColPayment), u"250"_s);
        QCOMPARE(table().TextMatrix(3, ColBalance), u"2300"_s);
        QCOMPARE(window->undoStack().count(), 1);
    }
};

// Supplies main() with an application object; the moc include below is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(TestWalletCountDialog)
#include "tst_wallet_count_dialog.moc"
