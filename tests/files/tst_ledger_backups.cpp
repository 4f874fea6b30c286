#include "files/ledger_backups.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;

using samples::readAll;
using samples::writeFile;

class TestLedgerBackups : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.filePath(u"backups"_s); }
    QStringList kept() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(folder()).removeRecursively();
    }

    void nameTellsFileAndTime()
    {
        const QDateTime when(QDate(2026, 12, 20), QTime(6, 32, 5));
        const QString name = backupName(u"/home/花子/pocket.m&m"_s, when);
        QVERIFY2(name.startsWith(u"pocket_2026-12-20_06-32-05_"_s), qPrintable(name));
        QVERIFY(name.endsWith(u".m&m"_s));
        // The same name in another folder is another file.
        QVERIFY(name != backupName(u"/home/太郎/pocket.m&m"_s, when));
        QCOMPARE(backupName(u"/a/notes.txt"_s, when).left(9), u"notes.txt"_s);
    }

    void keepsTheReplacedVersion()
    {
        const QString file = path(u"pocket.m&m"_s);
        QVERIFY(writeFile(file, "old"));
        const BackupResult r = keepBackup(folder(), file, "new");
        QCOMPARE(r.status, BackupResult::Status::Kept);
        QCOMPARE(readAll(r.path), QByteArray("old"));
        QCOMPARE(QFileInfo(r.path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
        QCOMPARE(readAll(file), QByteArray("old")); // the file itself is the writer's
    }

    void nothingToKeep_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("no file yet") << false;
        QTest::newRow("the same bytes again") << true;
    }
    void nothingToKeep()
    {
        QFETCH(bool, exists);
        const QString file = path(u"same.m&m"_s);
        QFile::remove(file);
        if (exists)
            QVERIFY(writeFile(file, "same"));
        QCOMPARE(keepBackup(folder(), file, "same").status, BackupResult::Status::NotNeeded);
        QVERIFY(kept().isEmpty());
    }

    // Ten versions per file, the oldest removed first; other files keep theirs.
    void keepsTenPerFileOldestGoFirst()
    {
        const QString file = path(u"pocket.m&m"_s), other = path(u"other.m&m"_s);
        QVERIFY(writeFile(other, "other"));
        QCOMPARE(keepBackup(folder(), other, "x", QDateTime(QDate(2026, 1, 1), QTime(0, 0))).status,
                 BackupResult::Status::Kept);
        const QDateTime start(QDate(2026, 12, 20), QTime(23, 59, 50));
        for (int i = 0; i < 13; ++i) {
            QVERIFY(writeFile(file, QByteArray::number(i)));
            // Two saves within one second, and across midnight.
            const QDateTime when = start.addSecs(i / 2 * 3);
            QCOMPARE(keepBackup(folder(), file, "next", when).status, BackupResult::Status::Kept);
        }
        QStringList mine;
        QByteArrayList contents;
        for (const QString &name : kept()) {
            if (name.startsWith(u"pocket_"_s)) {
                mine.append(name);
                contents.append(readAll(QDir(folder()).filePath(name)));
            }
        }
        QCOMPARE(mine.size(), KeptBackups);
        std::sort(contents.begin(), contents.end(),
                  [](const QByteArray &a, const QByteArray &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(contents.first(), QByteArray("3"));
        QCOMPARE(contents.last(), QByteArray("12"));
        QCOMPARE(kept().size(), KeptBackups + 1);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("status");
        QTest::newRow("folder cannot be made")
            << u"folder"_s << int(BackupResult::Status::CannotCreateFolder);
        QTest::newRow("file cannot be read") << u"read"_s << int(BackupResult::Status::CannotRead);
    }
    void failures()
    {
        QFETCH(QString, what);
        QFETCH(int, status);
        const QString file = path(u"f.m&m"_s);
        QVERIFY(writeFile(file, "old"));
        QString into = folder();
        if (what == u"folder"_s) {
            into = path(u"plain-file"_s);
            QVERIFY(writeFile(into, "x"));
        } else {
            if (getuid() == 0)
                QSKIP("root reads every file");
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        const BackupResult r = keepBackup(into, file, "new");
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(int(r.status), status);
        QVERIFY(r.failed());
    }
};

QTEST_MAIN(TestLedgerBackups)
#include "tst_ledger_backups.moc"
