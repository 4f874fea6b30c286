#include "commands/mdl_edit.h"
#include "commands/recovery_commands.h"
#include "files/file_stamp.h"
#include "files/ledger_file.h"
#include "files/recovery_copies.h"
#include "ledger/ledger_table.h"
#include "ui/common/message_box.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"

#include "ledger/ledger_window_fixture.h"
#include "ledger_samples.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

using samples::readAll;

// The real window's wiring of the recovery copy: a change reaches the copy a
// moment later, off the edit's own path; what keeps or removes it is tested
// with the fake window.
class TestWindowRecovery : public QObject, LedgerWindowFixture {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString folder() const { return m_dir.filePath(u"recovery"_s); }
    QString copy() const { return window->document().recoveryCopy()->dataPath(); }
    // The copy the window writes a moment after a change, once it is on the disk.
    void waitForCopy()
    {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy()), 60000);
        window->document().recoveryCopy()->waitForWrites();
    }
    QByteArray tableBytes() const
    {
        QByteArray out;
        [[maybe_unused]] const WriteResult r = encodeLedgerRecords(window->table(), out);
        return out;
    }
    // Three rows as a file would give them, then a Delete through the menu:
    // one change in the history.
    void deleteFirstOfThree()
    {
        window->table().appendRows({{u"2026/12/01"_s, QString(), u"500"_s, u"a"_s, QString()},
                                    {u"2026/12/02"_s, u"100"_s, QString(), u"b"_s, QString()},
                                    {u"2026/12/03"_s, u"50"_s, QString(), u"c"_s, QString()}});
        window->table().setSelection(1, 0, 1, 4);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        action(u"mnuDelete"_s)->trigger();
        QCOMPARE(window->table().Rows(), 3);
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void init()
    {
        QVERIFY(m_dir.isValid());
        // m_dir lasts for all the tests, so a copy left by the one before would still be found
        // here.
        QDir(folder()).removeRecursively();
        window = std::make_unique<LedgerWindow>();
        window->enableRecovery(folder());
        window->showCentred();
    }
    void cleanup()
    {
        MessageBoxSeam::reset();
        window.reset();
    }

    void changeReachesTheCopyAMomentLater()
    {
        deleteFirstOfThree();
        // Not on the edit's path: nothing is written while the change is made.
        QVERIFY(!QFile::exists(copy()));
        QTRY_VERIFY(QFile::exists(copy()));
        window->document().recoveryCopy()->waitForWrites();
        QCOMPARE(readAll(copy()), tableBytes());
    }

    void undoBackToTheFileRemovesIt()
    {
        deleteFirstOfThree();
        waitForCopy();
        action(u"mnuUndo"_s)->trigger();
        QTRY_VERIFY(!QFile::exists(copy()));
    }

    void closeBoxWithoutSavingRemovesIt()
    {
        deleteFirstOfThree();
        waitForCopy();
        MessageBoxSeam::setNextAnswer(MessageAnswer::No); // 保存しますか？ いいえ
        QVERIFY(window->close());
        window->document().recoveryCopy()->waitForWrites();
        QVERIFY(!QFile::exists(copy()));
    }

    void closeBoxCancelledKeepsIt()
    {
        deleteFirstOfThree();
        MessageBoxSeam::setNextAnswer(MessageAnswer::Cancel);
        QVERIFY(!window->close());
        waitForCopy();
        QCOMPARE(readAll(copy()), tableBytes());
    }

    void restoredCopyShowsItsFile()
    {
        const QString file = m_dir.filePath(u"pocket.m&m"_s);
        QVERIFY(samples::writeFile(file, samples::exampleBytes()));
        {
            // As the ended program knew the file: Save replaces it unasked.
            RecoveryCopy gone(folder());
            gone.write("1\r\n\"2026/12/20\",\"\",\"500\",\"gift\",\"500\"\r\n",
                       {file, file, QDateTime::currentDateTime(), 1,
                        stampFile(file, contentHash(samples::exampleBytes()))});
            gone.waitForWrites();
        }
        MessageBoxSeam::setNextAnswer(MessageAnswer::Yes);
        QVERIFY(mdlEdit::offerRecovery(*window));
        QCOMPARE(window->windowTitle(), file);
        QCOMPARE(window->table().TextMatrix(1, ColDetail), u"gift"_s);
        QCOMPARE(readAll(file), samples::exampleBytes());
        action(u"mnuSave"_s)->trigger();
        QCOMPARE(readAll(file),
                 QByteArray("1\r\n\"2026/12/20\",\"\",\"500\",\"gift\",\"500\"\r\n"));
        QTRY_VERIFY(!QFile::exists(copy()));
    }
};

QTEST_MAIN(TestWindowRecovery)
#include "tst_window_recovery.moc"
