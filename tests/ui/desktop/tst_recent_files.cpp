// The submenu 最近使ったファイル(&R) on its own: the stored list, the entries
// as the user sees them, and what choosing one hands on.
#include "ui/common/settings.h"
#include "ui/desktop/recent_files.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Tests the list of recent files through its static functions and through the submenu built from
// it. The list is kept in settings shared by the whole process, so init() empties it before each
// test, and main() points the settings at a temporary folder before the application exists. The
// tests add paths, build the submenu, read its entries through the helpers here and trigger them
// while a spy records the path handed on. touch() makes the difference between an entry whose file
// exists and one whose file is missing; it succeeds only if all three bytes were written.
bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("0\r\n") == 3;
}

// Leaves out the separator and the clearing action, so an index counts files only. The pointers
// belong to the menu and must be fetched again after it is rebuilt.
QList<QAction *> entries(const QMenu *menu)
{
    QList<QAction *> list;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator() && a->objectName() != u"mnuClearRecentFiles"_s)
            list << a;
    }
    return list;
}

// Reads the tool tip as rich text, as Qt would show it, so escaped characters come back as
// themselves and can be compared with a plain path.
QString toolTipText(const QAction *a)
{
    return QTextDocumentFragment::fromHtml(a->toolTip()).toPlainText();
}

// The darkest pixel of the entry's row: the ink of its text.
int darkestInk(const QImage &image, const QRect &rect)
{
    // Starts at white, so an empty rectangle gives 255.
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { RecentFiles::clear(); }
    void newestFirstOnceAndAtMostEight();
    void entriesShowNamesWithAccessKeys();
    void toolTipIsThePathAsPlainText();
    void missingFileIsGreyButCanBeChosen();
    void clearEmptiesTheList();
    void anotherRunSeesTheList();

private:
    QTemporaryDir m_dir;
};

void TestRecentFiles::newestFirstOnceAndAtMostEight()
{
    // After ten additions the list holds 10 down to 3, as 1 and 2 have dropped out. Adding 5 again
    // moves it to the front without a second copy: 5, 10, 9, 8, 7, 6, 4, 3. None of these files
    // exists, which does not keep them off the list.
    for (int i = 1; i <= 10; ++i)
        RecentFiles::add(m_dir.filePath(u"%1.m&m"_s.arg(i)));
    RecentFiles::add(m_dir.filePath(u"5.m&m"_s));
    QStringList expected{m_dir.filePath(u"5.m&m"_s)};
    for (int i : {10, 9, 8, 7, 6, 4, 3})
        expected << m_dir.filePath(u"%1.m&m"_s.arg(i));
    QCOMPARE(RecentFiles::files(), expected);
    QCOMPARE(Settings::instance().recentFileCount(), 8);
}

void TestRecentFiles::entriesShowNamesWithAccessKeys()
{
    QVERIFY(QDir(m_dir.path()).mkpath(u"a"_s) && QDir(m_dir.path()).mkpath(u"b"_s));
    const QStringList paths{m_dir.filePath(u"a/家計簿.m&m"_s), m_dir.filePath(u"b/家計簿.m&m"_s),
                            m_dir.filePath(u"おこづかい.m&m"_s)};
    for (const QString &p : paths)
        QVERIFY(touch(p));
    // Added from last to first, because the newest entry comes first: the menu then has the order
    // of paths.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        RecentFiles::add(*it);

    QMenu file;
    RecentFiles recent(&file, nullptr);
    recent.refresh();
    QCOMPARE(recent.menu()->title(), u"最近使ったファイル(&R)"_s);
    QVERIFY(recent.menu()->menuAction()->isEnabled());
    const QList<QAction *> list = entries(recent.menu());
    QCOMPARE(list.size(), 3);
    // The "&" of ".m&m" is doubled, so that it is shown and not taken as a key.
    QCOMPARE(list.at(0)->text(), u"&1 家計簿.m&&m (%1)"_s.arg(m_dir.filePath(u"a"_s)));
    QCOMPARE(list.at(1)->text(), u"&2 家計簿.m&&m (%1)"_s.arg(m_dir.filePath(u"b"_s)));
    // This name occurs once, so no folder follows it; the two files of the same name above need
    // theirs to be told apart.
    QCOMPARE(list.at(2)->text(), u"&3 おこづかい.m&&m"_s);
    QAction *clear = recent.menu()->actions().constLast();
    QCOMPARE(clear->text(), u"一覧を消去"_s);
    QVERIFY(clear->isEnabled());
    // Index 3 comes right after the three entries, between them and the clearing action.
    QVERIFY(recent.menu()->actions().at(3)->isSeparator());

    QSignalSpy chosen(&recent, &RecentFiles::fileChosen);
    list.at(1)->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), paths.at(1));
}

void TestRecentFiles::toolTipIsThePathAsPlainText()
{
    // A legal file name that is also markup. Put into the tool tip unescaped, it would lose its
    // tags, and "&amp;" would turn into "&".
    const QString path = m_dir.filePath(u"a <b>太字<b> &amp; b.m&m"_s);
    QVERIFY(touch(path));
    RecentFiles::add(path);
    QMenu file;
    RecentFiles recent(&file, nullptr);
    QVERIFY(recent.menu()->toolTipsVisible());
    QCOMPARE(toolTipText(entries(recent.menu()).at(0)), path);
}

void TestRecentFiles::missingFileIsGreyButCanBeChosen()
{
    const QString present = m_dir.filePath(u"present.m&m"_s);
    const QString gone = m_dir.filePath(u"gone.m&m"_s);
    QVERIFY(touch(present));
    // This file is never created. It is added first, so it ends up second in the menu.
    RecentFiles::add(gone);
    RecentFiles::add(present);

    QMenu file;
    RecentFiles recent(&file, nullptr);
    QList<QAction *> list = entries(recent.menu());
    QCOMPARE(list.size(), 2);
    QCOMPARE(toolTipText(list.at(0)), present);
    QCOMPARE(toolTipText(list.at(1)), u"%1\nこのファイルは見つかりません。"_s.arg(gone));
    // The action itself stays enabled, since a disabled one could not be triggered; only its
    // drawing is grey.
    QVERIFY(list.at(1)->isEnabled());

    // Drawn in the colours of a disabled item: lighter ink than its neighbour.
    QMenu *menu = recent.menu();
    menu->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    list = entries(menu); // rebuilt as it was shown
    const QImage image = menu->grab().toImage();
    menu->hide();
    const int presentInk = darkestInk(image, menu->actionGeometry(list.at(0)));
    const int goneInk = darkestInk(image, menu->actionGeometry(list.at(1)));
    // Grey levels run from 0 for black to 255 for white. With black text at 0, the missing entry's
    // darkest pixel must be at least 41.
    QVERIFY2(goneInk > presentInk + 40,
             qPrintable(u"ink %1 against %2"_s.arg(goneInk).arg(presentInk)));

    QSignalSpy chosen(&recent, &RecentFiles::fileChosen);
    list.at(1)->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), gone);
}

void TestRecentFiles::clearEmptiesTheList()
{
    RecentFiles::add(m_dir.filePath(u"a.m&m"_s));
    QMenu file;
    RecentFiles recent(&file, nullptr);
    QVERIFY(recent.menu()->menuAction()->isEnabled());
    // The clearing action is the last one in the menu; triggering it must empty the stored list
    // and disable the submenu without a call to refresh().
    recent.menu()->actions().constLast()->trigger();
    QCOMPARE(RecentFiles::files(), QStringList());
    QVERIFY(!recent.menu()->menuAction()->isEnabled());
    recent.refresh();
    QVERIFY(entries(recent.menu()).isEmpty());
    // The clearing action stays in the menu when there is nothing to clear, but disabled.
    QVERIFY(!recent.menu()->actions().constLast()->isEnabled());
}

void TestRecentFiles::anotherRunSeesTheList()
{
    QMenu file;
    RecentFiles recent(&file, nullptr);
    QVERIFY(!recent.menu()->menuAction()->isEnabled());
    // Another run of the program adds a file; opening ﾌｧｲﾙ shows it here.
    const QString path = m_dir.filePath(u"other.m&m"_s);
    RecentFiles::add(path);
    // Sent by hand in place of opening the parent menu, so no window is needed.
    Q_EMIT file.aboutToShow();
    QVERIFY(recent.menu()->menuAction()->isEnabled());
    QCOMPARE(entries(recent.menu()).at(0)->data().toString(), path);
}

int main(int argc, char *argv[])
{
    // The list lives in the user's settings: keep the tests' own apart.
    QTemporaryDir config;
    // Must come before the application and the first use of the settings, which would otherwise go
    // to the user's own folder. The temporary folder is declared first and so is removed last,
    // after the application is gone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    TestRecentFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recent_files.moc"
