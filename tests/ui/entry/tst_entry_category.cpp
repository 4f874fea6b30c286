// The entry dialog's 費目 box: 未分類 first and the ledger's 費目 after it,
// the 費目 written in front of the description as 【name】, an entry's 費目
// shown apart from its description, a new name checked, the usual 費目 of a
// description chosen from the offers, and what a screen reader hears.
#include "commands/category_list.h"
#include "commands/description_history.h"
#include "commands/ledger_document.h"
#include "ledger/categories.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/entry/entry_dialog.h"

#include "modal_answer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// The texts of all rows in their order, so that one comparison covers both content and sequence.
QStringList rowsOf(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// Enters text as an input method does, at the cursor or over a selection. The line edit treats
// this as typing and brings up its completer, which setText() would not do.
void commit(QWidget *box, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

} // namespace

class TestEntryCategory : public QObject {
    Q_OBJECT

private:
    // Finds a child by object name and ends the program when there is none, so callers use the
    // result unchecked. QVERIFY cannot serve here, because it leaves the function with a plain
    // return and this one returns a pointer.
    template <typename T> static T *child(QWidget *dialog, const char *name)
    {
        T *w = dialog->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    // Focus and completer popups depend on an active window, so the tests that type or check the
    // focus go through here first.
    static void showActive(EntryDialog &dialog)
    {
        dialog.show();
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    // A ledger with a few entries and its 費目 list.
    struct Ledger {
        LedgerDocument document;
        Ledger()
        {
            setUpLedgerTable(document.table());
            // ジュース appears twice under different 費目, and the later row, 食べもの・おやつ, is the one its
            // description should bring back. ペン has no bracket and so no 費目. Several tests rely on
            // these rows and their order.
            document.table().appendRows(QList<std::array<QString, 5>>{
                {u"2026/01/01"_s, u"120"_s, u""_s, u"【おやつ】ジュース"_s, u""_s},
                {u"2026/01/02"_s, u"120"_s, u""_s, u"【食べもの・おやつ】ジュース"_s, u""_s},
                {u"2026/01/03"_s, u"300"_s, u""_s, u"【ガチャ】カプセル"_s, u""_s},
                {u"2026/01/04"_s, u""_s, u"5,000"_s, u"【おこづかい】1月"_s, u""_s},
                {u"2026/01/05"_s, u"80"_s, u""_s, u"ペン"_s, u""_s},
            });
        }
        // The list belongs to the document, so a Ledger is declared before the dialog that uses
        // it: locals are destroyed in reverse order, and the list outlives the dialog.
        CategoryList &categories() { return CategoryList::of(document); }
    };

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }

    void offersUncategorisedFirstThenTheList()
    {
        Ledger ledger;
        EntryDialog dialog;
        auto *box = child<QComboBox>(&dialog, "cboCategory");
        // Even before a list is set, the box offers 未分類.
        QCOMPARE(rowsOf(box), QStringList{u"未分類"_s}); // without a list
        dialog.setCategories(ledger.categories());
        QCOMPARE(rowsOf(box), QStringList{u"未分類"_s} + ledger.categories().names());
        QCOMPARE(box->currentIndex(), 0);
        // Each with its colour's mark.
        for (int i = 0; i < box->count(); ++i)
            QVERIFY(!box->itemIcon(i).isNull());
        // The label names it and leads to it.
        auto *label = child<QLabel>(&dialog, "Label4");
        QCOMPARE(label->text(), u"費目(&K)"_s);
        // The access key stands in the label's text; being its buddy is what makes the box receive
        // the focus.
        QCOMPARE(label->buddy(), box);
    }

    // Alt+K is the 費目 box's alone among the dialog's keys.
    void itsAccessKeyIsNoOtherControls()
    {
        EntryDialog dialog;
        QStringList keys;
        // Captures the character after the "&": 費目(&K) gives K.
        const QRegularExpression mnemonic(u"&([^&])"_s);
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            // Stays empty for widgets that are neither label nor button, and then nothing matches.
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            const auto match = mnemonic.match(text);
            if (match.hasMatch())
                keys.append(match.captured(1).toUpper());
        }
        QCOMPARE(keys.count(u"K"_s), 1);
        QStringList distinct = keys;
        distinct.removeDuplicates();
        // Removing duplicates changes the count only if two controls share a key.
        QCOMPARE(distinct.size(), keys.size());

        showActive(dialog);
        QTest::keyClick(&dialog, Qt::Key_K, Qt::AltModifier);
        QTRY_COMPARE(dialog.focusWidget(), child<QComboBox>(&dialog, "cboCategory"));
    }

    void writtenInFrontOfTheDescription_data()
    {
        QTest::addColumn<QString>("chosen"); // typed or chosen in the box
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("detail"); // what the dialog hands over
        // 未分類 is no name to be written: the description is handed over without a bracket.
        QTest::newRow("未分類") << u"未分類"_s << u"ジュース"_s << u"ジュース"_s;
        QTest::newRow("from the list")
            << u"食べもの・おやつ"_s << u"ジュース"_s << u"【食べもの・おやつ】ジュース"_s;
        QTest::newRow("a new name") << u"駄菓子"_s << u"ガム"_s << u"【駄菓子】ガム"_s;
        // An ordinary space in front and a full-width one behind are both trimmed. A blank inside
        // a name is refused instead, as a later test shows.
        QTest::newRow("blanks around it") << u" 文房具　"_s << u"ペン"_s << u"【文房具】ペン"_s;
        QTest::newRow("emptied") << QString() << u"ペン"_s << u"ペン"_s;
        // A bracket the user typed in the description stays there, behind the one for the 費目.
        QTest::newRow("a bracket in the description")
            << u"文房具"_s << u"【メモ】帳"_s << u"【文房具】【メモ】帳"_s;
        QTest::newRow("a blank description") << u"文房具"_s << u" "_s << u"【文房具】 "_s;
    }
    void writtenInFrontOfTheDescription()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, description);
        QFETCH(QString, detail);
        Ledger ledger;
        EntryDialog dialog;
        dialog.setCategories(ledger.categories());
        showActive(dialog);
        // An amount is needed for the dialog to accept the entry at all.
        child<QLineEdit>(&dialog, "txtMoney")->setText(u"100"_s);
        child<QLineEdit>(&dialog, "txtExpression")->setText(description);
        auto *box = child<QComboBox>(&dialog, "cboCategory");
        box->setFocus();
        box->lineEdit()->selectAll();
        // The box is emptied with a key and filled as if typed, the way a user would change it.
        // For the row "emptied" the committed text is empty, and the box stays blank.
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        commit(box->lineEdit(), chosen);
        child<QAbstractButton>(&dialog, "Kinyu")->click();
        // Tag() carries the button's name once the entry is accepted; after a refusal it is empty.
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        QCOMPARE(dialog.values().description, detail);
    }

    void correctShowsTheEntrysCategory_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("category"); // as the box shows it
        QTest::addColumn<QString>("description");
        QTest::newRow("listed") << u"【おやつ】ジュース"_s << u"おやつ"_s << u"ジュース"_s;
        QTest::newRow("none") << u"ジュース"_s << u"未分類"_s << u"ジュース"_s;
        // A name missing from the list is still shown, so that correcting an old entry does not
        // lose its 費目.
        QTest::newRow("no longer listed") << u"【昔の費目】本"_s << u"昔の費目"_s << u"本"_s;
        // An empty bracket, or one with a blank in it as in the next row, is no 費目. The whole text
        // then remains the description.
        QTest::newRow("an empty bracket") << u"【】本"_s << u"未分類"_s << u"【】本"_s;
        QTest::newRow("a blank in it") << u"【お やつ】本"_s << u"未分類"_s << u"【お やつ】本"_s;
        // Kept whole, so that it can be accepted as it is.
        QTest::newRow("a 費目 alone") << u"【ガチャ】"_s << u"未分類"_s << u"【ガチャ】"_s;
    }
    // Splitting and joining must cancel out: 【おやつ】ジュース is shown as おやつ and ジュース, and accepting it
    // unchanged gives 【おやつ】ジュース again.
    void correctShowsTheEntrysCategory()
    {
        QFETCH(QString, detail);
        QFETCH(QString, category);
        QFETCH(QString, description);
        Ledger ledger;
        // Prepared before the dialog is run, because runEntryDialog() returns only when the dialog
        // has closed.
        const auto answer = answerNextModal([&](QWidget *modal) {
            auto *dialog = static_cast<EntryDialog *>(modal);
            QCOMPARE(child<QComboBox>(dialog, "cboCategory")->currentText(), category);
            QCOMPARE(child<QLineEdit>(dialog, "txtExpression")->text(), description);
            child<QAbstractButton>(dialog, "Kinyu")->click();
        });
        const EntryDialogFill fill{QDate(2026, 1, 6), false, u"100"_s, detail};
        const auto values = runEntryDialog(nullptr, fill, {}, nullptr, &ledger.categories());
        QVERIFY(values);
        // Accepted unchanged, the entry is as it was.
        QCOMPARE(values->description, detail);
    }

    void aNameThatCannotBeOneIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("a blank inside")
            << u"お やつ"_s << u"「お やつ」は費目の名前にできません。"_s;
        QTest::newRow("eleven characters")
            << u"一二三四五六七八九十一"_s
            << u"「一二三四五六七八九十一」は費目の名前にできません。"_s;
        QTest::newRow("a bracket") << u"【x"_s << u"「【x」は費目の名前にできません。"_s;
        // This one has a message of its own: what is wrong is not the form of the name but a
        // character the ledger file cannot hold.
        QTest::newRow("not in CP932") << u"🍩"_s << u"ファイルに保存できない文字です"_s;
    }
    void aNameThatCannotBeOneIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Ledger ledger;
        EntryDialog dialog;
        dialog.setCategories(ledger.categories());
        showActive(dialog);
        child<QLineEdit>(&dialog, "txtMoney")->setText(u"100"_s);
        child<QLineEdit>(&dialog, "txtExpression")->setText(u"ジュース"_s);
        auto *box = child<QComboBox>(&dialog, "cboCategory");
        box->setEditText(typed);
        SeenBox seen;
        // Has to be in place before the click, which does not return while the message box is
        // open.
        const auto answer = answerNextMessageBox(seen, QMessageBox::Ok, &dialog);
        child<QAbstractButton>(&dialog, "Kinyu")->click();
        QVERIFY(seen.seen);
        // Only part of the text is compared; the whole is printed on failure.
        QVERIFY2(seen.text.contains(message), qPrintable(seen.text));
        QCOMPARE(seen.title, u"エラー"_s);
        // Open, as typed, the focus on the box.
        QVERIFY(dialog.isVisible());
        // An empty Tag() shows that nothing was accepted.
        QVERIFY(dialog.Tag().isEmpty());
        QCOMPARE(box->currentText(), typed);
        QCOMPARE(child<QLineEdit>(&dialog, "txtExpression")->text(), u"ジュース"_s);
        QCOMPARE(dialog.focusWidget(), box);
    }

    // The dialog's own checks of date, amount and description come first: one
    // message at a time.
    void theDescriptionIsCheckedFirst()
    {
        EntryDialog dialog;
        showActive(dialog);
        // The name is one that would be refused, and the description is left empty. Only the
        // message about the description may come.
        child<QComboBox>(&dialog, "cboCategory")->setEditText(u"お やつ"_s);
        SeenBox seen;
        const auto answer = answerNextMessageBox(seen, QMessageBox::Ok, &dialog);
        child<QAbstractButton>(&dialog, "Kinyu")->click();
        QCOMPARE(seen.text, u"内容を入力してください！"_s);
    }

    void typingOffersMatchingNames()
    {
        Ledger ledger;
        EntryDialog dialog;
        dialog.setCategories(ledger.categories());
        showActive(dialog);
        auto *box = child<QComboBox>(&dialog, "cboCategory");
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        commit(box->lineEdit(), u"おや"_s);
        QCompleter *offers = box->completer();
        QTRY_VERIFY(offers->popup()->isVisible());
        // The completion model holds just the rows that match, in the order the popup shows them.
        QStringList shown;
        for (int r = 0; r < offers->completionModel()->rowCount(); ++r)
            shown.append(offers->completionModel()->index(r, 0).data().toString());
        // おや is found anywhere in a name, so 食べもの・おやつ is offered along with おやつ, and it comes
        // first.
        QCOMPARE(shown, (QStringList{u"食べもの・おやつ"_s, u"おやつ"_s}));
        // Down moves to the first offer and Return takes it. The keys go to the popup, which
        // receives them while it is open.
        QTest::keyClick(offers->popup(), Qt::Key_Down);
        QTest::keyClick(offers->popup(), Qt::Key_Return);
        QTRY_VERIFY(!offers->popup()->isVisible());
        QVERIFY(dialog.isVisible()); // Enter chose the name
        QCOMPARE(box->currentText(), u"食べもの・おやつ"_s);
        // Enter in the box with the offers closed accepts, as in the other boxes.
        child<QLineEdit>(&dialog, "txtMoney")->setText(u"100"_s);
        child<QLineEdit>(&dialog, "txtExpression")->setText(u"ジュース"_s);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(dialog.Tag(), u"Kinyu"_s);
        QCOMPARE(dialog.values().description, u"【食べもの・おやつ】ジュース"_s);
    }

    void aChosenDescriptionBringsItsLatestCategory_data()
    {
        QTest::addColumn<QString>("before"); // the box before choosing
        QTest::addColumn<QString>("after");
        // ジュース was entered as おやつ on the first and as 食べもの・おやつ on the second; the later entry
        // decides.
        QTest::newRow("未分類: the latest one") << u"未分類"_s << u"食べもの・おやつ"_s;
        // Only 未分類 is replaced: a 費目 the user has already chosen is not overwritten by the
        // history.
        QTest::newRow("one chosen stays") << u"ガチャ"_s << u"ガチャ"_s;
    }
    void aChosenDescriptionBringsItsLatestCategory()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Ledger ledger;
        // Built on the same table as the 費目 list, after the ledger's rows are in.
        DescriptionHistory history(ledger.document.table());
        EntryDialog dialog;
        dialog.setDescriptionHistory(history);
        dialog.setCategories(ledger.categories());
        showActive(dialog);
        auto *box = child<QComboBox>(&dialog, "cboCategory");
        box->setCurrentIndex(box->findText(before));
        auto *description = child<QLineEdit>(&dialog, "txtExpression");
        description->setFocus();
        // Typed into the description and not set, so that the offers appear: ジュ leads to ジュース.
        commit(description, u"ジュ"_s);
        QCompleter *offers = description->completer();
        QTRY_VERIFY(offers->popup()->isVisible());
        QTest::keyClick(offers->popup(), Qt::Key_Down);
        QTest::keyClick(offers->popup(), Qt::Key_Return);
        QTRY_VERIFY(!offers->popup()->isVisible());
        // The description is offered without its bracket; the 費目 goes to the other box.
        QCOMPARE(description->text(), u"ジュース"_s);
        QCOMPARE(box->currentText(), after);
    }

    // Read with its name and its value, and heard when the value changes.
    void heardByAScreenReader()
    {
        Ledger ledger;
        EntryDialog dialog;
        dialog.setCategories(ledger.categories());
        showActive(dialog);
        auto *box = child<QComboBox>(&dialog, "cboCategory");
        box->setCurrentIndex(box->findText(u"ガチャ"_s));
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(box);
        QVERIFY(reading);
        QCOMPARE(reading->role(), QAccessible::ComboBox);
        // The box's name includes the current choice, while its value is the choice alone.
        QCOMPARE(reading->text(QAccessible::Name), u"費目 ガチャ"_s);
        QCOMPARE(reading->text(QAccessible::Value), u"ガチャ"_s);
        QAccessibleInterface *line = QAccessible::queryAccessibleInterface(box->lineEdit());
        QVERIFY(line);
        // The line edit inside the box is an object of its own to a screen reader and needs a name
        // too, here without the choice.
        QCOMPARE(line->text(QAccessible::Name), u"費目"_s);
    }
};

QTEST_MAIN(TestEntryCategory)
#include "tst_entry_category.moc"
