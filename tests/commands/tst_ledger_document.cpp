// The open ledger as a document: the current file it answers for (and the
// caption shown from it), and the ledger's own data kept beside its rows,
// never in the .m&m file, following the ledger to a new name.
#include "commands/ledger_document.h"
#include "commands/mdl_edit.h"
#include "commands/program_title.h"
#include "files/ledger_data_store.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// The key is spelled out again inside the JSON that the "other" case writes by hand; change both
// together, or that case no longer shows that a foreign title is kept out.
const QString TitleKey = u"pageTitle"_s;

// A file that can't be opened gives the same empty array as an empty one, so a comparison with
// non-empty bytes fails in either case.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Drives a FakeWindow through the menu commands, then looks at its document or reads the data
// folder directly, so that what is in memory and what is on disk are checked apart.
class TestLedgerDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. Replacing m_dir deletes the
    // previous folder with its contents, so a FIFO or link left by one row can't meet the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(u"pocket.m&m"_s);
        QVERIFY(samples::writeFile(m_file, samples::exampleBytes()));
    }

    void captionFollowsTheCurrentFile();
    void aReadThatStopsEarlyLeavesNoFile();
    void ledgerDataIsKeptBesideNotInTheFile();
    void ledgerDataOfANewLedgerGoesWithItsFirstSave();
    void ledgerDataFollowsSaveAs();
    void newLedgerForgetsTheData();
    void saveAsOverAnotherLedgerTakesNoneOfItsData();
    void whatStandsAtTheDataFileIsCheckedBeforeItIsRead_data();
    void whatStandsAtTheDataFileIsCheckedBeforeItIsRead();
    void dataIsNeverWrittenThroughALink();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void TestLedgerDocument::captionFollowsTheCurrentFile()
{
    FakeWindow w;
    // Attached before the first open, so the count of 1 below covers that open and nothing
    // earlier.
    QSignalSpy changed(&w.document(), &LedgerDocument::currentFileChanged);
    QVERIFY(!w.document().hasFile());
    QCOMPARE(w.caption(), programTitle());

    mdlEdit::openFileCommand(w, m_file);
    QCOMPARE(w.document().currentFile(), std::optional<QString>(m_file));
    QCOMPARE(w.caption(), m_file);
    QCOMPARE(changed.count(), 1);

    // A file named like the program title is still a file.
    const QString titled = m_dir->filePath(programTitle());
    QVERIFY(samples::writeFile(titled, samples::exampleBytes()));
    mdlEdit::openFileCommand(w, titled);
    QVERIFY(w.document().hasFile());
    QCOMPARE(w.document().currentFile(), std::optional<QString>(titled));

    mdlEdit::closeCommand(w); // nothing unsaved: nothing asked
    QVERIFY(!w.document().hasFile());
    QCOMPARE(w.caption(), programTitle());
}

void TestLedgerDocument::aReadThatStopsEarlyLeavesNoFile()
{
    const QString broken = m_dir->filePath(u"broken.m&m"_s);
    // One whole row, then a second cut off inside its quoted date: the reader has something to
    // show but never reaches a proper end.
    QVERIFY(samples::writeFile(broken,
                               "2\r\n\"2004/04/01\",\"\",\"100\",\"a\",\"100\"\r\n\"2004/04/0"));
    FakeWindow w;
    mdlEdit::openFileCommand(w, broken);
    // Row 0 is the header, so more than one row means that at least one entry was read.
    QVERIFY(w.table().Rows() > 1); // what could be read is shown
    QVERIFY(!w.document().hasFile());
    QCOMPARE(w.caption(), programTitle());
    QVERIFY(!w.document().fileStamp().isKnown());
}

void TestLedgerDocument::ledgerDataIsKeptBesideNotInTheFile()
{
    const QByteArray before = readAll(m_file);
    const QString data = m_dir->filePath(u"ledgers"_s);
    {
        // This window is gone before the second one opens the ledger, so the title found there
        // comes from the disk and not from a document still in memory.
        FakeWindow w;
        w.document().setDataFolder(data);
        mdlEdit::openFileCommand(w, m_file);
        // Created after the open, so only the change made by setLedgerValue is counted.
        QSignalSpy changed(&w.document(), &LedgerDocument::ledgerDataChanged);
        QVERIFY(w.document().setLedgerValue(TitleKey, u"ぼくのおこづかい"_s));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), TitleKey);
        w.fileName = m_file;
        mdlEdit::saveCommand(w);
        QVERIFY(w.document().fileStamp().isKnown());
        QVERIFY(!w.document().hasUnsavedEntries());
    }
    // The .m&m file holds its rows and nothing else.
    QCOMPARE(readAll(m_file), before);
    FakeWindow again;
    again.document().setDataFolder(data);
    mdlEdit::openFileCommand(again, m_file);
    QCOMPARE(again.document().ledgerValue(TitleKey).toString(), u"ぼくのおこづかい"_s);
    // Readable by the user alone.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(ledgerDataFileFor(data, m_file)).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner, nothing for group or others.
    QCOMPARE(st.st_mode & 0777, 0600u);
}

void TestLedgerDocument::ledgerDataOfANewLedgerGoesWithItsFirstSave()
{
    const QString target = m_dir->filePath(u"new.m&m"_s);
    FakeWindow w;
    w.setRows({{u"2026/12/01"_s, u""_s, u"3000"_s, u"おこづかい"_s, u"3000"_s}});
    // Leaves the undo stack's clean state, so the rows put in directly count as a change that has
    // not been saved.
    w.undoStack().resetClean();
    QVERIFY(w.document().setLedgerValue(TitleKey, u"12月"_s));
    QVERIFY(!QFileInfo::exists(w.ledgerData)); // nothing to write it for yet
    // With no current file the save has to ask for a name. The answer is queued first, because the
    // command runs to its end within the call.
    w.saveAnswers.push_back(target);
    mdlEdit::saveCommand(w);
    QCOMPARE(w.document().currentFile(), std::optional<QString>(target));
    // Read from the folder and not asked of the document, which would still know the title had
    // nothing been written.
    QCOMPARE(readLedgerData(w.ledgerData, target).data.value(TitleKey).toString(), u"12月"_s);
}

void TestLedgerDocument::ledgerDataFollowsSaveAs()
{
    const QString copy = m_dir->filePath(u"copy.m&m"_s);
    FakeWindow w;
    mdlEdit::openFileCommand(w, m_file);
    QVERIFY(w.document().setLedgerValue(TitleKey, u"旅行"_s));
    w.saveAnswers.push_back(copy);
    mdlEdit::saveAsCommand(w);
    QCOMPARE(w.document().currentFile(), std::optional<QString>(copy));
    QCOMPARE(readLedgerData(w.ledgerData, copy).data.value(TitleKey).toString(), u"旅行"_s);
    // The first file keeps its own.
    QCOMPARE(readLedgerData(w.ledgerData, m_file).data.value(TitleKey).toString(), u"旅行"_s);
    // A change after Save As belongs to the new name alone.
    QVERIFY(w.document().setLedgerValue(TitleKey, u"旅行２"_s));
    // No save lies between the change and this read: once the ledger has a file, setLedgerValue
    // writes the data by itself.
    QCOMPARE(readLedgerData(w.ledgerData, copy).data.value(TitleKey).toString(), u"旅行２"_s);
    QCOMPARE(readLedgerData(w.ledgerData, m_file).data.value(TitleKey).toString(), u"旅行"_s);
}

void TestLedgerDocument::newLedgerForgetsTheData()
{
    FakeWindow w;
    mdlEdit::openFileCommand(w, m_file);
    QVERIFY(w.document().setLedgerValue(TitleKey, u"旅行"_s));
    mdlEdit::newCommand(w);
    // Undefined is what QJsonValue gives for a missing key; an empty title would be a string and
    // fail here.
    QVERIFY(w.document().ledgerValue(TitleKey).isUndefined());
    // Kept for the file, for the next time it is opened.
    QCOMPARE(readLedgerData(w.ledgerData, m_file).data.value(TitleKey).toString(), u"旅行"_s);
}

// The data file belongs to a path, so the title kept for the other ledger would turn up in the one
// saved over it. Saving a ledger without data must therefore clear what the target had, not just
// skip writing.
void TestLedgerDocument::saveAsOverAnotherLedgerTakesNoneOfItsData()
{
    const QString other = m_dir->filePath(u"other.m&m"_s);
    QVERIFY(samples::writeFile(other, samples::exampleBytes()));
    FakeWindow w;
    mdlEdit::openFileCommand(w, other);
    QVERIFY(w.document().setLedgerValue(TitleKey, u"ほかの帳面"_s));
    // A ledger with nothing of its own saved over the other one.
    mdlEdit::openFileCommand(w, m_file);
    QVERIFY(w.document().ledgerValue(TitleKey).isUndefined());
    w.saveAnswers.push_back(other);
    mdlEdit::saveAsCommand(w);
    QCOMPARE(w.document().currentFile(), std::optional<QString>(other));
    // None means that nothing is kept for the path, which differs from data that is there but
    // Refused or Damaged.
    QCOMPARE(int(readLedgerData(w.ledgerData, other).status), int(LedgerDataRead::Status::None));
    FakeWindow again;
    again.document().setDataFolder(w.ledgerData);
    mdlEdit::openFileCommand(again, other);
    QVERIFY(again.document().ledgerValue(TitleKey).isUndefined());
}

// Refused is for things whose content must not be read at all, Damaged for a plain file that was
// read but can't be used. The status travels as int, so the enum needs no metatype.
void TestLedgerDocument::whatStandsAtTheDataFileIsCheckedBeforeItIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("FIFO") << u"fifo"_s << int(LedgerDataRead::Status::Refused);
    QTest::newRow("link to /dev/zero") << u"zero"_s << int(LedgerDataRead::Status::Refused);
    QTest::newRow("folder") << u"folder"_s << int(LedgerDataRead::Status::Refused);
    QTest::newRow("larger than the bound") << u"large"_s << int(LedgerDataRead::Status::Refused);
    QTest::newRow("not JSON") << u"garbage"_s << int(LedgerDataRead::Status::Damaged);
    QTest::newRow("kept for another ledger") << u"other"_s << int(LedgerDataRead::Status::Damaged);
}

void TestLedgerDocument::whatStandsAtTheDataFileIsCheckedBeforeItIsRead()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    const QString folder = m_dir->filePath(u"ledgers"_s);
    QVERIFY(QDir().mkpath(folder));
    // The obstacle has to stand at the very path the reader will work out for this ledger, so the
    // name comes from the same function.
    const QString at = ledgerDataFileFor(folder, m_file);
    const QByteArray name = QFile::encodeName(at);
    if (kind == u"fifo") {
        // A plain open for reading would wait here until some writer came, and the test would
        // hang.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"zero") {
        // Reading to the end would never finish, as /dev/zero has none.
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(at));
    } else if (kind == u"large") {
        QFile f(at);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 3 GiB is 3,221,225,472 bytes, more than a 32-bit int holds; the LL keeps the
        // multiplication in 64 bits.
        QVERIFY(f.resize(3LL * 1024 * 1024 * 1024)); // sparse
    } else if (kind == u"garbage") {
        QVERIFY(samples::writeFile(at, "\x00\xff{"));
    } else if (kind == u"other") {
        // Well-formed JSON with a title, but the path it names is not m_file. Taken as it is, "x"
        // would show up in the last check below.
        QVERIFY(
            samples::writeFile(at, R"({"ledger":"/elsewhere/x.m&m","data":{"pageTitle":"x"}})"));
    }
    // Answers at once, without blocking or reading what stands there.
    QCOMPARE(int(readLedgerData(folder, m_file).status), status);
    // The document opens the ledger all the same, with nothing of its own.
    FakeWindow w;
    w.document().setDataFolder(folder);
    mdlEdit::openFileCommand(w, m_file);
    QVERIFY(w.document().hasFile());
    QVERIFY(w.document().ledgerValue(TitleKey).isUndefined());
}

void TestLedgerDocument::dataIsNeverWrittenThroughALink()
{
    const QString folder = m_dir->filePath(u"ledgers"_s);
    QVERIFY(QDir().mkpath(folder));
    // The owner may list, write and enter the folder, so the refusal expected below does not come
    // from missing rights to it.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString victim = m_dir->filePath(u"notes.txt"_s);
    QVERIFY(samples::writeFile(victim, "mine"));
    // symlink takes the target first and the new name second: the data file's name now leads to
    // notes.txt.
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(),
                       QFile::encodeName(ledgerDataFileFor(folder, m_file)).constData()),
             0);
    // Both halves matter: the write has to report failure, and the file behind the link has to
    // keep its bytes.
    QVERIFY(!writeLedgerData(folder, m_file, QJsonObject{{TitleKey, u"x"_s}}).ok());
    QCOMPARE(readAll(victim), QByteArray("mine"));
}

// Starts a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestLedgerDocument)
#include "tst_ledger_document.moc"
