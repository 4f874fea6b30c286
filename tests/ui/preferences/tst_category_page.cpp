// The page 費目 of 設定: the ledger's 費目 with side, colour and entries;
// add, rename, remove, order, side and colour, nothing done before OK and
// nothing at all on キャンセル; a rename or a removal rewrites the entries as
// one step of the history each.
#include "commands/category_list.h"
#include "commands/ledger_document.h"
#include "ledger/categories.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/preferences/category_page.h"
#include "ui/preferences/preferences_dialog.h"

#include "ledger_samples.h"
#include "modal_answer.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

#include <deque>
#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

using Answer = std::function<void(QWidget *)>;

// Answers the modal windows that open, one after another, in the order given.
class ModalScript {
public:
    // A modal window keeps click() from returning until it is closed, so the answers have to come
    // from inside its event loop. The timer is started beforehand and ticks there every 10 ms,
    // looking for a window to answer.
    explicit ModalScript(std::deque<Answer> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // Waits while no modal window is visible, and also while the window is the one
            // answered last: it may still be up at the next tick, and would otherwise use up the
            // answer meant for the window after it.
            if (!modal || !modal->isVisible() || modal == m_last || m_answers.empty())
                return;
            m_last = modal;
            const Answer answer = m_answers.front();
            // Taken off the list before it runs, so a tick that comes while it is at work finds
            // only the answers after it.
            m_answers.pop_front();
            answer(modal);
        });
        m_timer.start();
    }
    // True once every answer has been used. An answer left over means that a window the test
    // expected did not open.
    bool done() const { return m_answers.empty(); }

private:
    std::deque<Answer> m_answers;
    QTimer m_timer;
    // Becomes null when the window is destroyed, so a new window that happens to get the same
    // address is not taken for one already answered.
    QPointer<QWidget> m_last;
};

Answer typeName(const QString &text)
{
    // The text is copied into the answer, which runs only when the window is up. setTextValue()
    // replaces whatever the field holds, so a rename need not clear the old name first.
    return [text](QWidget *modal) {
        auto *ask = qobject_cast<QInputDialog *>(modal);
        QVERIFY2(ask, modal->metaObject()->className());
        ask->setTextValue(text);
        ask->accept();
    };
}
Answer cancel()
{
    // Closing a dialog rejects it, so this is the same as leaving the question with キャンセル.
    return [](QWidget *modal) { modal->close(); };
}
// A message box: its text kept, closed with OK.
Answer seeMessage(QString *text)
{
    // Only the pointer is captured, so the string must live until the click that opens the message
    // has returned.
    return [text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        *text = box->text();
        box->accept();
    };
}

// The counts in the tests come from these rows: two entries of 食べもの・おやつ, and one of ガチャ, a payment
// that is not among the default 費目 and is in the list all the same. The amount of a payment is in
// the second column, that of a deposit in the third.
const QList<QStringList> Rows = {
    {u"2026/12/01"_s, u""_s, u"3000"_s, u"【おこづかい】12月"_s, u""_s},
    {u"2026/12/02"_s, u"120"_s, u""_s, u"【食べもの・おやつ】ジュース"_s, u""_s},
    {u"2026/12/03"_s, u"500"_s, u""_s, u"【ガチャ】カプセル"_s, u""_s},
    {u"2026/12/04"_s, u"150"_s, u""_s, u"【食べもの・おやつ】パン"_s, u""_s},
};

} // namespace

class TestCategoryPage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LedgerDocument> m_document;
    // Declared after the document, so it is destroyed before it; the dialog is given a plain
    // pointer to the document.
    std::unique_ptr<PreferencesDialog> m_dialog;

    // What the ledger holds now, against which shown() gives what the page displays. Before OK the
    // two differ, and the tests rely on that.
    CategoryList &list() { return CategoryList::of(*m_document); }
    QStringList details() { return samples::details(m_document->table()); }
    QTreeWidget *view() { return m_dialog->findChild<QTreeWidget *>(u"categoryList"_s); }
    QPushButton *button(const char *name)
    {
        auto *b = m_dialog->findChild<QPushButton *>(QString::fromLatin1(name));
        if (!b)
            qFatal("no button %s", name);
        return b;
    }
    QStringList shown()
    {
        QStringList out;
        for (int i = 0; i < view()->topLevelItemCount(); ++i)
            out.append(view()->topLevelItem(i)->text(0));
        return out;
    }
    // The buttons of the page work on the current item, so this comes before each click that
    // renames, removes, moves or recolours. The name must be in the view exactly once, as it is
    // displayed at that moment: after a rename, that is the new name.
    void choose(const QString &name)
    {
        const auto found = view()->findItems(name, Qt::MatchExactly, 0);
        QCOMPARE(found.size(), 1);
        view()->setCurrentItem(found.first());
    }
    // Makes a new dialog on the document of the test, turns to the page 費目 and waits until the
    // window is really on screen, so that the clicks and the modal windows they open have a shown
    // parent.
    void openPage()
    {
        m_dialog = std::make_unique<PreferencesDialog>(nullptr, m_document.get());
        auto *pages = m_dialog->findChild<QListWidget *>(u"pageList"_s);
        const auto found = pages->findItems(u"費目"_s, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        pages->setCurrentItem(found.first());
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void press(QDialogButtonBox::StandardButton which)
    {
        m_dialog->findChild<QDialogButtonBox *>(u"buttons"_s)->button(which)->click();
    }
    // The script must exist before the click, which does not return while a modal window is open.
    // Afterwards all the answers must be used up. Without answers the script does nothing, for
    // buttons that ask no question.
    void click(const char *name, std::deque<Answer> answers = {})
    {
        ModalScript script(std::move(answers));
        button(name)->click();
        QVERIFY(script.done());
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void init()
    {
        m_document = std::make_unique<LedgerDocument>();
        setUpLedgerTable(m_document->table());
        samples::appendRows(m_document->table(), Rows);
        // Marked clean once the rows are in, so that isClean() tells later whether the dialog
        // changed anything.
        m_document->undoStack().setClean();
    }
    void cleanup()
    {
        // The dialog goes first, as it works on the document it was given.
        m_dialog.reset();
        m_document.reset();
    }

    void showsTheLedgersList()
    {
        openPage();
        QCOMPARE(shown(), list().names());
        const QTreeWidgetItem *row =
            view()->findItems(u"食べもの・おやつ"_s, Qt::MatchExactly).first();
        QCOMPARE(row->text(1), u"支出"_s);
        QCOMPARE(row->text(2), u"2件"_s);
        // The accessible text of the name column carries all three columns, joined by blanks, so
        // that one item reads out the whole row.
        QCOMPARE(row->data(0, Qt::AccessibleTextRole).toString(), u"食べもの・おやつ 支出 2件"_s);
        QCOMPARE(view()->findItems(u"おこづかい"_s, Qt::MatchExactly).first()->text(1), u"収入"_s);
        QVERIFY(!view()->topLevelItem(0)->icon(0).isNull());
        // Without a ledger, the dialog has no such page.
        PreferencesDialog plain;
        auto *pages = plain.findChild<QListWidget *>(u"pageList"_s);
        for (int i = 0; i < pages->count(); ++i)
            QVERIFY(pages->item(i)->text() != u"費目"_s);
    }

    void addedAtTheEndOfItsSide()
    {
        openPage();
        click("addPayment", {typeName(u"駄菓子"_s)});
        click("addDeposit", {typeName(u"ポイント"_s)});
        // Still the list from before both additions, as OK has not been pressed. ガチャ follows the
        // default payments, because an entry pays for it, and the deposits come after all the
        // payments.
        QCOMPARE(list().names(), defaultPaymentCategories()
                                     << u"ガチャ"_s << u"おこづかい"_s << u"お手伝い"_s
                                     << u"お年玉・お祝い"_s << u"その他の収入"_s);
        press(QDialogButtonBox::Ok);
        // Each new 費目 goes to the end of its own side: 駄菓子 after ガチャ, not after the deposits, and
        // ポイント after the last deposit.
        QCOMPARE(list().names(CategoryKind::Payment), defaultPaymentCategories()
                                                          << u"ガチャ"_s << u"駄菓子"_s);
        QCOMPARE(list().names(CategoryKind::Deposit), defaultDepositCategories() << u"ポイント"_s);
        QCOMPARE(m_document->undoStack().count(), 0); // no entry changed
    }

    // Each row is refused for a reason of its own: a blank inside the name, a name in the list
    // already, the word for entries without a 費目, a character the file cannot hold, and nothing
    // typed.
    void aNameThatCannotBeOneIsAskedAgain_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("a blank") << u"お やつ"_s << u"「お やつ」は費目の名前にできません。"_s;
        QTest::newRow("there already") << u"文房具"_s << u"費目「文房具」はもうあります。"_s;
        QTest::newRow("未分類") << u"未分類"_s << u"「未分類」は費目の名前にできません。"_s;
        QTest::newRow("not in CP932") << u"🍩"_s << u"ファイルに保存できない文字です"_s;
        QTest::newRow("empty") << QString() << u"費目の名前を入力してください。"_s;
    }
    void aNameThatCannotBeOneIsAskedAgain()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        openPage();
        const QStringList before = shown();
        QString seen;
        QString asked;
        // Three windows from one click: the question, the message refusing the name, and the
        // question again, which is closed to get out of the loop. If the page did not ask again,
        // the third answer would be left over and click() would fail.
        click("addPayment", {typeName(typed), seeMessage(&seen), [&asked](QWidget *modal) {
                                 // Asked again with what was typed.
                                 asked = static_cast<QInputDialog *>(modal)->textValue();
                                 modal->close();
                             }});
        // Looks for the message as a part of the text, so that the box may say more than this.
        QVERIFY2(seen.contains(message), qPrintable(seen));
        QCOMPARE(asked, typed.trimmed());
        QCOMPARE(shown(), before);
    }

    void renameRewritesTheEntriesOnOk()
    {
        openPage();
        choose(u"食べもの・おやつ"_s);
        click("renameCategory", {typeName(u"おやつ"_s)});
        QCOMPARE(shown().at(0), u"おやつ"_s);
        // Nothing before OK.
        QCOMPARE(details().at(1), u"【食べもの・おやつ】ジュース"_s);
        press(QDialogButtonBox::Ok);
        // Both entries of the 費目 get the new name in the brackets, with the text after them
        // untouched; the other two rows stay as they were.
        QCOMPARE(details(), (QStringList{u"【おこづかい】12月"_s, u"【おやつ】ジュース"_s,
                                         u"【ガチャ】カプセル"_s, u"【おやつ】パン"_s}));
        QCOMPARE(list().names().at(0), u"おやつ"_s);
        // The two entries make one step, which tells their number in its text, so a single undo
        // takes back the whole rename.
        QCOMPARE(m_document->undoStack().count(), 1);
        QCOMPARE(m_document->undoStack().undoText(), u"費目の名前の変更 (2行)"_s);
        QVERIFY(!m_document->undoStack().isClean());
        m_document->undoStack().undo();
        QCOMPARE(samples::details(m_document->table()).at(3), u"【食べもの・おやつ】パン"_s);
        // The undo also brings the old name back to the list, not only to the entries; otherwise
        // they would name a 費目 the list does not have.
        QCOMPARE(list().names().at(0), u"食べもの・おやつ"_s);
        m_document->undoStack().redo();
        QCOMPARE(samples::details(m_document->table()).at(3), u"【おやつ】パン"_s);
    }

    void removeMakesTheEntriesUncategorised()
    {
        openPage();
        choose(u"ガチャ"_s);
        click("removeCategory");
        QVERIFY(!shown().contains(u"ガチャ"_s));
        press(QDialogButtonBox::Ok);
        // The brackets go along with the name: 【ガチャ】カプセル becomes カプセル, which is an entry without a
        // 費目.
        QCOMPARE(details().at(2), u"カプセル"_s);
        QVERIFY(!list().contains(u"ガチャ"));
        QCOMPARE(m_document->undoStack().count(), 1);
        QCOMPARE(m_document->undoStack().undoText(), u"費目の削除 (1行)"_s);
        m_document->undoStack().undo();
        QCOMPARE(details().at(2), u"【ガチャ】カプセル"_s);
        // The same undo that restores the entry puts the removed 費目 back in the list.
        QVERIFY(list().contains(u"ガチャ"));
    }

    // Names swapped through a third one are replayed as they were made.
    void changesReplayInTheOrderMade()
    {
        openPage();
        choose(u"食べもの・おやつ"_s);
        // Goes by way of 仮 because a name already in the list is refused. The steps are 食べもの・おやつ
        // to 仮, ガチャ to 食べもの・おやつ, then 仮 to ガチャ. With the second done first, all three entries
        // would share one name and could no longer be told apart.
        click("renameCategory", {typeName(u"仮"_s)});
        choose(u"ガチャ"_s);
        click("renameCategory", {typeName(u"食べもの・おやつ"_s)});
        choose(u"仮"_s);
        click("renameCategory", {typeName(u"ガチャ"_s)});
        press(QDialogButtonBox::Ok);
        QCOMPARE(details(), (QStringList{u"【おこづかい】12月"_s, u"【ガチャ】ジュース"_s,
                                         u"【食べもの・おやつ】カプセル"_s, u"【ガチャ】パン"_s}));
        // One step for each rename made, not one for the net result, and undoing all three leads
        // back to the first names.
        QCOMPARE(m_document->undoStack().count(), 3);
        while (m_document->undoStack().canUndo())
            m_document->undoStack().undo();
        QCOMPARE(details(), (QStringList{u"【おこづかい】12月"_s, u"【食べもの・おやつ】ジュース"_s,
                                         u"【ガチャ】カプセル"_s, u"【食べもの・おやつ】パン"_s}));
    }

    void orderSideAndColour()
    {
        openPage();
        choose(u"文房具"_s);
        click("moveUp");
        QCOMPARE(shown().mid(0, 2), (QStringList{u"文房具"_s, u"食べもの・おやつ"_s}));
        // A 費目 moves only within its side, so the button is off at either end: here for the first
        // payment, and below for ガチャ, which has deposits after it but no payment.
        QVERIFY(!button("moveUp")->isEnabled()); // first of its side
        choose(u"ガチャ"_s);
        QVERIFY(!button("moveDown")->isEnabled()); // last of the payments
        click("switchKind");
        // The 費目 stays the current item after it has gone over to the other side.
        QCOMPARE(view()->currentItem()->text(1), u"収入"_s);
        choose(u"おこづかい"_s);
        click("chooseColour", {[](QWidget *modal) {
                  auto *dialog = qobject_cast<QColorDialog *>(modal);
                  QVERIFY(dialog);
                  QCOMPARE(dialog->windowTitle(), u"費目「おこづかい」の色"_s);
                  dialog->setCurrentColor(QColor(0x33, 0x66, 0x99));
                  dialog->accept();
              }});
        press(QDialogButtonBox::Ok);
        QCOMPARE(list().names().mid(0, 2), (QStringList{u"文房具"_s, u"食べもの・おやつ"_s}));
        QCOMPARE(list().kind(u"ガチャ"), std::optional(CategoryKind::Deposit));
        QCOMPARE(list().color(u"おこづかい"), QColor(0x33, 0x66, 0x99));
        // Order, side and colour belong to the list and not to the entries, so nothing is added to
        // the history.
        QCOMPARE(m_document->undoStack().count(), 0);
    }

    void cancelChangesNothing()
    {
        const QStringList names = list().names();
        // The value as the ledger stores it, compared at the end beside the names: the names alone
        // would not show that キャンセル had written the same list down.
        const QJsonValue kept = m_document->ledgerValue(CategoryListKey);
        openPage();
        choose(u"ガチャ"_s);
        click("removeCategory");
        choose(u"食べもの・おやつ"_s);
        click("renameCategory", {typeName(u"おやつ"_s)});
        click("addPayment", {typeName(u"駄菓子"_s)});
        // A cancelled question changes nothing either.
        click("addDeposit", {cancel()});
        press(QDialogButtonBox::Cancel);
        QCOMPARE(list().names(), names);
        QCOMPARE(details().at(1), u"【食べもの・おやつ】ジュース"_s);
        QCOMPARE(details().at(2), u"【ガチャ】カプセル"_s);
        QCOMPARE(m_document->ledgerValue(CategoryListKey), kept);
        QCOMPARE(m_document->undoStack().count(), 0);
        QVERIFY(m_document->undoStack().isClean());
    }

    // OK without a change leaves the list to follow the defaults.
    void okWithoutAChangeKeepsNothing()
    {
        openPage();
        press(QDialogButtonBox::Ok);
        // Nothing is written for the list, not even a copy of what was shown; a list once kept
        // would no longer follow the defaults.
        QVERIFY(!list().isKept());
        QCOMPARE(m_document->undoStack().count(), 0);
    }
};

QTEST_MAIN(TestCategoryPage)
#include "tst_category_page.moc"
