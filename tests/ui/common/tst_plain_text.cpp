// Text that comes from a file, a path or the user's typing reaches the screen
// as written: never read as markup, never as a window-title placeholder.
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/common/plain_text.h"
#include "ui/ledger/ledger_grid_delegate.h"
#include "ui/ledger/ledger_window.h"

#include "ledger_samples.h"
#include "modal_answer.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QWindow>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Names and cells that mean something as rich text or to the title bar.
const QString MarkupName = u"<font size=7 color=red>赤.m&m"_s;
// %1 and %2 are QString::arg markers: a message built by chaining arg() calls would fill the ones
// in the path with a later argument.
const QString PercentName = u"100%2引き%1.m&m"_s;
const QString LinkCell = u"<a href=https://example.com/>2004/04/01</a>"_s;
// Three risks in one cell: a tag, an entity that would turn into a plain &, and an emoji that the
// save test counts on as unencodable.
const QString ImageCell = u"<img src=/dev/zero>おやつ&amp;😀"_s;

// The one message box the action showed, answered through the seam.
MessageBoxSeam::Shown onlyBox()
{
    // No box or several come back as a blank Shown, so the callers' search for the path or cell in
    // its text fails.
    const QList<MessageBoxSeam::Shown> &shown = MessageBoxSeam::shown();
    return shown.size() == 1 ? shown.first() : MessageBoxSeam::Shown{};
}

// Counts the paint events of the object it is installed on. Returning false lets each event go on
// to that object, so the painting itself still happens.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class TestPlainText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each data row as well as each test. The seams' records and queued
    // answers outlive a single row, and onlyBox() counts on one box since the last reset.
    void cleanup()
    {
        MessageBoxSeam::reset();
        FileDialogSeam::reset();
    }
    void openMessagesShowThePathAsWritten_data();
    void openMessagesShowThePathAsWritten();
    void badDateMessageShowsTheCellAsWritten();
    void saveMessagesShowPathAndCellsAsWritten_data();
    void saveMessagesShowPathAndCellsAsWritten();
    void titleShowsThePathAsWritten();
    void realBoxIsPlainText();
    void toolTipShowsMarkupAsWritten();
    void gridLaysOutOnlyWhatACellCanShow();
    void slowReadShowsProgressAndKeepsPainting();
    void quickReadShowsNoProgress();
};

void TestPlainText::openMessagesShowThePathAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    for (const QString &name : {MarkupName, PercentName}) {
        QTest::addRow("%s, read stops early", qPrintable(name)) << name << u"short"_s;
        QTest::addRow("%s, empty", qPrintable(name)) << name << u"empty"_s;
        QTest::addRow("%s, FIFO", qPrintable(name)) << name << u"fifo"_s;
        QTest::addRow("%s, too large", qPrintable(name)) << name << u"large"_s;
    }
}

void TestPlainText::openMessagesShowThePathAsWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (kind == u"short") {
        // The first line announces 5 and a single row follows, so the data run out early.
        QVERIFY(samples::writeFile(path, "5\r\n\"2004/04/01\",\"\",\"1\",\"a\",\"1\"\r\n"));
    } else if (kind == u"empty") {
        QVERIFY(samples::writeFile(path, {}));
    } else if (kind == u"fifo") {
        // Opening a FIFO for reading normally blocks until something opens it for writing, and
        // nothing here does: the message has to come without that wait.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
        QVERIFY(samples::writeFile(path, "1\r\n"));
        // 1 << 36 bytes is 64 GiB. Growing a file by resize writes no data, so where sparse files
        // are supported it takes up next to no disk.
        QVERIFY(QFile::resize(path, 1LL << 36));
    }
    LedgerWindow w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Both answers are queued before the trigger, which runs the open and its message to the end
    // before it returns.
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    FileDialogSeam::setNextAnswer(path);
    w.findChild<QAction *>(u"mnuOpen"_s)->trigger();
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    const MessageBoxSeam::Shown box = onlyBox();
    QCOMPARE(box.textFormat, int(Qt::PlainText));
    QVERIFY2(box.text.contains(u"「"_s + path + u"」"_s), qPrintable(box.text));
}

void TestPlainText::badDateMessageShowsTheCellAsWritten()
{
    LedgerWindow w;
    samples::appendRows(w.table(), {{LinkCell, QString(), u"5"_s, ImageCell, u"5"_s}});
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.table().setSelection(1, 0, 1, 0);
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    // The entry dialog opens after the message; leave it.
    const auto answer = answerNextModal([](QWidget *m) { m->close(); });
    w.Reform_Click();
    const MessageBoxSeam::Shown box = onlyBox();
    QCOMPARE(box.textFormat, int(Qt::PlainText));
    QVERIFY2(box.text.contains(u"「"_s + LinkCell + u"」"_s), qPrintable(box.text));
}

void TestPlainText::saveMessagesShowPathAndCellsAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unencodable");
    for (const QString &name : {MarkupName, PercentName}) {
        QTest::addRow("%s, folder missing", qPrintable(name)) << name << false;
        QTest::addRow("%s, unencodable cell", qPrintable(name)) << name << true;
    }
}

void TestPlainText::saveMessagesShowPathAndCellsAsWritten()
{
    QFETCH(QString, name);
    QFETCH(bool, unencodable);
    QTemporaryDir dir;
    // Two ways to fail: the folder "missing" is never created, so the file can't be opened there;
    // or the folder exists and the emoji in the cell stops the save.
    const QString path = unencodable ? dir.filePath(name) : dir.filePath(u"missing/"_s + name);
    LedgerWindow w;
    PostEntry(w.table(),
              {QDate(2004, 4, 1), true, u"1000"_s, unencodable ? ImageCell : u"お年玉"_s});
    w.SetFileName(path);
    w.document().setCurrentFile(path);
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    w.findChild<QAction *>(u"mnuSave"_s)->trigger();
    const MessageBoxSeam::Shown box = onlyBox();
    QCOMPARE(box.textFormat, int(Qt::PlainText));
    QVERIFY2(box.text.contains(u"「"_s + path + u"」"_s), qPrintable(box.text));
    if (unencodable)
        QVERIFY2(box.text.contains(u"「"_s + ImageCell + u"」"_s), qPrintable(box.text));
    // A failed save must not leave a file behind, not even a partly written one.
    QVERIFY(!QFile::exists(path));
}

// "[*]" in a title is Qt's placeholder for the modified mark; a path keeps it.
void TestPlainText::titleShowsThePathAsWritten()
{
    const QString path = u"/tmp/[*]家計[*][*]/<b>帳</b>.m&m"_s;
    LedgerWindow w;
    w.document().setCurrentFile(path);
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.caption(), path);
    // The native window's title is what Qt makes of the string after handling placeholders. A lone
    // [*] would be dropped and a doubled one halved if the path were passed as it stands.
    QCOMPARE(w.windowHandle()->title(), path);
}

// The real box, shown: its label holds the text as written, as plain text.
void TestPlainText::realBoxIsPlainText()
{
    LedgerWindow w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString text = u"<img src=/dev/zero><a href=x>リンク</a> %2 [*]"_s;
    QString shown;
    // Qt::PlainText is 0, so a start of 0 would pass even if the lambda never ran; -1 is no text
    // format.
    int format = -1;
    const auto answer = answerNextModal([&](QWidget *m) {
        auto *box = qobject_cast<QMessageBox *>(m);
        QVERIFY(box);
        auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
        QVERIFY(label);
        shown = label->text();
        format = label->textFormat();
        // Closes the box; showMessage waits for that, and the checks after it read what the lambda
        // stored.
        box->button(QMessageBox::Ok)->click();
    });
    w.showMessage(text, u"エラー"_s, MessageIcon::Warning);
    QCOMPARE(format, int(Qt::PlainText));
    QCOMPARE(shown, text);
}

void TestPlainText::toolTipShowsMarkupAsWritten()
{
    QLabel label;
    label.setTextFormat(Qt::RichText);
    label.setText(plainToolTip(ImageCell + u"\n二行目"_s));
    QCOMPARE(label.text().contains(u"<img"_s), false);
    // A round trip: rendered as HTML, the tool tip must give back the cell's exact characters, the
    // &amp; included.
    QTextDocument doc;
    doc.setHtml(plainToolTip(ImageCell + u" [*]"_s));
    QCOMPARE(doc.toPlainText(), ImageCell + u" [*]"_s);
    // A million characters must be cut. The factor of two leaves room for markup beside the kept
    // text.
    QVERIFY(plainToolTip(QString(1'000'000, u'x')).size() < 2 * MaxToolTipCharacters);
}

// A cell of megabytes reaches the layout as its start and end only.
void TestPlainText::gridLaysOutOnlyWhatACellCanShow()
{
    const QString huge = u"始め"_s + QString(10'000'000, u'x') + u"終わり"_s;
    LedgerGridDelegate delegate;
    const QString shown = delegate.displayText(huge, QLocale());
    QVERIFY(shown.size() <= LedgerGridDelegate::MaxShownCharacters + 1);
    QVERIFY(shown.startsWith(u"始め"_s));
    QVERIFY(shown.endsWith(u"終わり"_s));
    QCOMPARE(delegate.displayText(u"1,234"_s, QLocale()), u"1,234"_s);
    // A character outside the BMP is never cut in half.
    const QString cut = delegate.displayText(u"😀"_s.repeated(5000), QLocale());
    // Steps through UTF-16 units: the emoji is two of them, so the text is 10,000 units long
    // before displayText, and a high surrogate must have its low one next.
    for (qsizetype i = 0; i < cut.size(); ++i)
        QVERIFY(!cut.at(i).isHighSurrogate() ||
                (i + 1 < cut.size() && cut.at(i + 1).isLowSurrogate()));

    LedgerWindow w;
    samples::appendRows(w.table(), {{u"2004/04/01"_s, QString(), u"5"_s, huge, u"5"_s}});
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.grab().isNull());
}

// A read that goes on past half a second shows its progress while the
// window goes on painting.
void TestPlainText::slowReadShowsProgressAndKeepsPainting()
{
    LedgerWindow w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *grid = w.findChild<QTableView *>(u"MSFlexGrid1"_s);
    QVERIFY(grid);
    PaintCounter paints;
    // A table view paints its cells on its viewport, so the filter goes there and not on the grid.
    grid->viewport()->installEventFilter(&paints);
    bool progressShown = false;
    QElapsedTimer clock;
    clock.start();
    constexpr qint64 Total = 1000;
    // The clock ends the loop, not the count. With at least 20 ms a pass there are about 60 passes
    // at most, so done gets to around 600 of 1000 and the read never looks finished.
    for (qint64 done = 0; clock.elapsed() < 1200; done = std::min(Total, done + 10)) {
        // update() only asks for a paint. No event loop runs in this function, so the paints
        // counted have to come from events handled inside showReadProgress.
        grid->viewport()->update();
        w.showReadProgress(done, Total);
        auto *dialog = w.findChild<QProgressDialog *>(u"ReadProgress"_s);
        progressShown = progressShown || (dialog && dialog->isVisible());
        QThread::msleep(20);
    }
    w.endReadProgress();
    QVERIFY(progressShown);
    QVERIFY(paints.count > 10);
    QCOMPARE(w.findChild<QProgressDialog *>(u"ReadProgress"_s), nullptr);
}

void TestPlainText::quickReadShowsNoProgress()
{
    LedgerWindow w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    bool progressShown = false;
    // Five calls, from 0 to 1000, with no sleep between them, so the read is meant to be over well
    // inside the half second.
    for (qint64 done = 0; done <= 1000; done += 250) {
        w.showReadProgress(done, 1000);
        auto *dialog = w.findChild<QProgressDialog *>(u"ReadProgress"_s);
        progressShown = progressShown || (dialog && dialog->isVisible());
    }
    w.endReadProgress();
    QVERIFY(!progressShown);
}

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
