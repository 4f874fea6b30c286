// The command line `pokori [FILE]`: what it is read as, and what the real
// program prints and returns for it, without a display.
#include "ui/desktop/command_line.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

// Lets the data table of parse() carry the action from addColumn to QFETCH as a QVariant. The
// macro must stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// POKORI_BIN_DIR has to expand to a string literal, since it is joined with the program's name at
// compile time.
const QString Program = QStringLiteral(POKORI_BIN_DIR "/pokori");

// exitCode stays at -1 unless the program ended normally, so a failed start, a timeout or a crash
// cannot pass for the status 0.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program with no display to reach: anything that needs one fails.
Run runProgram(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well as the two display variables: left at a value such as
    // "offscreen", it would let the program open its windows without any display.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(Program, arguments);
    Run r;
    // Waits at most 30 seconds. It is also false when the program could not be started, and the
    // untouched Run then goes back; a process still running is killed when p is destroyed.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    // Both channels are read only after the end. QProcess collects them while it waits, so a long
    // text does not block the program on a full pipe.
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
};

void TestCommandLine::parse_data()
{
    // The values streamed into each row must follow the order of these columns: arguments, action,
    // file.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file");

    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << A::Run << QString();
    QTest::newRow("a file") << QStringList{u"/home/a/家計.m&m"_s} << A::Run
                            << u"/home/a/家計.m&m"_s;
    QTest::newRow("a file with blanks")
        << QStringList{u"/home/a/b c/d e.m&m"_s} << A::Run << u"/home/a/b c/d e.m&m"_s;
    // "./" is dropped and "b/.." cancels itself out, so /home/a/./b/../c.m&m becomes
    // /home/a/c.m&m.
    QTest::newRow("dots cleaned") << QStringList{u"/home/a/./b/../c.m&m"_s} << A::Run
                                  << u"/home/a/c.m&m"_s;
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
    // A foreign host is an error; dropping the host would open /tmp/a.m&m of this computer, which
    // is a different file.
    QTest::newRow("file URL of another computer")
        << QStringList{u"file://server/tmp/a.m&m"_s} << A::Error << QString();
    QTest::newRow("file URL with no path")
        << QStringList{u"file://localhost"_s} << A::Error << QString();
    QTest::newRow("a file that starts with a dash, after --")
        << QStringList{u"--"_s, u"/tmp/-x.m&m"_s} << A::Run << u"/tmp/-x.m&m"_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << A::ShowHelp << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << A::ShowHelp << QString();
    QTest::newRow("help wins over a file")
        << QStringList{u"/tmp/a.m&m"_s, u"--help"_s} << A::ShowHelp << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << A::ShowVersion << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << A::ShowVersion << QString();
    QTest::newRow("unknown long option") << QStringList{u"--foo"_s} << A::Error << QString();
    QTest::newRow("unknown short option") << QStringList{u"-x"_s} << A::Error << QString();
    QTest::newRow("a Qt option is not ours")
        << QStringList{u"-style"_s, u"fusion"_s} << A::Error << QString();
    QTest::newRow("value after a flag") << QStringList{u"--help=yes"_s} << A::Error << QString();
    QTest::newRow("two files") << QStringList{u"a.m&m"_s, u"b.m&m"_s} << A::Error << QString();
    // One empty argument differs from no argument: the row "nothing" starts the program without a
    // file, this one is an error.
    QTest::newRow("empty file name") << QStringList{QString()} << A::Error << QString();
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);
    // The parser expects the whole argument list with the program's name in front, so the name is
    // added here and left out of the rows.
    const CommandLine cl = parseCommandLine(QStringList{u"pokori"_s} + arguments);
    QCOMPARE(cl.action, action);
    QCOMPARE(cl.file, file);
    // A message is present exactly when the action is Error; each row checks one direction of this
    // rule.
    QCOMPARE(cl.message.isEmpty(), action != CommandLine::Action::Error);
}

void TestCommandLine::relativePathIsFromCurrentFolder()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const CommandLine cl = parseCommandLine({u"pokori"_s, u"sub/台帳.m&m"_s});
    // The folder is put back before the comparison, because a failing QCOMPARE leaves the function
    // at once and the later tests would run in a temporary folder that is gone.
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
    // Nothing may reach the error channel, so even a warning about a missing display fails the
    // test.
    QCOMPARE(r.err, QString());
    // The expected text comes from the program's own functions, so this makes sure that it is not
    // empty and holds the Japanese name.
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
    QTest::newRow("two files") << QStringList{u"a.m&m"_s, u"b.m&m"_s}
                               << u"pokori: 開けるファイルは一つだけです。"_s;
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
    // The whole error output is compared: the message, then the hint about --help, each ended by a
    // line feed, and nothing more.
    QCOMPARE(r.err, firstLine + u"\n使い方は「pokori --help」で表示されます。\n"_s);
}

// Without a GUI application object this test program needs no display itself.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
