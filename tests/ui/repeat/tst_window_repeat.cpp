/*
 * Checks how entries that repeat by the month or week are offered: on opening a ledger, when the
 * day changes, and through a list where single ones can be left out. ledgerWith() saves a ledger
 * holding the entries and empties the window; a test then prepares its answer, opens the file and
 * waits for the question and the posted rows. The date comes from m_today, which the window's
 * clock reads, so a test moves the day by changing it. Simple questions are answered through
 * MessageBoxSeam, real dialogs through answerNextModal().
 */
#include "commands/day_watch.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "commands/repeated_entries.h"
#include "ui/common/message_box.h"
#include "ui/ledger/ledger_window.h"
#include "ui/repeat/repeat_choice_dialog.h"

#include "../ledger/ledger_window_fixture.h"
#include "modal_answer.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Due on the 1st of each month from 20 November 2026, so first on 1 December. It has a category
// but no description, which is why its detail is expected as 【おこづかい】 alone.
RepeatedEntry allowance()
{
    RepeatedEntry e;
    e.rule = {RepeatEvery::Month, 1};
    e.income = true;
    e.amountText = u"3000"_s;
    e.category = u"おこづかい"_s;
    e.from = QDate(2026, 11, 20);
    return e;
}

// Due each Saturday (day 6) from Friday 20 November 2026: on the 21st and 28th, then 5 December,
// which is past the tests' 3 December. With no category the text stands without 【】.
RepeatedEntry magazine()
{
    RepeatedEntry e;
    e.rule = {RepeatEvery::Week, 6};
    e.amountText = u"450"_s;
    e.description = u"まんが雑誌"_s;
    e.from = QDate(2026, 11, 20);
    return e;
}

} // namespace

class TestWindowRepeat : public QObject, public LedgerWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // By 3 December one allowance and two magazines are due.
        m_today = std::make_shared<QDate>(2026, 12, 3);
        MessageBoxSeam::reset();
    }
    void cleanup()
    {
        // An answer or a recorded box left over would otherwise reach the next test, whose counts
        // of shown boxes start from 0.
        MessageBoxSeam::reset();
        window.reset();
    }

    void offeredWhenTheLedgerIsOpened()
    {
        const QString path = ledgerWith({allowance()});
        // はい: posted with its date.
        MessageBoxSeam::setNextAnswer(MessageAnswer::Yes);
        mdlEdit::openFileCommand(*window, path);
        // The QTRY_ form keeps the event loop running while it waits, since the question need not
        // have come up by the time openFileCommand() returns.
        QTRY_COMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).title, msg::RepeatTitle);
        QCOMPARE(MessageBoxSeam::shown().at(0).text,
                 u"定期の記入が1件あります：12月1日 おこづかい 3,000円。記入しますか？"_s);
        QCOMPARE(MessageBoxSeam::shown().at(0).buttons, MessageButtons::YesChooseNo);
        // Row 0 is the heading and row 1 the saved entry, so the posted one is row 2.
        QTRY_COMPARE(table().Rows(), 3);
        QCOMPARE(table().TextMatrix(2, ColDate), u"2026/12/01"_s);
        QCOMPARE(table().TextMatrix(2, ColDeposit), u"3000"_s);
        QCOMPARE(table().TextMatrix(2, ColDetail), u"【おこづかい】"_s);
        QVERIFY(window->document().hasUnsavedEntries());
    }

    void offeredWhenTheDayChanges()
    {
        *m_today = QDate(2026, 11, 30);
        const QString path = ledgerWith({allowance()});
        // Meant for the question after midnight; at opening on 30 November nothing is due yet.
        MessageBoxSeam::setNextAnswer(MessageAnswer::Yes);
        mdlEdit::openFileCommand(*window, path);
        QCOMPARE(table().Rows(), 2);
        // Gives an offer waiting in the event loop its chance to appear; without this the check
        // for no boxes could pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(MessageBoxSeam::shown().size(), 0);
        // Midnight passes with the ledger open.
        *m_today = QDate(2026, 12, 1);
        // Called directly, so the test does not wait for the watch to notice the new day by
        // itself.
        window->dayWatch().check();
        QTRY_COMPARE(MessageBoxSeam::shown().size(), 1);
        QTRY_COMPARE(table().Rows(), 3);
        QCOMPARE(table().TextMatrix(2, ColDate), u"2026/12/01"_s);
    }

    void chooseShowsAListWithCheckBoxes()
    {
        const QString path = ledgerWith({allowance(), magazine()});
        // Two windows follow each other: the question, answered here with 選ぶ, and then the list,
        // answered by the lambda below.
        MessageBoxSeam::setNextAnswer(MessageAnswer::Choose);
        QStringList listed;
        const auto answer = answerNextModal([&listed](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>(u"dueList"_s);
            for (int i = 0; i < list->count(); ++i) {
                listed.append(list->item(i)->text());
                QCOMPARE(list->item(i)->checkState(), Qt::Checked);
            }
            list->item(0)->setCheckState(Qt::Unchecked);
            modal->findChild<QDialogButtonBox *>(u"buttons"_s)
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
        mdlEdit::openFileCommand(*window, path);
        // Three were listed and the first was unticked, so two are posted: heading, saved row, 28
        // November and 1 December.
        QTRY_COMPARE(table().Rows(), 4);
        QCOMPARE(listed,
                 (QStringList{u"11月21日 まんが雑誌 450円"_s, u"11月28日 まんが雑誌 450円"_s,
                              u"12月1日 おこづかい 3,000円"_s}));
        QCOMPARE(table().TextMatrix(1, ColDetail), u"前から"_s);
        QCOMPARE(table().TextMatrix(2, ColDate), u"2026/11/28"_s);
        QCOMPARE(table().TextMatrix(3, ColDate), u"2026/12/01"_s);
        // The two rows went in as one step, so a single undo takes both back.
        QCOMPARE(window->undoStack().count(), 1);
    }

    void theQuestionOffersYesChooseNo_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter: はい") << u"Return"_s << int(MessageAnswer::Yes);
        QTest::newRow("Alt+C: 選ぶ") << u"Alt+C"_s << int(MessageAnswer::Choose);
        QTest::newRow("Alt+N: いいえ") << u"Alt+N"_s << int(MessageAnswer::No);
        QTest::newRow("Escape: いいえ") << u"Escape"_s << int(MessageAnswer::No);
    }
    void theQuestionOffersYesChooseNo()
    {
        QFETCH(QString, key);
        QFETCH(int, answer);
        QStringList buttons;
        // Here the real message box comes up, since init() has left no answer prepared in
        // MessageBoxSeam.
        const auto answering = answerNextModal([&](QWidget *modal) {
            auto *box = modal->findChild<QDialogButtonBox *>();
            QList<QAbstractButton *> shown = box->buttons();
            // In the order they stand, left to right.
            std::sort(shown.begin(), shown.end(),
                      [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
            for (QAbstractButton *b : shown)
                buttons.append(b->text());
            // Sent last because the key closes the box; the button texts have to be read before
            // that.
            QTest::keySequence(modal, QKeySequence(key));
        });
        const MessageAnswer got =
            showMessageBox(nullptr, u"定期の記入が1件あります"_s, msg::RepeatTitle,
                           MessageIcon::Question, MessageButtons::YesChooseNo);
        QCOMPARE(int(got), answer);
        QCOMPARE(buttons, (QStringList{u"はい(&Y)"_s, u"選ぶ(&C)..."_s, u"いいえ(&N)"_s}));
    }

    void theChoiceListIsNamed()
    {
        RepeatChoiceDialog dialog({u"12月1日 おこづかい 3,000円"_s});
        const auto *list = dialog.findChild<QListWidget *>(u"dueList"_s);
        QVERIFY(!list->accessibleName().isEmpty());
        // chosen() gives the positions of the ticked lines, and a new list starts with its lines
        // ticked, so one line gives {0}.
        QCOMPARE(dialog.chosen(), QList<int>{0});
    }

private:
    // A saved ledger (one row, dated before the entries) whose data holds
    // `entries`, and the window empty again with the test's clock.
    QString ledgerWith(const QList<RepeatedEntry> &entries)
    {
        showWindow({{u"2026/11/15"_s, QString(), u"100"_s, u"前から"_s, u"100"_s}});
        // The clock holds its own share of the date, so it stays valid apart from this fixture
        // while still seeing each change made through *m_today.
        auto today = m_today;
        window->dayWatch().setClock([today] { return *today; });
        // Must come before save(): the test opens the file again and expects the entries to be
        // there.
        setRepeatedEntries(window->document(), entries, QDate(2026, 11, 20));
        const QString path = m_dir->filePath(u"ledger.m&m"_s);
        const auto saved = window->document().save(path, {});
        // QCOMPARE leaves with a plain return when it fails, which would not compile in a function
        // returning QString, so it stands in a lambda of its own.
        [&] { QCOMPARE(saved.status, LedgerDocument::SaveResult::Status::Saved); }();
        // Empties the window so that the rows seen later come from opening the file. Events still
        // waiting are run here, before the test prepares its answer, so they cannot use it up.
        window->reload();
        QCoreApplication::processEvents();
        return path;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<QDate> m_today;
};

QTEST_MAIN(TestWindowRepeat)
#include "tst_window_repeat.moc"
