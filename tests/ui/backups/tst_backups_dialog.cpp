/*
 * Checks the backups dialog through its widgets, found by object name, against real files in a
 * temporary folder. Setup makes two backups of one ledger and one of another at fixed times, and
 * the later tests read that shared set without adding to it. Tests that need other contents use a
 * folder of their own or a path where nothing was kept. The last test goes through the modal entry
 * point and compares its answer with the backup list itself.
 */
#include "files/ledger_backups.h"
#include "ui/backups/backups_dialog.h"
#include "ui/desktop/application_setup.h"

#include "ledger_samples.h"
#include "modal_answer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Collects one column's text from the top row down, so a single comparison checks the row count,
// the contents and the order.
QStringList column(QTreeWidget *list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append(list->topLevelItem(i)->text(c));
    return out;
}

} // namespace

class TestBackupsDialog : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The paths are filled in by initTestCase and lie inside m_dir, whose destructor removes the
    // folder with everything in it.
    QString m_backups;
    QString m_pocket;
    QString m_long;

    // Writes the old contents to path first, because they are what the backup is to hold, then
    // keeps them under a fixed time so that order and shown dates can be predicted. A failed check
    // returns from this helper only, but still marks the running test as failed.
    void keep(const QString &path, const QByteArray &old, const QDateTime &when)
    {
        QVERIFY(samples::writeFile(path, old));
        QCOMPARE(prepareBackup(m_backups, path, "0\r\n").keep(when).status,
                 BackupResult::Status::Kept);
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareApplication(*qApp);
        QVERIFY(m_dir.isValid());
        m_backups = m_dir.filePath(u"backups"_s);
        m_pocket = m_dir.filePath(u"pocket.m&m"_s);
        m_long = m_dir.filePath(u"とても長い名前のおこづかい帳のファイル_二〇二六年分.m&m"_s);
        const QDateTime t(QDate(2026, 12, 20), QTime(6, 32, 5));
        keep(m_pocket,
             "2\r\n\"2004/04/01\",\"\",\"1\",\"x\",\"1\"\r\n\"2004/04/01\",\"\",\"1\",\"x\","
             "\"2\"\r\n",
             t);
        // The first line gives the count shown, 1234, and the padding gives the size: 6 bytes for
        // the digits and line end plus 5000 spaces make 5,006.
        keep(m_pocket, QByteArray("1234\r\n") + QByteArray(5000, ' '), t.addDays(1));
        // One hour after t is 07:32:05 on the 20th, which falls between the two pocket backups.
        // With all files listed, this one must therefore be row 1.
        keep(m_long, "3\r\n", t.addSecs(3600));
    }

    void listsTheCurrentFileNewestFirst()
    {
        BackupsDialog dialog(m_backups, m_pocket);
        auto *list = dialog.findChild<QTreeWidget *>(u"BackupList"_s);
        QVERIFY(list);
        QCOMPARE(column(list, 0),
                 (QStringList{u"2026/12/21 06:32:05"_s, u"2026/12/20 06:32:05"_s}));
        QCOMPARE(column(list, 1), (QStringList{u"pocket.m&m"_s, u"pocket.m&m"_s}));
        QCOMPARE(column(list, 2), (QStringList{u"1,234 件"_s, u"2 件"_s}));
        QCOMPARE(column(list, 3).at(0), u"5,006 バイト"_s);
        QVERIFY(!list->accessibleName().isEmpty());
        // The name is shown as it is: its "&" is no access key.
        auto *heading = dialog.findChild<QLabel *>(u"Heading"_s);
        QCOMPARE(heading->text(), u"「pocket.m&&m」の以前の版です（新しい順）。"_s);
        // The newest is chosen; Enter or 開く opens it.
        QCOMPARE(dialog.chosenPath(), listBackups(m_backups, m_pocket).at(0).path);
        auto *all = dialog.findChild<QCheckBox *>(u"AllFiles"_s);
        QVERIFY(all->isEnabled() && !all->isChecked());
        // Ticking the box must refill the list at once, from two rows to three, with the other
        // ledger's backup sorted in by time rather than appended.
        all->setChecked(true);
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(1)->text(1), QFileInfo(m_long).fileName());
    }

    // A file's name with a direction control in it is listed as its
    // characters stand, as the printed page shows a cell, never reversed.
    void directionControlsAreLeftOutOfNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("listed");
        QTest::newRow("right-to-left override") << u"\u202Egpj.exe.m&m"_s << u"gpj.exe.m&m"_s;
        QTest::newRow("right-to-left isolate") << u"家計\u2067簿\u2069.m&m"_s << u"家計簿.m&m"_s;
        QTest::newRow("right-to-left mark") << u"\u200Fpocket.m&m"_s << u"pocket.m&m"_s;
    }
    void directionControlsAreLeftOutOfNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, listed);
        // A fresh folder for each data row keeps the list down to the one backup just made.
        QTemporaryDir dir;
        const QString backups = dir.filePath(u"backups"_s);
        const QString file = dir.filePath(name);
        QVERIFY(samples::writeFile(file, "1\r\n"));
        QCOMPARE(prepareBackup(backups, file, "0\r\n").keep().status, BackupResult::Status::Kept);
        BackupsDialog dialog(backups, file);
        auto *list = dialog.findChild<QTreeWidget *>(u"BackupList"_s);
        QCOMPARE(column(list, 1), QStringList{listed});
        // The tooltip must not carry the raw name either, or the control would still act there.
        QVERIFY(!list->topLevelItem(0)->toolTip(1).contains(name));
        auto *heading = dialog.findChild<QLabel *>(u"Heading"_s);
        // The heading doubles each ampersand, so the expected name is doubled too. The replacement
        // works in place, hence the copy of listed.
        QVERIFY(heading->text().contains(QString(listed).replace(u'&', u"&&"_s)));
    }

    void withoutAFileListsEveryBackup()
    {
        BackupsDialog dialog(m_backups, QString());
        auto *all = dialog.findChild<QCheckBox *>(u"AllFiles"_s);
        QVERIFY(all->isChecked());
        QVERIFY(!all->isEnabled());
        QCOMPARE(dialog.findChild<QTreeWidget *>(u"BackupList"_s)->topLevelItemCount(), 3);
    }

    // Every column as wide as its widest text, and all of them in sight.
    void columnsAreNeverCut()
    {
        // With no current file all three backups are listed, so the long name takes part in the
        // measuring.
        BackupsDialog dialog(m_backups, QString());
        dialog.show();
        // Widths are read only once the window is exposed, when the layout has given the list its
        // real size.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<QTreeWidget *>(u"BackupList"_s);
        const QFontMetrics fm(list->font());
        for (int c = 0; c < list->columnCount(); ++c) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                QVERIFY2(list->columnWidth(c) >=
                             fm.horizontalAdvance(list->topLevelItem(i)->text(c)),
                         qPrintable(list->topLevelItem(i)->text(c)));
            QVERIFY(list->columnWidth(c) >= fm.horizontalAdvance(list->headerItem()->text(c)));
        }
        // The header's length is the sum of the column widths; if it fits the viewport, no column
        // needs scrolling to be seen.
        QVERIFY(list->header()->length() <= list->viewport()->width());
    }

    void emptyFolderSaysSoAndOpensNothing()
    {
        // The current file exists, but nothing was ever kept under this path, so the list is
        // empty.
        BackupsDialog dialog(m_dir.filePath(u"none"_s), m_pocket);
        QCOMPARE(dialog.findChild<QTreeWidget *>(u"BackupList"_s)->topLevelItemCount(), 0);
        QVERIFY(!dialog.findChild<QDialogButtonBox *>(u"Buttons"_s)
                     ->button(QDialogButtonBox::Ok)
                     ->isEnabled());
        QVERIFY(dialog.chosenPath().isEmpty());
    }

    void runAnswers_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Enter opens the chosen one") << false;
        QTest::newRow("Escape cancels") << true;
    }
    void runAnswers()
    {
        QFETCH(bool, escape);
        QWidget parent;
        parent.show();
        QString title;
        // The answer has to be arranged before the dialog runs, since the modal call does not
        // return until the dialog is closed. The title is captured by reference and is declared
        // first, so it outlives the callback.
        const auto answer = answerNextModal([escape, &title](QWidget *modal) {
            title = modal->windowTitle();
            auto *list = modal->findChild<QTreeWidget *>(u"BackupList"_s);
            // Row 1 is not the row chosen at the start, so the result proves that the selection is
            // followed and not just the default.
            list->setCurrentItem(list->topLevelItem(1));
            QTest::keyClick(list, escape ? Qt::Key_Escape : Qt::Key_Return);
        });
        const auto chosen = runBackupsDialog(&parent, m_backups, m_pocket);
        QCOMPARE(title, u"バックアップから開く"_s);
        // Escape must give an empty optional even though a row was selected.
        if (escape)
            QVERIFY(!chosen);
        else
            QCOMPARE(chosen, std::optional<QString>(listBackups(m_backups, m_pocket).at(1).path));
    }
};

// Supplies main, which creates the application object before any slot runs, so initTestCase can
// use qApp. The moc include follows because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestBackupsDialog)
#include "tst_backups_dialog.moc"
