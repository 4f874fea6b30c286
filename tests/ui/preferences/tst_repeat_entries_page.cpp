/*
 * Drives the settings page for repeated entries, alone and inside the preferences dialog, against
 * a LedgerDocument in a temporary folder. Entries are added and edited through the page's widgets,
 * store() puts them into the document, and repeatedEntries() reads them back for checking. Inside
 * the dialog, an entry that cannot be posted must stop OK: the dialog stays open, returns to the
 * page and focuses the faulty field, with nothing stored. Each test function and data row gets a
 * new folder and document, so entries never carry over.
 */
#include "commands/ledger_document.h"
#include "commands/messages.h"
#include "commands/repeated_entries.h"
#include "ui/common/message_box.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/preferences/repeat_entries_page.h"

#include "modal_answer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Handed to store() in place of the real date, so the start date of a kept entry can be compared
// exactly.
const QDate Today(2026, 12, 10);

// Stops the program if nothing matches, so results are used unchecked. With QWidget as T it finds
// a control of any class by name alone.
template <typename T> T *child(QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qFatal("no %s", qPrintable(name));
    return found;
}

// Replaces the whole content, since insert() overwrites the selection. Putting empty text into an
// empty box changes nothing, so textEdited is sent explicitly for slots that wait for the user's
// edit.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    box->insert(text);
    Q_EMIT box->textEdited(box->text());
}

} // namespace

class TestRepeatEntriesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_document = std::make_unique<LedgerDocument>();
        m_document->setDataFolder(m_dir->filePath(u"ledgers"_s));
        MessageBoxSeam::reset();
    }
    void cleanup() { MessageBoxSeam::reset(); }

    void addsAMonthlyAllowanceAndAWeeklyMagazine()
    {
        RepeatEntriesPage page(*m_document);
        page.show();
        child<QPushButton>(&page, u"addRepeat"_s)->click();
        child<QRadioButton>(&page, u"repeatIncome"_s)->click();
        child<QSpinBox>(&page, u"monthDay"_s)->setValue(31);
        typeInto(child<QLineEdit>(&page, u"repeatAmount"_s), u"3,000"_s);
        auto *category = child<QComboBox>(&page, u"repeatCategory"_s);
        // 収入 offers the ledger's deposit 費目.
        const int allowance = category->findText(u"おこづかい"_s);
        // Rules out -1, which means not found, and also the first row.
        QVERIFY(allowance > 0);
        category->setCurrentIndex(allowance);

        // From here the fields edit the second entry; the first must keep what was set above, as
        // the list's first line shows.
        child<QPushButton>(&page, u"addRepeat"_s)->click();
        child<QRadioButton>(&page, u"everyWeek"_s)->click();
        child<QComboBox>(&page, u"weekday"_s)->setCurrentIndex(4); // 金曜日
        typeInto(child<QLineEdit>(&page, u"repeatAmount"_s), u"450"_s);
        typeInto(child<QLineEdit>(&page, u"repeatDescription"_s), u"まんが雑誌"_s);

        auto *list = child<QListWidget>(&page, u"repeatList"_s);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), u"毎月31日　収入 3,000円　【おこづかい】"_s);
        QCOMPARE(list->item(1)->text(), u"毎週金曜日　支出 450円　まんが雑誌"_s);
        QVERIFY(!page.refusal());
        QVERIFY(page.store(Today));
        const QList<RepeatedEntry> kept = repeatedEntries(*m_document);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).rule, (RepeatRule{RepeatEvery::Month, 31}));
        QVERIFY(kept.at(0).income);
        // The amount is kept as typed, comma included.
        QCOMPARE(kept.at(0).amountText, u"3,000"_s);
        QCOMPARE(kept.at(0).category, u"おこづかい"_s);
        QCOMPARE(kept.at(0).from, Today);
        // The box counts from 0 and the rule from 1 with Monday first, so index 4 is kept as
        // weekday 5, Friday.
        QCOMPARE(kept.at(1).rule, (RepeatRule{RepeatEvery::Week, 5}));
        QCOMPARE(kept.at(1).detail(), u"まんが雑誌"_s);

        // Shown again, as kept; one removed.
        RepeatEntriesPage again(*m_document);
        auto *shown = child<QListWidget>(&again, u"repeatList"_s);
        QCOMPARE(shown->count(), 2);
        // Read before any row is selected here: a new page already shows its first entry.
        QCOMPARE(child<QLineEdit>(&again, u"repeatAmount"_s)->text(), u"3,000"_s);
        shown->setCurrentRow(0);
        child<QPushButton>(&again, u"removeRepeat"_s)->click();
        // Removing changes only the page; the document follows on store().
        QVERIFY(again.store(Today));
        QCOMPARE(repeatedEntries(*m_document).size(), 1);
        QCOMPARE(repeatedEntries(*m_document).at(0).description, u"まんが雑誌"_s);
    }

    void refusesWhatCannotBePosted_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("field");
        QTest::newRow("no amount") << QString() << u"x"_s << u"repeatAmount"_s;
        QTest::newRow("not a number") << u"abc"_s << u"x"_s << u"repeatAmount"_s;
        QTest::newRow("zero") << u"0"_s << u"x"_s << u"repeatAmount"_s;
        // The amount is valid here, so the missing description is what gets refused.
        QTest::newRow("neither 費目 nor 内訳") << u"100"_s << QString() << u"repeatDescription"_s;
    }
    void refusesWhatCannotBePosted()
    {
        QFETCH(QString, amount);
        QFETCH(QString, description);
        QFETCH(QString, field);
        PreferencesDialog dialog(nullptr, m_document.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *pages = child<QListWidget>(&dialog, u"pageList"_s);
        QCOMPARE(pages->item(pages->count() - 1)->text(), u"定期の記入"_s);
        auto *page = child<RepeatEntriesPage>(&dialog, u"RepeatEntriesPage"_s);
        pages->setCurrentRow(pages->count() - 1);
        child<QPushButton>(page, u"addRepeat"_s)->click();
        typeInto(child<QLineEdit>(page, u"repeatAmount"_s), amount);
        typeInto(child<QLineEdit>(page, u"repeatDescription"_s), description);
        // Away on another page, OK brings the page back with the field to mend.
        pages->setCurrentRow(0);
        // Queued before OK is clicked, as the refusal is shown during the click.
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        child<QDialogButtonBox>(&dialog, u"buttons"_s)->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).title, msg::ErrorTitle);
        QVERIFY(dialog.isVisible());
        QCOMPARE(child<QStackedWidget>(&dialog, u"pages"_s)->currentWidget(), page);
        // Focus can arrive only after further events, so this polls instead of checking once.
        QTRY_VERIFY(child<QWidget>(page, field)->hasFocus());
        QVERIFY(repeatedEntries(*m_document).isEmpty());
    }

    void withoutADocumentThereIsNoPage()
    {
        PreferencesDialog dialog;
        // Uses findChild directly, because child() would end the program on the very absence
        // expected here.
        QVERIFY(!dialog.findChild<RepeatEntriesPage *>());
    }

    // Screen readers announce a control by its accessible name; a failure reports which control
    // lacks one.
    void everyControlIsNamed()
    {
        RepeatEntriesPage page(*m_document);
        for (const char *name : {"repeatList", "monthDay", "weekday", "repeatAmount",
                                 "repeatCategory", "repeatDescription"})
            QVERIFY2(!child<QWidget>(&page, QString::fromLatin1(name))->accessibleName().isEmpty(),
                     name);
    }

private:
    // Declared before the document, so it is destroyed after it: the folder outlives the document
    // that uses it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LedgerDocument> m_document;
};

QTEST_MAIN(TestRepeatEntriesPage)
#include "tst_repeat_entries_page.moc"
