#include "commands/entry_commands.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "ledger/ledger_table.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace pokori::mdlEdit;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

// Unsaved entries that the user chose not to save (いいえ) stay where they are
// when the Open that follows is cancelled or reads nothing: same rows, same
// cursor, same file, still unsaved, with their undo history.
class TestOpenKeepsEntries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void failedOpenKeepsUnsavedEntries_data();
    void failedOpenKeepsUnsavedEntries();
    void openAfterNoReplacesThem();
    void nothingUnsavedIsEmptiedAsBefore();
    void backupListKeepsASavedLedger_data();
    void backupListKeepsASavedLedger();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestOpenKeepsEntries::failedOpenKeepsUnsavedEntries_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message"); // the start of the one message after the question
    QTest::newRow("open dialog cancelled") << u"dialog"_s << QString();
    QTest::newRow("empty file chosen") << u"empty"_s << u"ファイル「"_s;
    QTest::newRow("backup dialog cancelled") << u"backup"_s << QString();
    QTest::newRow("dropped folder") << u"folder"_s << u"「"_s;
    QTest::newRow("dropped UTF-8 file") << u"utf8"_s << u"ファイル「"_s;
    QTest::newRow("recent file too large") << u"large"_s << u"ファイル「"_s;
    QTest::newRow("recent file gone") << u"gone"_s << u"ファイル「"_s;
}

void TestOpenKeepsEntries::failedOpenKeepsUnsavedEntries()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    const QString current = path(u"current.m&m"_s);
    QVERIFY(samples::writeFile(current, samples::exampleBytes()));
    FakeWindow w;
    openFileCommand(w, current);
    w.dialogScript.push_back([](const std::optional<EntryDialogFill> &) {
        return std::optional<EntryValues>(samples::entry(u"2003/09/01"_s, true, u"50"_s, u"x"_s));
    });
    addCommand(w);
    w.table().setSelection(2, 1, 3, 3);
    const Rows unsaved = w.rows();
    QCOMPARE(unsaved.size(), 4);
    const int changes = w.undoStack().count();
    QVERIFY(changes > 0);
    w.messages.clear();

    w.answers.push_back(MessageAnswer::No); // 変更が保存されていません。保存しますか？
    if (how == u"dialog"_s) {
        openCommand(w);
    } else if (how == u"empty"_s) {
        QVERIFY(samples::writeFile(path(u"empty.m&m"_s), QByteArray()));
        w.openAnswers.push_back(path(u"empty.m&m"_s));
        openCommand(w);
    } else if (how == u"backup"_s) {
        openBackupCommand(w);
    } else if (how == u"folder"_s) {
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder.m&m"_s));
        openFileCommand(w, path(u"folder.m&m"_s));
    } else if (how == u"utf8"_s) {
        QVERIFY(samples::writeFile(path(u"utf8.m&m"_s), "\xEF\xBB\xBF"
                                                        "1\r\n"));
        openFileCommand(w, path(u"utf8.m&m"_s));
    } else if (how == u"large"_s) {
        QFile large(path(u"large.m&m"_s));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(65 * 1024 * 1024)); // sparse: takes no room
        large.close();
        openFileCommand(w, large.fileName());
    } else {
        w.answers.clear(); // a file that is gone is told before any question
        openFileCommand(w, path(u"gone.m&m"_s));
    }

    QCOMPARE(w.rows(), unsaved);
    QCOMPARE(w.reloads, 0);
    QCOMPARE(w.caption(), current);
    QCOMPARE(w.FileName(), current);
    QCOMPARE(w.undoStack().count(), changes);
    QVERIFY(w.undoStack().canUndo());
    QVERIFY(!w.undoStack().isClean());
    QCOMPARE(w.table().Row(), 2);
    QCOMPARE(w.table().Col(), 1);
    QCOMPARE(w.table().RowSel(), 3);
    QCOMPARE(w.table().ColSel(), 3);
    QStringList texts;
    for (const auto &m : w.messages)
        texts.append(m.text);
    if (how != u"gone"_s) {
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts.takeFirst(), msg::ConfirmSaveChanges);
    }
    QCOMPARE(texts.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(texts.at(0).startsWith(message), qPrintable(texts.at(0)));
    // And they are still there to be kept: undo and save work on them.
    undoCommand(w);
    QCOMPARE(w.rows(), samples::exampleRows());
}

// Once the file is read, its rows take the place of the unsaved ones.
void TestOpenKeepsEntries::openAfterNoReplacesThem()
{
    const QString current = path(u"current.m&m"_s);
    const QString other = path(u"other.m&m"_s);
    QVERIFY(samples::writeFile(current, samples::exampleBytes()));
    QVERIFY(samples::writeFile(other, "1\r\n\"2004/01/01\",\"\",\"9\",\"o\",\"9\"\r\n"));
    FakeWindow w;
    openFileCommand(w, current);
    w.table().setSelection(2, 0, 2, 0);
    w.answers.push_back(MessageAnswer::Ok);
    deleteCommand(w);
    w.answers.push_back(MessageAnswer::No);
    w.openAnswers.push_back(other);
    openCommand(w);
    QCOMPARE(w.rows(), (Rows{{u"2004/01/01"_s, u""_s, u"9"_s, u"o"_s, u"9"_s}}));
    QCOMPARE(w.caption(), other);
    QCOMPARE(w.FileName(), other);
    QCOMPARE(w.reloads, 1);
    QCOMPARE(w.undoStack().count(), 0);
    QCOMPARE(w.table().Row(), 0);
    QCOMPARE(w.table().RowSel(), 0);
    QCOMPARE(samples::readAll(current), samples::exampleBytes()); // いいえ: not saved
}

// A ledger whose rows are all in its file goes before the dialog, as it always did.
void TestOpenKeepsEntries::nothingUnsavedIsEmptiedAsBefore()
{
    const QString current = path(u"current.m&m"_s);
    QVERIFY(samples::writeFile(current, samples::exampleBytes()));
    FakeWindow w;
    openFileCommand(w, current);
    openCommand(w);
    QCOMPARE(w.table().Rows(), 1);
    QCOMPARE(w.caption(), programTitle());
    QCOMPARE(w.reloads, 1);
    QVERIFY(w.messages.isEmpty());
}

void TestOpenKeepsEntries::backupListKeepsASavedLedger_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("list cancelled") << u"cancel"_s;
    QTest::newRow("an empty version chosen") << u"empty"_s;
    QTest::newRow("a version chosen") << u"version"_s;
}

// The list of backups is ours: a ledger whose rows are all in its file stays on
// screen, with its file and its mark, until a version is read in its place.
void TestOpenKeepsEntries::backupListKeepsASavedLedger()
{
    QFETCH(QString, how);
    const QString current = path(u"current.m&m"_s);
    QVERIFY(samples::writeFile(current, samples::exampleBytes()));
    const QByteArray older = "1\r\n\"2004/04/01\",\"\",\"1000\",\"old\",\"1000\"\r\n";
    FakeWindow w;
    openFileCommand(w, current);
    const Rows saved = w.rows();
    if (how == u"empty"_s) {
        QVERIFY(samples::writeFile(path(u"empty.m&m"_s), QByteArray()));
        w.openAnswers.push_back(path(u"empty.m&m"_s));
    } else if (how == u"version"_s) {
        QVERIFY(samples::writeFile(path(u"older.m&m"_s), older));
        w.openAnswers.push_back(path(u"older.m&m"_s));
    }
    openBackupCommand(w);
    QCOMPARE(w.backupDialogs.size(), 1);
    if (how == u"version"_s) {
        QCOMPARE(w.table().Rows(), 2);
        QCOMPARE(w.table().TextMatrix(1, ColDetail), u"old"_s);
        QVERIFY(!w.document().hasFile()); // a copy to look at: Save asks where
        QCOMPARE(w.caption(), programTitle());
        return;
    }
    QCOMPARE(w.reloads, 0);
    QCOMPARE(w.rows(), saved);
    QCOMPARE(w.document().currentFile(), std::optional<QString>(current));
    QCOMPARE(w.caption(), current);
    QCOMPARE(w.document().fileLock().lockedPath(), current);
    QVERIFY(!w.document().hasUnsavedEntries());
    // A version with no rows says so; a cancelled list says nothing.
    QCOMPARE(w.messages.size(), how == u"empty"_s ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestOpenKeepsEntries)
#include "tst_open_keeps_entries.moc"
