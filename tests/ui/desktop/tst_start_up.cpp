// What the program opens at start: recovered entries first, a FILE of the
// command line next, and the last file only when the user asked for it.
#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "files/recovery_copies.h"
#include "ledger/ledger_table.h"
#include "ui/common/message_box.h"
#include "ui/common/settings.h"
#include "ui/desktop/application_setup.h"
#include "ui/desktop/start_up.h"
#include "ui/ledger/ledger_window.h"

#include "ledger_samples.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Each ledger holds one row, and its fourth field ("last", "given" or "restored") is what the test
// later reads back from ColDetail. That single word shows which of the three was opened, so the
// words have to stay different.
const QByteArray LastBytes = "1\r\n\"2026/12/01\",\"\",\"500\",\"last\",\"500\"\r\n";
const QByteArray GivenBytes = "1\r\n\"2026/12/02\",\"\",\"700\",\"given\",\"700\"\r\n";
const QByteArray RestoredBytes = "1\r\n\"2026/12/03\",\"\",\"900\",\"restored\",\"900\"\r\n";

// What stands first among the recent files: None leaves the list empty, Present puts last.m&m
// there, and Gone puts a path there at which no file exists.
enum class Recent { None, Present, Gone };
// Restored and Declined both leave a recovery copy in the folder and differ only in the answer to
// the question about it.
enum class Recovery { None, Restored, Declined };

} // namespace

// Needed to carry the enums through the data table's QVariant columns. The macro specialises a Qt
// template, so it has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(Recent)
Q_DECLARE_METATYPE(Recovery)

class TestStartUp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString recoveryFolder() const { return path(u"recovery"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        prepareApplication(*qApp);
    }
    // Runs after each data row. Settings and MessageBoxSeam are shared by the whole program, so a
    // value left by one row would otherwise decide what the next one opens.
    void cleanup()
    {
        MessageBoxSeam::reset();
        Settings::instance().setOpenLastFileAtStart(false);
        Settings::instance().setRecentFiles({});
        // A copy still lying here would bring the recovery question into a row that expects none.
        QDir(recoveryFolder()).removeRecursively();
    }

    // Declared first because Qt Test runs the slots in this order. After any other test, cleanup()
    // has already set the option to false, and the default would no longer be what is read.
    void offByDefault();
    void opensWhatComesFirst_data();
    void opensWhatComesFirst();
};

void TestStartUp::opensWhatComesFirst_data()
{
    QTest::addColumn<bool>("openLast");
    QTest::addColumn<Recent>("recent");
    QTest::addColumn<bool>("fileGiven");
    QTest::addColumn<Recovery>("recovery");
    QTest::addColumn<QString>("opened"); // the file in the caption, empty for none
    QTest::addColumn<QString>("detail"); // the first row's 内訳, empty for no rows
    QTest::addColumn<bool>("notFoundTold");

    QTest::newRow("off: an empty window, as ever")
        << false << Recent::Present << false << Recovery::None << u""_s << u""_s << false;
    QTest::newRow("off: a FILE given opens") << false << Recent::Present << true << Recovery::None
                                             << u"given.m&m"_s << u"given"_s << false;
    QTest::newRow("on: the last file opens") << true << Recent::Present << false << Recovery::None
                                             << u"last.m&m"_s << u"last"_s << false;
    QTest::newRow("on, no recent file: an empty window")
        << true << Recent::None << false << Recovery::None << u""_s << u""_s << false;
    // given.m&m exists and stands second in the recent files, yet the window is expected to stay
    // empty: only the first entry is tried.
    QTest::newRow("on, the last file gone: said so, an empty window")
        << true << Recent::Gone << false << Recovery::None << u""_s << u""_s << true;
    QTest::newRow("on, a FILE given opens instead")
        << true << Recent::Present << true << Recovery::None << u"given.m&m"_s << u"given"_s
        << false;
    // restored.m&m is written to disk without rows, so the detail "restored" can only come from
    // the recovery copy.
    QTest::newRow("on, restored entries stay")
        << true << Recent::Present << false << Recovery::Restored << u"restored.m&m"_s
        << u"restored"_s << false;
    QTest::newRow("on, recovery declined: the last file opens")
        << true << Recent::Present << false << Recovery::Declined << u"last.m&m"_s << u"last"_s
        << false;
}

void TestStartUp::opensWhatComesFirst()
{
    QFETCH(bool, openLast);
    QFETCH(Recent, recent);
    QFETCH(bool, fileGiven);
    QFETCH(Recovery, recovery);
    QFETCH(QString, opened);
    QFETCH(QString, detail);
    QFETCH(bool, notFoundTold);

    const QString last = path(u"last.m&m"_s);
    const QString given = path(u"given.m&m"_s);
    const QString restored = path(u"restored.m&m"_s);
    QVERIFY(samples::writeFile(last, LastBytes));
    QVERIFY(samples::writeFile(given, GivenBytes));
    // An empty ledger on purpose: if the file were read instead of the recovery copy, the table
    // would have no rows and the detail would not match.
    QVERIFY(samples::writeFile(restored, "0\r\n"));
    const QString gone = path(u"gone.m&m"_s);
    QFile::remove(gone);

    Settings &settings = Settings::instance();
    settings.setOpenLastFileAtStart(openLast);
    if (recent != Recent::None)
        settings.setRecentFiles({recent == Recent::Gone ? gone : last, given});
    if (recovery != Recovery::None) {
        // The copy of a program that ended without saving.
        RecoveryCopy left(recoveryFolder());
        left.write(RestoredBytes, {restored, restored, QDateTime::currentDateTime(), 1, {}});
        // The copy has to be complete on disk before the window below looks into the folder.
        left.waitForWrites();
        // Set ahead of the Ok below because the recovery question is the first box to come.
        MessageBoxSeam::setNextAnswer(recovery == Recovery::Restored ? MessageAnswer::Yes
                                                                     : MessageAnswer::No);
    }
    // Answers a message box, if one comes; none but the recovery question is
    // expected unless the last file has gone.
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);

    LedgerWindow window;
    // Recovery is enabled before openAtStart(), which must find restored entries already in place
    // to leave them alone.
    window.enableRecovery(recoveryFolder());
    window.showCentred();
    // An empty string stands for a command line without a FILE.
    openAtStart(window, fileGiven ? given : QString());

    QCOMPARE(window.windowTitle(), opened.isEmpty() ? programTitle() : path(opened));
    // Row 0 holds the headings, so an empty table has Rows() == 1 and the first entry is row 1.
    QCOMPARE(window.table().Rows() > 1 ? window.table().TextMatrix(1, ColDetail) : QString(),
             detail);
    // No message but the recovery question, and where the last file has gone,
    // the one that says so.
    QStringList texts;
    for (const MessageBoxSeam::Shown &box : MessageBoxSeam::shown())
        texts << box.text;
    // Each condition adds 0 or 1. Recovery declined gives 1 + 0 = 1, the last file gone gives 0 +
    // 1 = 1, and a plain start gives 0.
    QCOMPARE(texts.size(), int(recovery != Recovery::None) + int(notFoundTold));
    // Compared in both directions: the message must appear when the file has gone and must not
    // appear otherwise.
    QCOMPARE(texts.contains(msg::FileNotFound.arg(gone)), notFoundTold);
}

// A settings file without the key (every user's before this version).
void TestStartUp::offByDefault() { QVERIFY(!Settings::instance().openLastFileAtStart()); }

// Creates the application object before the test object, so qApp is valid in initTestCase(). The
// .moc is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
