// The settings facade: a user's settings file of an earlier version is read as
// it was meant and left byte for byte as it was; each setter writes the form
// that version wrote and announces the change.
#include "commands/ledger_document.h"
#include "ui/common/settings.h"
#include "ui/desktop/recent_files.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_window.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/printing/print_options.h"

#include "ledger/ledger_table.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Where the program's settings live under the test's own HOME.
QString settingsPath()
{
    // Spelled out here rather than asked of the facade, so that initTestCase can compare the two.
    // The later byte comparisons mean something only if both name the same file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/pokori/pokori.conf"_s;
}

QByteArray bytesOf(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty file, so a caller that
    // needs contents has to check for them, as initTestCase does with the fixture.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts `bytes` in place of the settings file, with a time of its own, so that
// the facade sees a file other than the one it read last.
void writeSettingsFile(const QByteArray &bytes, int stamp)
{
    // QVERIFY and QCOMPARE return from the function they stand in, so a failure here marks the
    // test as failed but the calling slot still runs on.
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    // Closing first flushes the bytes, so that no late write moves the modification time after it
    // is set. setFileTime needs an open file, and ReadWrite opens it without emptying it, which
    // WriteOnly alone would do.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The stamp counts seconds from the start of 2020: 0 gives 00:00:00 and 101 gives 00:01:41.
    // Different stamps give different times even when two writes fall within the same moment of
    // the real clock.
    QVERIFY(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(stamp),
                             QFileDevice::FileModificationTime));
}

using Change = std::function<void(Settings &)>;

} // namespace

// Lets a Change travel through a test data column and QFETCH. The macro has to stand outside any
// namespace and before the first addColumn<Change>.
Q_DECLARE_METATYPE(Change)

class TestSettings : public QObject {
    Q_OBJECT

    QByteArray m_fixture;

private Q_SLOTS:
    void initTestCase();

    // Qt Test runs the slots in the order declared here. This one compares with the untouched
    // fixture, so it must stay ahead of the slots that write, which all share the one settings
    // file.
    void existingFileIsReadUnchanged();
    void writesTheFormEarlierVersionsRead_data();
    void writesTheFormEarlierVersionsRead();
    void changedFiresOncePerChange_data();
    void changedFiresOncePerChange();
    void unreadableValuesGiveTheDefaults_data();
    void unreadableValuesGiveTheDefaults();
    void recentFileCountShortensTheList();
};

void TestSettings::initTestCase()
{
    // A user's file as an earlier version wrote it, in place before anything
    // reads the settings.
    m_fixture = bytesOf(QStringLiteral(POKORI_FIXTURES "/settings/pokori.conf"));
    // An empty array would mean a missing fixture, and the comparisons with it would then prove
    // nothing.
    QVERIFY(!m_fixture.isEmpty());
    // QFile creates no folders, and a fresh HOME need not have this one yet.
    QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
    writeSettingsFile(m_fixture, 0);
    QCOMPARE(Settings::instance().fileName(), settingsPath());
}

// Reads the fixture twice over, first through the getters and then through the windows that use
// them, and compares the bytes of the file at the very end. Nothing in between may call a setter
// that changes a value.
void TestSettings::existingFileIsReadUnchanged()
{
    const Settings &settings = Settings::instance();
    QCOMPARE(settings.dateStyle(), DateStyle::JapaneseEra);
    // The second path holds a comma, which is also what parts the entries in the file. It has to
    // come back as one path, so the list has three entries and not four.
    QCOMPARE(settings.recentFiles(),
             (QStringList{u"/home/hanako/おこづかい/2026年.m&m"_s,
                          u"/home/hanako/old, with comma.m&m"_s, u"/media/usb/花子.m&m"_s}));
    QCOMPARE(settings.recentFileCount(), 8);
    QVERIFY(!settings.openLastFileAtStart());
    QCOMPARE(settings.csvEncoding(), CsvEncoding::Cp932);
    QCOMPARE(settings.csvFolder(), u"/home/hanako/書類"_s);
    QCOMPARE(settings.csvImportFolder(), u"/home/hanako/ダウンロード"_s);
    QCOMPARE(settings.pdfFolder(), u"/home/hanako/PDF"_s);
    const PrintRange range = settings.printRange();
    QVERIFY(!range.wholeLedger);
    QCOMPARE(range.from, (YearMonth{2026, 4}));
    QCOMPARE(range.to, (YearMonth{2026, 5}));
    QCOMPARE(settings.pageTitles(),
             (QMap<QString, QString>{{u"/home/hanako/おこづかい/2026年.m&m"_s, u"花子の四月"_s},
                                     {u"/media/usb/花子.m&m"_s, u"旅行"_s}}));
    // The saved window states are compared by length alone: 66 and 38 bytes are what the fixture
    // holds. A new fixture needs new numbers here.
    QCOMPARE(settings.monthlyTotalsPlace().geometry.size(), 66);
    QCOMPARE(settings.monthlyTotalsPlace().splitter.size(), 38);
    // An earlier version's file has no page: the window opens on its months.
    QCOMPARE(settings.monthlyTotalsPlace().page, QString());

    // And as the windows read them.
    LedgerDocument ledger;
    // The title is looked up by the path of the ledger, so attaching the path is enough and no
    // such file has to exist.
    ledger.attachFile(u"/media/usb/花子.m&m"_s, FileStamp());
    QCOMPARE(loadPageTitle(ledger), u"旅行"_s);
    QCOMPARE(loadPrintOptions().dateStyle, DateStyle::JapaneseEra);
    {
        QMenu file;
        RecentFiles recent(&file, nullptr);
        // Emitted by hand, since the menu is never opened here. It stands for the user opening the
        // File menu, after which the actions of the submenu are counted.
        Q_EMIT file.aboutToShow();
        QCOMPARE(recent.menu()->actions().size(), 3 + 2); // the files, a line, 一覧を消去
        LedgerTable table;
        const MonthlyTotalsWindow monthly(table, nullptr);
        // 設定 shows them all, and キャンセル leaves them.
        PreferencesDialog preferences;
        QVERIFY(preferences.findChild<QRadioButton *>(u"japaneseEra"_s)->isChecked());
        QVERIFY(preferences.findChild<QRadioButton *>(u"cp932"_s)->isChecked());
        preferences.reject();
        // The ledger window, started and closed.
        LedgerWindow window;
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // close() gives true only if the window accepted it, so an empty ledger must close without
        // being held back.
        QVERIFY(window.close());
    }

    // Compared after the block has ended, so that whatever the windows do in their destructors is
    // covered too.
    QCOMPARE(bytesOf(settingsPath()), m_fixture);
}

void TestSettings::writesTheFormEarlierVersionsRead_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QByteArray>("line");
    const auto row = [](const char *name, Change change, const char *group, const char *line) {
        // The group and the line are kept as raw bytes, because the test compares them with the
        // bytes of the file and not with decoded text.
        QTest::newRow(name) << change << QByteArray(group) << QByteArray(line);
    };
    // The rows run in order on one file. The fixture has the Japanese era and CP932, so going to
    // the other value and back makes each row of these two pairs a real change.
    row(
        "西暦", [](Settings &s) { s.setDateStyle(DateStyle::Gregorian); }, "[print]",
        "dateStyle=gregorian");
    row(
        "和暦", [](Settings &s) { s.setDateStyle(DateStyle::JapaneseEra); }, "[print]",
        "dateStyle=japaneseEra");
    row(
        "UTF-8", [](Settings &s) { s.setCsvEncoding(CsvEncoding::Utf8WithBom); }, "[General]",
        "csvEncoding=utf-8");
    row(
        "CP932", [](Settings &s) { s.setCsvEncoding(CsvEncoding::Cp932); }, "[General]",
        "csvEncoding=cp932");
    // The folder is expected as plain UTF-8 in the file, so a writer that escapes characters
    // outside ASCII fails this row.
    row(
        "CSV folder", [](Settings &s) { s.setCsvFolder(u"/tmp/表"_s); }, "[General]",
        "csvFolder=/tmp/表");
    row(
        "recent files",
        [](Settings &s) {
            // The expected line parts the paths with a comma and a space, and has no quotes around
            // them.
            s.setRecentFiles({u"/a.m&m"_s, u"/b.m&m"_s});
        },
        "[General]", "recentFiles=/a.m&m, /b.m&m");
    row(
        "whole ledger",
        [](Settings &s) {
            // Months are passed along with the whole ledger, yet the range line must say all.
            s.setPrintRange({true, {2026, 1}, {2026, 3}});
        },
        "[print]", "range=all");
    row(
        "months from",
        [](Settings &s) {
            // The month is padded to two digits: {2026, 1} is written as 2026/01.
            s.setPrintRange({false, {2026, 1}, {2026, 3}});
        },
        "[print]", "from=2026/01");
}

void TestSettings::writesTheFormEarlierVersionsRead()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, group);
    QFETCH(QByteArray, line);
    // The file is read right after the setter returns, so a setter that puts off its writing to a
    // later event fails here.
    change(Settings::instance());
    const QList<QByteArray> lines = bytesOf(settingsPath()).split('\n');
    const qsizetype at = lines.indexOf(line);
    // The whole line has to match, not a part of it. indexOf gives -1 when it is absent, and at 0
    // there would be no room for a group above it, so both fail.
    QVERIFY2(at > 0, line.constData());
    // The line stands in its group.
    qsizetype groupAt = at;
    // Walks up to the nearest line that begins with a bracket. That is the header the line belongs
    // to, since an INI group runs until the next header.
    while (groupAt > 0 && !lines.at(groupAt).startsWith('['))
        --groupAt;
    QCOMPARE(lines.at(groupAt), group);
}

void TestSettings::changedFiresOncePerChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("key");
    const auto row = [](const char *name, Change change, const QString &key) {
        QTest::newRow(name) << change << key;
    };
    // Each row must set a value other than the one in force, or no signal comes. The writing test
    // ends on the Japanese era, CP932 and /tmp/表, so Gregorian, UTF-8 and /tmp/csv are changes.
    row(
        "日付の表示", [](Settings &s) { s.setDateStyle(DateStyle::Gregorian); },
        Settings::DateStyleKey);
    row(
        "recent files", [](Settings &s) { s.setRecentFiles({u"/c.m&m"_s}); },
        Settings::RecentFilesKey);
    row(
        "recent file count", [](Settings &s) { s.setRecentFileCount(12); },
        Settings::RecentFileCountKey);
    row(
        "open last file", [](Settings &s) { s.setOpenLastFileAtStart(true); },
        Settings::OpenLastFileAtStartKey);
    row(
        "CSV encoding", [](Settings &s) { s.setCsvEncoding(CsvEncoding::Utf8WithBom); },
        Settings::CsvEncodingKey);
    row(
        "CSV folder", [](Settings &s) { s.setCsvFolder(u"/tmp/csv"_s); }, Settings::CsvFolderKey);
    row(
        "CSV import folder", [](Settings &s) { s.setCsvImportFolder(u"/tmp/in"_s); },
        Settings::CsvImportFolderKey);
    row(
        "PDF folder", [](Settings &s) { s.setPdfFolder(u"/tmp/pdf"_s); }, Settings::PdfFolderKey);
    row(
        "CSV import preview size", [](Settings &s) { s.setCsvImportPreviewSize(QSize(800, 900)); },
        Settings::CsvImportPreviewSizeKey);
    // The escape \x1f takes in every hex digit that follows it. It ends where it should because 金
    // is none; a digit or a letter from a to f there would become part of it.
    row(
        "CSV import layout", [](Settings &s) { s.setCsvImportLayout(u"日付\x1f金額"_s, u"{}"_s); },
        Settings::CsvImportLayoutsKey);
    row(
        "page titles",
        [](Settings &s) {
            s.setPageTitles({{u"/a.m&m"_s, u"題"_s}});
        },
        Settings::PageTitlesKey);
}

void TestSettings::changedFiresOncePerChange()
{
    QFETCH(Change, change);
    QFETCH(QString, key);
    Settings &settings = Settings::instance();
    QSignalSpy changed(&settings, &Settings::changed);
    change(settings);
    QCOMPARE(changed.size(), 1);
    // The signal carries the key of the setting that changed, as its first argument.
    QCOMPARE(changed.at(0).at(0).toString(), key);
    // The same again changes nothing: no signal, the file as it was.
    const QByteArray before = bytesOf(settingsPath());
    change(settings);
    // The spy goes on collecting over both calls, so a size still at 1 means that the second call
    // was silent.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(bytesOf(settingsPath()), before);
}

void TestSettings::unreadableValuesGiveTheDefaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    // The empty array leaves a file of no bytes in place, and every setting checked below reads as
    // its default.
    QTest::newRow("no file") << QByteArray() << 8;
    // Each value is of a kind its setting cannot take, such as a word for a number, and falls back
    // to the default: a count of many gives 8.
    QTest::newRow("values of no meaning")
        << QByteArray("[General]\ncsvEncoding=latin1\nrecentFileCount=many\n"
                      "openLastFileAtStart=perhaps\n[print]\ndateStyle=showa\nrange=some\n"
                      "from=April\n")
        << 8;
    // A number that can be read but lies out of range is brought to the nearest limit instead of
    // the default: -3 gives 0, and 1000 gives 20.
    QTest::newRow("a count below none") << QByteArray("[General]\nrecentFileCount=-3\n") << 0;
    QTest::newRow("a count above the most")
        << QByteArray("[General]\nrecentFileCount=1000\n") << 20;
}

void TestSettings::unreadableValuesGiveTheDefaults()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    // Static, so that it goes on from row to row: 101, 102 and so on. None of these equals the 0
    // used in initTestCase, so the facade sees a new file each time.
    static int stamp = 100;
    writeSettingsFile(file, ++stamp);
    const Settings &settings = Settings::instance();
    QCOMPARE(settings.dateStyle(), DateStyle::Gregorian);
    QCOMPARE(settings.csvEncoding(), CsvEncoding::Utf8WithBom);
    QVERIFY(!settings.openLastFileAtStart());
    QVERIFY(settings.printRange().wholeLedger);
    QCOMPARE(settings.printRange().from, YearMonth{});
    QCOMPARE(settings.recentFileCount(), count);
    // Reading must not repair the file: the values without meaning are still there afterwards.
    QCOMPARE(bytesOf(settingsPath()), file);
}

void TestSettings::recentFileCountShortensTheList()
{
    Settings &settings = Settings::instance();
    // The rows before this may have left another count in the file, 1000 in the last of them,
    // which reads as 20.
    settings.setRecentFileCount(Settings::DefaultRecentFileCount);
    QStringList files;
    for (int i = 0; i < 8; ++i)
        files << u"/home/hanako/%1.m&m"_s.arg(i);
    settings.setRecentFiles(files);
    QCOMPARE(settings.recentFiles(), files);

    settings.setRecentFileCount(3);
    // The front of the list is kept: 0.m&m, 1.m&m and 2.m&m stay, and the other five go.
    QCOMPARE(settings.recentFiles(), files.mid(0, 3));
    RecentFiles::add(u"/home/hanako/new.m&m"_s);
    // A new file goes to the front and pushes the last one out, so with a count of 3 the list is
    // new, 0, 1.
    QCOMPARE(settings.recentFiles(), QStringList({u"/home/hanako/new.m&m"_s}) + files.mid(0, 2));
    // Forgotten, not hidden: a larger count brings none of them back.
    settings.setRecentFileCount(8);
    QCOMPARE(settings.recentFiles().size(), 3);

    // A count of 0 empties the list at once and also keeps add() from putting anything in it.
    settings.setRecentFileCount(0);
    QVERIFY(settings.recentFiles().isEmpty());
    RecentFiles::add(u"/home/hanako/new.m&m"_s);
    QVERIFY(settings.recentFiles().isEmpty());
    settings.setRecentFileCount(Settings::DefaultRecentFileCount);
}

// The windows need a QApplication, which this macro makes because the test is built with widgets.
// The moc include below it is needed as the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
