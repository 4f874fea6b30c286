/*
 * Makes backups through prepareBackup and keep, then checks what listBackups reports for one
 * ledger and listAllBackups for the whole folder: the order, the times, the sizes and the entry
 * counts. The tests tell versions apart by their number of rows, since a listing gives the count
 * found in the backup's first line. init gives each test an empty place of its own with two
 * folders, a and b, so that two ledgers can share a file name and still be different files.
 */
#include "files/ledger_backups.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// ledgerOf(2) is "2", then two records with the balances 1 and 2. Different row counts give
// different bytes, so the version kept and the one replacing it are never equal.
QByteArray ledgerOf(int rows)
{
    QByteArray b = QByteArray::number(rows) + "\r\n";
    for (int i = 0; i < rows; ++i)
        b += "\"2004/04/01\",\"\",\"1\",\"x\",\"" + QByteArray::number(i + 1) + "\"\r\n";
    return b;
}

} // namespace

class TestBackupList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Just a path: the folder is not made here, so the first backup kept has to create it.
        m_backups = m_dir->filePath(u"backups"_s);
        QVERIFY(QDir().mkpath(m_dir->filePath(u"a"_s)));
        QVERIFY(QDir().mkpath(m_dir->filePath(u"b"_s)));
    }

    // Keeps the version `rows` of the file at path at `when` (the save writes
    // rows + 1 entries).
    void keep(const QString &path, int rows, const QDateTime &when)
    {
        // Qt Test runs slots without arguments as tests, so this one is a plain helper. The old
        // version must be on disk first, since that is what gets backed up.
        QVERIFY(samples::writeFile(path, ledgerOf(rows)));
        QCOMPARE(prepareBackup(m_backups, path, ledgerOf(rows + 1)).keep(when).status,
                 BackupResult::Status::Kept);
    }

    void listsTheVersionsOfOneFileNewestFirst()
    {
        const QString pocket = m_dir->filePath(u"a/pocket.m&m"_s);
        const QString samePocket = m_dir->filePath(u"b/pocket.m&m"_s);
        // The ledger's own name ends like a backup's time stamp, which must not be mistaken for
        // the time of the backup.
        const QString other = m_dir->filePath(u"a/my_notes_2026-01-01_00-00-00.m&m"_s);
        const QDateTime t(QDate(2026, 12, 20), QTime(6, 32, 5));
        keep(pocket, 1, t);
        keep(pocket, 3, t.addSecs(60));
        keep(pocket, 2, t.addSecs(60)); // the same second: named -2
        keep(samePocket, 7, t.addSecs(30));
        keep(other, 5, t.addSecs(10));
        // Not backups: another file, a backup's name without its tag, a link.
        QVERIFY(samples::writeFile(m_backups + u"/readme.txt"_s, "x"));
        QVERIFY(samples::writeFile(m_backups + u"/pocket_2026-12-20_06-32-05.m&m"_s, "1\r\n"));
        QVERIFY(QFile::link(pocket, m_backups + u"/pocket_2026-12-20_07-00-00_0123abcd.m&m"_s));

        const QList<BackupEntry> mine = listBackups(m_backups, pocket);
        QCOMPARE(mine.size(), 3);
        // Of the two kept in the same second the later one, with two entries, comes first.
        QCOMPARE(mine.at(0).entries, 2);
        QCOMPARE(mine.at(0).sameSecond, 2);
        QCOMPARE(mine.at(1).entries, 3);
        QCOMPARE(mine.at(2).entries, 1);
        QCOMPARE(mine.at(0).replacedAt, t.addSecs(60));
        QCOMPARE(mine.at(2).replacedAt, t);
        QCOMPARE(mine.at(2).size, ledgerOf(1).size());
        QCOMPARE(mine.at(0).ledgerName, u"pocket.m&m"_s);
        for (const BackupEntry &e : mine)
            QVERIFY(QFileInfo(e.path).isFile());

        const QList<BackupEntry> all = listAllBackups(m_backups);
        QStringList order;
        for (const BackupEntry &e : all)
            order.append(e.ledgerName + u' ' + QString::number(e.entries));
        QCOMPARE(order, (QStringList{u"pocket.m&m 2"_s, u"pocket.m&m 3"_s, u"pocket.m&m 7"_s,
                                     u"my_notes_2026-01-01_00-00-00.m&m 5"_s, u"pocket.m&m 1"_s}));
        QCOMPARE(listBackups(m_backups, other).size(), 1);
        QCOMPARE(listBackups(m_backups, samePocket).size(), 1);
    }

    // -1 stands for unknown. The 200 digits without a line end must give it too, not a number that
    // has overflowed.
    void countThatCannotBeReadIsUnknown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries");
        QTest::newRow("count record") << QByteArray("12\r\n") << 12;
        QTest::newRow("no number") << QByteArray("abc\r\n") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("endless first line") << QByteArray(200, '7') << -1;
    }
    void countThatCannotBeReadIsUnknown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        const QString pocket = m_dir->filePath(u"a/pocket.m&m"_s);
        QVERIFY(samples::writeFile(pocket, bytes));
        QCOMPARE(prepareBackup(m_backups, pocket, "other").keep().status,
                 BackupResult::Status::Kept);
        const QList<BackupEntry> list = listBackups(m_backups, pocket);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).entries, entries);
    }

    void missingFolderListsNothing()
    {
        QVERIFY(listAllBackups(m_dir->filePath(u"none"_s)).isEmpty());
    }

private:
    // Replacing the pointer in init deletes the previous test's folder with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_backups;
};

QTEST_GUILESS_MAIN(TestBackupList)
#include "tst_backup_list.moc"
