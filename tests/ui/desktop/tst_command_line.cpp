// The command line `pokori [Qt's options] [FILE]`: what it is read as, and
// what the real program prints and returns for it, without a display.
#include "files/ledger_lock.h"
#include "ui/desktop/command_line.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

// Tests the command line at two levels: parseCommandLine() is called directly with tables of
// arguments, and the built program is started as a child process whose exit status, output and
// ledger lock are observed. Each method ending in _data fills the rows that the test of the same
// name then fetches column by column. Child processes run without the display variables, so their
// success shows that no display was needed. The metatype declaration lets the parser's action be a
// column of those tables.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// The folder macro is joined to the name at compile time, so it has to expand to a string literal.
const QString Program = QStringLiteral(POKORI_BIN_DIR "/pokori");

// The exit code stays -1 when the program did not start, crashed or ran too long. A normal exit on
// Unix gives 0 to 255, so such a run cannot pass for an expected status.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program with no display to reach: anything that needs one fails.
Run runProgram(const QStringList &arguments)
{
    // A child still running when this object goes out of scope is killed by its destructor, which
    // covers the early return after a timeout.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as "offscreen" inherited from the caller would let
    // the program open windows without a display and hide a failure.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(Program, arguments);
    Run r;
    // Waits up to 30 seconds. A crash also counts as finished, so the exit status has to be
    // checked as well before the exit code means anything.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    // Read after the end, so both streams are complete. While waiting, QProcess collects them in
    // its own buffers, and the child does not block on a full pipe.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void relativePathIsFromCurrentFolder();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void usageErrors_data();
    void usageErrors();
    void qtOptions_data();
    void qtOptions();
    void qtOptionsReachQtAndFileOpens_data();
    void qtOptionsReachQtAndFileOpens();
};

void TestCommandLine::parse_data()
{
    // The names and types of the columns must agree with the QFETCH lines in parse(), and every
    // row gives its values in this order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file");

    using A = CommandLine::Action;
    // No argument at all is a normal start without a file, unlike the empty file name in the last
    // row, which is an error.
    QTest::newRow("nothing") << QStringList{} << A::Run << QString();
    QTest::newRow("a file") << QStringList{u"/home/a/家計.m&m"_s} << A::Run
                            << u"/home/a/家計.m&m"_s;
    QTest::newRow("a file with blanks")
        << QStringList{u"/home/a/b c/d e.m&m"_s} << A::Run << u"/home/a/b c/d e.m&m"_s;
    // The "." is dropped and "b/.." cancels out, so /home/a/./b/../c.m&m becomes /home/a/c.m&m.
    QTest::newRow("dots cleaned") << QStringList{u"/home/a/./b/../c.m&m"_s} << A::Run
                                  << u"/home/a/c.m&m"_s;
    // Percent escapes are decoded as UTF-8: %E5%AE%B6 gives 家 and %20 gives a blank.
    QTest::newRow("file URL") << QStringList{u"file:///home/a/%E5%AE%B6%20x.m&m"_s} << A::Run
                              << u"/home/a/家 x.m&m"_s;
    QTest::newRow("file URL, host localhost in capitals")
        << QStringList{u"FILE://localhost/tmp/a.m&m"_s} << A::Run << u"/tmp/a.m&m"_s;
    QTest::newRow("file URL, host LOCALHOST")
        << QStringList{u"file://LOCALHOST/tmp/a.m&m"_s} << A::Run << u"/tmp/a.m&m"_s;
    QTest::newRow("file URL, empty host")
        << QStringList{u"file:///tmp/a.m&m"_s} << A::Run << u"/tmp/a.m&m"_s;
    QTest::newRow("file URL without a host part")
        << QStringList{u"file:/tmp/a.m&m"_s} << A::Run << u"/tmp/a.m&m"_s;
    // Refused instead of falling back to /tmp/a.m&m on this computer, which would open a different
    // file.
    QTest::newRow("file URL of another computer")
        << QStringList{u"file://server/tmp/a.m&m"_s} << A::Error << QString();
    QTest::newRow("file URL with no path")
        << QStringList{u"file://localhost"_s} << A::Error << QString();
    QTest::newRow("a file that starts with a dash, after --")
        << QStringList{u"--"_s, u"/tmp/-x.m&m"_s} << A::Run << u"/tmp/-x.m&m"_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << A::ShowHelp << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << A::ShowHelp << QString();
    // The file comes first here, so help wins whatever the order, and the file is not kept in the
    // result.
    QTest::newRow("help wins over a file")
        << QStringList{u"/tmp/a.m&m"_s, u"--help"_s} << A::ShowHelp << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << A::ShowVersion << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << A::ShowVersion << QString();
    QTest::newRow("unknown long option") << QStringList{u"--foo"_s} << A::Error << QString();
    QTest::newRow("unknown short option") << QStringList{u"-x"_s} << A::Error << QString();
    QTest::newRow("a Qt option and a file")
        << QStringList{u"-style"_s, u"fusion"_s, u"/tmp/a.m&m"_s} << A::Run << u"/tmp/a.m&m"_s;
    QTest::newRow("help wins over a Qt option")
        << QStringList{u"-style"_s, u"fusion"_s, u"--help"_s} << A::ShowHelp << QString();
    QTest::newRow("-help, as Qt's options are written")
        << QStringList{u"-help"_s} << A::ShowHelp << QString();
    // The option is the last argument, so nothing is left to be its value.
    QTest::newRow("a Qt option without its value")
        << QStringList{u"-session"_s} << A::Error << QString();
    // The name is relative, so the expected path is worked out from the folder that is current
    // while the table is filled. The test must run in that same folder.
    QTest::newRow("a file called like a Qt option, after --")
        << QStringList{u"--"_s, u"-reverse"_s} << A::Run
        << QDir::current().absoluteFilePath(u"-reverse"_s);
    QTest::newRow("unknown word after one dash")
        << QStringList{u"-bogus"_s} << A::Error << QString();
    // An option that takes no value is refused when given one, and not read as plain --help.
    QTest::newRow("value after a flag") << QStringList{u"--help=yes"_s} << A::Error << QString();
    QTest::newRow("two files") << QStringList{u"a.m&m"_s, u"b.m&m"_s} << A::Error << QString();
    QTest::newRow("empty file name") << QStringList{QString()} << A::Error << QString();
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);
    // The first element takes the place of argv[0]; the arguments under test follow it.
    const CommandLine cl = parseCommandLine(QStringList{u"pokori"_s} + arguments);
    QCOMPARE(cl.action, action);
    QCOMPARE(cl.file, file);
    // A message is present exactly when the action is Error, so each row checks both directions.
    QCOMPARE(cl.message.isEmpty(), action != CommandLine::Action::Error);
}

void TestCommandLine::relativePathIsFromCurrentFolder()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const CommandLine cl = parseCommandLine({u"pokori"_s, u"sub/台帳.m&m"_s});
    // The current folder belongs to the whole process. It is put back before the comparison,
    // because a failing QCOMPARE returns at once and would leave later tests in a folder that is
    // about to be deleted.
    QDir::setCurrent(before);
    QCOMPARE(cl.file, QDir(dir.path()).filePath(u"sub/台帳.m&m"_s));
}

void TestCommandLine::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--help") << u"--help"_s << helpText();
    QTest::newRow("--version") << u"--version"_s << versionText();
}

void TestCommandLine::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    const Run r = runProgram({option});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
    QCOMPARE(r.err, QString());
    // The expected text comes from the program's own functions. Without this check, an empty text
    // on both sides would pass.
    QVERIFY(expected.contains(u"ポコリ帳"_s));
}

void TestCommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s}
                                    << u"pokori: 「--frobnicate」というオプションはありません。"_s;
    QTest::newRow("unknown short option")
        << QStringList{u"-q"_s} << u"pokori: 「-q」というオプションはありません。"_s;
    QTest::newRow("-bogus") << QStringList{u"-bogus"_s}
                            << u"pokori: 「-bogus」というオプションはありません。"_s;
    QTest::newRow("--bogus") << QStringList{u"--bogus"_s}
                             << u"pokori: 「--bogus」というオプションはありません。"_s;
    // The message names the option without "=1", the same text as for plain --bogus.
    QTest::newRow("--bogus=value")
        << QStringList{u"--bogus=1"_s} << u"pokori: 「--bogus」というオプションはありません。"_s;
    QTest::newRow("-hv, not read as -h -v")
        << QStringList{u"-hv"_s} << u"pokori: 「-hv」というオプションはありません。"_s;
    // Fusion is consumed as the value of -style, so -bogus is the first argument that is not
    // understood.
    QTest::newRow("after a Qt option")
        << QStringList{u"-style"_s, u"Fusion"_s, u"-bogus"_s, u"a.m&m"_s}
        << u"pokori: 「-bogus」というオプションはありません。"_s;
    // The first -bogus is the window title and therefore no error. The unknown options are --other
    // and the second -bogus, and the earlier of the two is named.
    QTest::newRow("the first of two, past a Qt option's value that looks like it")
        << QStringList{u"-qwindowtitle"_s, u"-bogus"_s, u"--other"_s, u"-bogus"_s}
        << u"pokori: 「--other」というオプションはありません。"_s;
    QTest::newRow("a Qt option without its value")
        << QStringList{u"a.m&m"_s, u"-style"_s} << u"pokori: 「-style」のあとに値がありません。"_s;
    QTest::newRow("two files") << QStringList{u"a.m&m"_s, u"b.m&m"_s}
                               << u"pokori: 開けるファイルは一つだけです。"_s;
    // The message quotes the whole URL and, apart from it, the host taken from it.
    QTest::newRow("file URL of another computer")
        << QStringList{u"file://nas.example/home/a.m&m"_s}
        << u"pokori: 「file://nas.example/home/a.m&m」は別のコンピューター「nas.example」の"
           "ファイルを指しています。開けるのはこのコンピューターのファイルだけです。"_s;
}

void TestCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const Run r = runProgram(arguments);
    QCOMPARE(r.exitCode, UsageErrorStatus);
    QCOMPARE(r.out, QString());
    // The whole error output is compared, so one additional line, even a warning from a library,
    // fails the row.
    QCOMPARE(r.err, firstLine + u"\n使い方は「pokori --help」で表示されます。\n"_s);
}

// Qt's standard options, as the QGuiApplication and QApplication constructors
// document them, with one dash or two and a value after a blank or "=": each is
// handed on to QApplication in the one form it reads, in the order given.
void TestCommandLine::qtOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("qtArguments");
    QTest::addColumn<QString>("file");

    const QString file = u"/tmp/家計.m&m"_s;
    // Each call adds two rows: the options alone, with no file expected, and the same options
    // followed by a file. The second shows that an option takes neither too few nor too many
    // arguments: in "-style Fusion FILE" the file must not be lost or taken as a value.
    const auto row = [&](const char *name, const QStringList &arguments,
                         const QStringList &qtArguments) {
        QTest::newRow(name) << arguments << qtArguments << QString();
        QTest::addRow("%s FILE", name) << arguments + QStringList{file} << qtArguments << file;
    };
    // The four spellings below must all end as this pair: one dash, with the value as an argument
    // of its own.
    const QStringList fusion{u"-style"_s, u"Fusion"_s};
    row("-style X", {u"-style"_s, u"Fusion"_s}, fusion);
    row("--style X", {u"--style"_s, u"Fusion"_s}, fusion);
    row("-style=X", {u"-style=Fusion"_s}, fusion);
    row("--style=X", {u"--style=Fusion"_s}, fusion);
    row("-stylesheet X", {u"-stylesheet"_s, u"/tmp/a.qss"_s}, {u"-stylesheet"_s, u"/tmp/a.qss"_s});
    row("-stylesheet=X", {u"-stylesheet=/tmp/a.qss"_s}, {u"-stylesheet"_s, u"/tmp/a.qss"_s});
    row("-widgetcount", {u"-widgetcount"_s}, {u"-widgetcount"_s});
    row("-reverse", {u"-reverse"_s}, {u"-reverse"_s});
    row("--reverse", {u"--reverse"_s}, {u"-reverse"_s});
    // The split is at "=" only; the colon and the comma stay in the value.
    row("-qmljsdebugger=X", {u"-qmljsdebugger=port:1234,block"_s},
        {u"-qmljsdebugger"_s, u"port:1234,block"_s});
    row("-platform X", {u"-platform"_s, u"offscreen"_s}, {u"-platform"_s, u"offscreen"_s});
    row("-platform X:options", {u"-platform"_s, u"xcb:nograb"_s},
        {u"-platform"_s, u"xcb:nograb"_s});
    row("-platformpluginpath X", {u"-platformpluginpath"_s, u"/opt/qpa"_s},
        {u"-platformpluginpath"_s, u"/opt/qpa"_s});
    row("-platformtheme X", {u"-platformtheme"_s, u"gtk3"_s}, {u"-platformtheme"_s, u"gtk3"_s});
    row("-plugin X", {u"-plugin"_s, u"evdevtablet"_s}, {u"-plugin"_s, u"evdevtablet"_s});
    row("-qwindowgeometry X", {u"-qwindowgeometry"_s, u"100x100+50+50"_s},
        {u"-qwindowgeometry"_s, u"100x100+50+50"_s});
    row("-qwindowicon X", {u"-qwindowicon"_s, u"/tmp/i.png"_s},
        {u"-qwindowicon"_s, u"/tmp/i.png"_s});
    row("-qwindowtitle X", {u"-qwindowtitle"_s, u"帳 two"_s}, {u"-qwindowtitle"_s, u"帳 two"_s});
    row("-session X", {u"-session"_s, u"10d2a8"_s}, {u"-session"_s, u"10d2a8"_s});
    row("-session=X, which Qt reads only apart", {u"-session=10d2a8"_s},
        {u"-session"_s, u"10d2a8"_s});
    row("-display X", {u"-display"_s, u"host:0.1"_s}, {u"-display"_s, u"host:0.1"_s});
    row("-geometry X", {u"-geometry"_s, u"640x480-0+0"_s}, {u"-geometry"_s, u"640x480-0+0"_s});
    // An option that needs a value takes the next argument even when it looks like an option.
    row("a value that starts with a dash", {u"-qwindowtitle"_s, u"-bogus"_s},
        {u"-qwindowtitle"_s, u"-bogus"_s});
    // Nothing is merged or sorted: both -style pairs are kept in their places, while --session=x
    // between them is rewritten as "-session" and "x".
    row("several, in their order, one twice",
        {u"-style"_s, u"Fusion"_s, u"-reverse"_s, u"--session=x"_s, u"-style"_s, u"Windows"_s},
        {u"-style"_s, u"Fusion"_s, u"-reverse"_s, u"-session"_s, u"x"_s, u"-style"_s,
         u"Windows"_s});
    // A file does not end the options; only "--" does, as in the next row.
    QTest::newRow("a Qt option after FILE")
        << QStringList{file, u"-reverse"_s} << QStringList{u"-reverse"_s} << file;
    QTest::newRow("after --, a file and no option")
        << QStringList{u"--"_s, u"/tmp/-reverse"_s} << QStringList{} << u"/tmp/-reverse"_s;
    QTest::newRow("none") << QStringList{file} << QStringList{} << file;
}

void TestCommandLine::qtOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, qtArguments);
    QFETCH(QString, file);
    const CommandLine cl = parseCommandLine(QStringList{u"pokori"_s} + arguments);
    // Compared first, so that a row refused by mistake fails with the parser's own message on
    // show.
    QCOMPARE(cl.message, QString());
    QCOMPARE(cl.action, CommandLine::Action::Run);
    QCOMPARE(cl.qtArguments, qtArguments);
    QCOMPARE(cl.file, file);
}

// The real program, given no display but Qt's option to do without one, starts
// and opens FILE: it holds the ledger's lock once the file is open.
void TestCommandLine::qtOptionsReachQtAndFileOpens_data()
{
    QTest::addColumn<QStringList>("options");
    // These options are placed between "-platform offscreen" and the file when the program is
    // started.
    QTest::newRow("-style Fusion") << QStringList{u"-style"_s, u"Fusion"_s};
    QTest::newRow("--style=Fusion") << QStringList{u"--style=Fusion"_s};
    QTest::newRow("-session x") << QStringList{u"-session"_s, u"x"_s};
    QTest::newRow("-reverse -stylesheet X")
        << QStringList{u"-reverse"_s, u"-stylesheet"_s, u"/dev/null"_s};
}

void TestCommandLine::qtOptionsReachQtAndFileOpens()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(u"お こづかい.m&m"_s);
    // The program opens a copy, so the shared example is neither locked nor changed.
    QVERIFY(QFile::copy(QStringLiteral(POKORI_FIXTURES "/example.m&m"), file));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these removed, the -platform option is what tells Qt to do without a display. If it did
    // not reach Qt, an inherited setting could not make up for it.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(Program, QStringList{u"-platform"_s, u"offscreen"_s} + options + QStringList{file});
    QVERIFY(p.waitForStarted());
    const LedgerLock lock;
    // Waits for either the lock or the end of the program, at most 60 seconds. A program that
    // gives up early thus fails at the next check and not after the full time.
    QTRY_VERIFY_WITH_TIMEOUT(
        lock.heldByOther(defaultLockFolder(), file) || p.state() == QProcess::NotRunning, 60000);
    QCOMPARE(p.state(), QProcess::Running);
    // The program would go on running with its window open, so it is ended by force. Its exit code
    // then says nothing and is not checked.
    p.kill();
    QVERIFY(p.waitForFinished());
    // Only the program's own messages count here; other output, such as Qt's warnings, is let
    // through.
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()).contains(u"pokori:"_s), false);
}

// Makes a QCoreApplication, so this test process needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
