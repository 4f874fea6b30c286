/*
 * Tests the help viewer and the pages it shows: how a page's path is built, what the shipped pages
 * say and how they are encoded, the window that shows them and the message given when a page is
 * missing. The shipped pages are read from BinDir, the folder compiled in as POKORI_BIN_DIR. The
 * tests that show a page call showHelpFile and then look the viewer up among the top-level
 * windows, so no viewer may be left over from an earlier test; cleanup sees to that. The message
 * test has to queue its answer before the call that opens the box.
 */
#include "ui/help/help_topics.h"
#include "ui/help/help_viewer.h"

#include "top_level_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

const QString BinDir = QStringLiteral(POKORI_BIN_DIR);

// Filled in by AnswerNextMessage. shown stays false until a box has been answered, which tells no
// message at all from one with an empty text.
struct SeenMessage {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next modal message box with OK and records what it said.
void AnswerNextMessage(SeenMessage &seen, QObject *context)
{
    // A modal box runs an event loop inside the call that opens it, so the answer is queued
    // beforehand and the zero timer fires within that loop. Destroying context cancels the pending
    // call; seen must therefore live at least as long as context.
    QTimer::singleShot(0, context, [&seen, context] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // Queues itself again on each pass until a box is up. If none ever comes, this goes on
            // until context is destroyed, and seen.shown stays false.
            AnswerNextMessage(seen, context); // not up yet
            return;
        }
        // Everything is read before the click, because the click closes the box. The box must have
        // an OK button: button() returns null for one it doesn't have.
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class TestHelpTopics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void helpFilePath_data();
    void helpFilePath();
    void helpFilesLieNextToProgram_data();
    void helpFilesLieNextToProgram();
    void namesWhatTheUserSees_data();
    void namesWhatTheUserSees();
    void showsTopicAtItsTop_data();
    void showsTopicAtItsTop();
    void reopeningReturnsToTop();
    void linksLeadToOtherTopics();
    void moreTopicLeadsToEachSection();
    void escapeClosesTheViewer();
    void missingFileGivesMessage_data();
    void missingFileGivesMessage();
};

// Runs after each test and each data row, also when a check failed and left the test early.
// Deleting null does nothing, so tests that open no viewer, or have already closed it, need no
// special case.
void TestHelpTopics::cleanup() { delete topLevelWindow<HelpViewer>(); }

void TestHelpTopics::helpFilePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << QStringLiteral("/opt/pokori") << AddHelpFile
                            << QStringLiteral("/opt/pokori/ADD.HLP");
    // A folder that already ends in a separator must not get a second one, as in
    // "/opt/pokori//DEL.HLP".
    QTest::newRow("trailing separator") << QStringLiteral("/opt/pokori/") << DeleteHelpFile
                                        << QStringLiteral("/opt/pokori/DEL.HLP");
    // The root is nothing but a separator: dropping it would give "REED.HLP", and adding another
    // "//REED.HLP".
    QTest::newRow("root folder") << QStringLiteral("/") << CorrectHelpFile
                                 << QStringLiteral("/REED.HLP");
    QTest::newRow("Japanese folder") << QStringLiteral("/home/花子/ポコリ帳") << AddHelpFile
                                     << QStringLiteral("/home/花子/ポコリ帳/ADD.HLP");
}

void TestHelpTopics::helpFilePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, path);
    // The qualifier is needed: inside the class the bare name finds the test slot, which takes no
    // arguments.
    QCOMPARE(pokori::helpFilePath(folder, file), path);
}

// These rows also serve showsTopicAtItsTop, so topic has to be the page's title, the text its body
// starts with and the end of the viewer's caption, all in the same words.
void TestHelpTopics::helpFilesLieNextToProgram_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("topic");
    QTest::newRow("ADD.HLP") << AddHelpFile << QStringLiteral("追加に関する注意点");
    QTest::newRow("DEL.HLP") << DeleteHelpFile << QStringLiteral("削除の仕方と注意点");
    QTest::newRow("REED.HLP") << CorrectHelpFile << QStringLiteral("修正の仕方と注意点");
    QTest::newRow("MORE.HLP") << MoreHelpFile << QStringLiteral("そのほかの機能と注意点");
}

void TestHelpTopics::helpFilesLieNextToProgram()
{
    QFETCH(QString, file);
    QFETCH(QString, topic);
    // Exactly this name, in capitals: the lookup is case-sensitive here.
    QVERIFY(QDir(BinDir).entryList(QDir::Files).contains(file));
    QFile help(pokori::helpFilePath(BinDir, file));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QByteArray bytes = help.readAll();
    // A plain fromUtf8() would replace bad bytes without a word; the decoder remembers them. The
    // text is made first, since hasError() reports on what has been decoded so far.
    auto decode = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    QVERIFY2(!decode.hasError(), "help file is not UTF-8");
    QVERIFY(text.contains(QStringLiteral("<title>") + topic + QStringLiteral("</title>")));
}

// Each row pairs words the page must contain with words it must not. Both are searched in the raw
// HTML, so tags count as text, and a short fragment is also found inside longer text: "//5" would
// turn up in "12//5".
void TestHelpTopics::namesWhatTheUserSees_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("neverSays");
    QTest::newRow("ADD.HLP: the entry dialog by its title")
        << AddHelpFile << QStringLiteral("「この行の情報を入力」の画面")
        << QStringLiteral("「編集」の画面");
    QTest::newRow("ADD.HLP: how a short date is typed")
        << AddHelpFile << QStringLiteral("<td>12/5、12-5、1205、12月5日</td>")
        << QStringLiteral("//5");
    QTest::newRow("REED.HLP: the entry dialog by its title")
        << CorrectHelpFile << QStringLiteral("「この行の情報を入力」の画面")
        << QStringLiteral("「編集」の画面");
    QTest::newRow("REED.HLP: Correct acts on the cursor row")
        << CorrectHelpFile << QStringLiteral("範囲を選び始めた行")
        << QStringLiteral("最後にクリックした行");
}

void TestHelpTopics::namesWhatTheUserSees()
{
    QFETCH(QString, file);
    QFETCH(QString, says);
    QFETCH(QString, neverSays);
    QFile help(pokori::helpFilePath(BinDir, file));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(help.readAll());
    QVERIFY(text.contains(says));
    QVERIFY(!text.contains(neverSays));
}

// A data function only fills the table of the test about to run, so another test's function can be
// called for the same rows.
void TestHelpTopics::showsTopicAtItsTop_data() { helpFilesLieNextToProgram_data(); }

void TestHelpTopics::showsTopicAtItsTop()
{
    QFETCH(QString, file);
    QFETCH(QString, topic);
    QWidget ledger;
    ledger.show();
    showHelpFile(&ledger, pokori::helpFilePath(BinDir, file));
    HelpViewer *viewer = topLevelWindow<HelpViewer>();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY(viewer->isWindow());
    // Though the ledger is handed over, the viewer must not become its child: a child window would
    // stay above the ledger and be destroyed with it.
    QCOMPARE(viewer->parentWidget(), nullptr);
    QCOMPARE(viewer->windowModality(), Qt::NonModal);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("ポコリ帳 ヘルプ - ") + topic);
    QTextBrowser *browser = viewer->findChild<QTextBrowser *>(u"HelpBrowser"_s);
    // Decoded as UTF-8 and read as HTML: the heading is text, not markup.
    QVERIFY(browser->toPlainText().startsWith(topic));
    QVERIFY(!browser->toPlainText().contains(QStringLiteral("<h2>")));
    QCOMPARE(browser->verticalScrollBar()->value(), 0);
    QCOMPARE(browser->textCursor().position(), 0);
}

void TestHelpTopics::reopeningReturnsToTop()
{
    showHelpFile(nullptr, pokori::helpFilePath(BinDir, AddHelpFile));
    HelpViewer *viewer = topLevelWindow<HelpViewer>();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    viewer->resize(300, 200); // small enough to scroll
    QScrollBar *bar = viewer->findChild<QTextBrowser *>(u"HelpBrowser"_s)->verticalScrollBar();
    // The layout may follow the resize late, hence the retry. Without a scroll range the value
    // would be 0 anyway and the checks below would prove nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());

    showHelpFile(nullptr, pokori::helpFilePath(BinDir, AddHelpFile));
    QCOMPARE(topLevelWindow<HelpViewer>(), viewer); // one viewer serves every topic
    QCOMPARE(bar->value(), 0);

    // Scrolled down again, so that the 0 below can only come from opening the other page.
    bar->setValue(bar->maximum());
    showHelpFile(nullptr, pokori::helpFilePath(BinDir, CorrectHelpFile));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("ポコリ帳 ヘルプ - 修正の仕方と注意点"));
}

void TestHelpTopics::linksLeadToOtherTopics()
{
    showHelpFile(nullptr, pokori::helpFilePath(BinDir, AddHelpFile));
    HelpViewer *viewer = topLevelWindow<HelpViewer>();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QTextBrowser *browser = viewer->findChild<QTextBrowser *>(u"HelpBrowser"_s);
    // Follow the first link from the keyboard, the way a user reaches it.
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    // Tab selects the next link, so the cursor's format carries its target. The target is the bare
    // file name, which the browser resolves against the folder of the page it shows; that is why
    // the source below is a full path.
    QCOMPARE(browser->textCursor().charFormat().anchorHref(), DeleteHelpFile);
    QTest::keyClick(browser, Qt::Key_Return);
    QCOMPARE(browser->source(), QUrl::fromLocalFile(pokori::helpFilePath(BinDir, DeleteHelpFile)));
    QVERIFY(browser->toPlainText().startsWith(QStringLiteral("削除の仕方と注意点")));
    // The caption has to follow a link too, not just a call of showHelpFile.
    QCOMPARE(topLevelWindow<HelpViewer>()->windowTitle(),
             QStringLiteral("ポコリ帳 ヘルプ - 削除の仕方と注意点"));
}

// The topic for everything beyond add, delete and correct opens with a list of
// its sections; each entry leads to a heading that is there, so a section
// added later is found from the list.
void TestHelpTopics::moreTopicLeadsToEachSection()
{
    showHelpFile(nullptr, pokori::helpFilePath(BinDir, MoreHelpFile));
    HelpViewer *viewer = topLevelWindow<HelpViewer>();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    viewer->resize(400, 300);
    QTextBrowser *browser = viewer->findChild<QTextBrowser *>(u"HelpBrowser"_s);
    QScrollBar *bar = browser->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);

    QStringList anchors;
    QStringList headings;
    // A link or heading made of several fragments is listed once for each. That does no harm, as
    // the lists are only searched and compared by value.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Links to other pages, which start with a file name, are passed over.
            if (format.anchorHref().startsWith(QLatin1Char('#')))
                anchors << format.anchorHref().mid(1);
            for (const QString &name : format.anchorNames())
                headings << name;
        }
    }
    // The sections the list must name at the least. The second loop goes over the links found in
    // the page, so it also covers one that is not named here.
    const QStringList expected = {u"undo"_s,   u"unsaved"_s,     u"backup"_s,    u"recovery"_s,
                                  u"print"_s,  u"months"_s,      u"csv"_s,       u"find"_s,
                                  u"recent"_s, u"filemanager"_s, u"categories"_s};
    for (const QString &section : expected)
        QVERIFY2(anchors.contains(section), qPrintable(section));
    for (const QString &anchor : anchors) {
        QVERIFY2(headings.contains(anchor), qPrintable(anchor));
        // Back to the top each time, or the position left by the previous anchor could pass for
        // this one's. Only the first entry may leave the bar at 0.
        bar->setValue(0);
        browser->scrollToAnchor(anchor);
        QVERIFY2(bar->value() > 0 || anchor == anchors.constFirst(), qPrintable(anchor));
    }
}

void TestHelpTopics::escapeClosesTheViewer()
{
    showHelpFile(nullptr, pokori::helpFilePath(BinDir, MoreHelpFile));
    // The QPointer turns null when the viewer is destroyed, so hiding the window would not be
    // enough to pass.
    QPointer<HelpViewer> viewer = topLevelWindow<HelpViewer>();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    viewer->activateWindow();
    viewer->findChild<QTextBrowser *>(u"HelpBrowser"_s)->setFocus();
    // The key goes to the browser, which has the focus, and has to take effect on the window
    // around it.
    QTest::keyClick(viewer->findChild<QTextBrowser *>(u"HelpBrowser"_s), Qt::Key_Escape);
    QTRY_VERIFY(viewer.isNull()); // closed and gone
}

void TestHelpTopics::missingFileGivesMessage_data()
{
    QTest::addColumn<bool>("fromProgramFolder");
    QTest::newRow("full path") << false;
    // The test program's own folder holds no help files.
    QTest::newRow("program folder") << true;
}

void TestHelpTopics::missingFileGivesMessage()
{
    QFETCH(bool, fromProgramFolder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path =
        fromProgramFolder
            ? pokori::helpFilePath(QCoreApplication::applicationDirPath(), AddHelpFile)
            : pokori::helpFilePath(dir.path(), DeleteHelpFile);
    // Skips when the build puts the help files beside the test program, as the message would then
    // rightly not appear. The new temporary folder is empty, so the other row isn't affected.
    if (QFile::exists(path))
        QSKIP("a help file lies next to the test program");
    QWidget ledger;
    ledger.show();
    SeenMessage seen;
    // Declared after seen and so destroyed before it, which stops a timer still pending from
    // writing to a dead object.
    QObject context;
    AnswerNextMessage(seen, &context);
    if (fromProgramFolder)
        showHelpTopic(&ledger, AddHelpFile);
    else
        showHelpFile(&ledger, path);
    // Checked without waiting: the call above must not return before the box has been answered.
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("エラー"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.text, QStringLiteral("ヘルプファイルが見つかりません。\n") + path);
    QCOMPARE(topLevelWindow<HelpViewer>(), nullptr);
    QVERIFY(ledger.isVisible());
}

QTEST_MAIN(TestHelpTopics)
#include "tst_help_topics.moc"
