// The real ledger window as a desktop program: a ledger dropped on it, the
// recent-files submenu, the CSV export's dialog, and the keys of the menus.
#include "commands/messages.h"
#include "files/cp932.h"
#include "files/ledger_csv.h"
#include "ledger/ledger_table.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/common/settings.h"
#include "ui/desktop/application_setup.h"
#include "ui/desktop/recent_files.h"
#include "ui/ledger/ledger_window.h"

#include "ledger/ledger_window_fixture.h"
#include "ledger_samples.h"
#include "modal_answer.h"

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// The access key of a menu text: the character after a single "&".
QChar accessKey(const QString &text)
{
    // Stopping one short of the end keeps text[i + 1] in range; an "&" as the last character names
    // no key.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return text[i + 1].toUpper();
            // "&&" is a literal ampersand, so both characters are passed over. In "A&&B(&C)" the
            // pair at 1 and 2 is skipped and the result is C, not B.
            ++i;
        }
    }
    // A null character means that the text has no access key; menuKeysStayUnique() skips such
    // entries.
    return {};
}

} // namespace

// moc requires QObject to be the first base class. The fixture after it supplies the window that
// the tests use and showWindow(), which init() calls.
class TestWindowDesktop : public QObject, LedgerWindowFixture {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the example ledger under the given name and returns its full path, or an empty string
    // when writing failed, so that the comparisons that follow fail too.
    QString ledgerFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        return samples::writeFile(path, samples::exampleBytes()) ? path : QString();
    }
    // Sends a drag of urls onto the window and, when it is taken, the drop.
    bool drop(const QList<QUrl> &urls)
    {
        // The events keep only a pointer to the data, so it has to live until both have been sent.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        // Qt delivers a drop only where the drag was accepted. Stopping here does the same, and a
        // refused drag counts as not taken.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &dropEvent);
        return dropEvent.isAccepted();
    }
    // The file entries of the submenu in menu order, without separators and the entry that clears
    // the list. A missing submenu gives an empty list, which fails a size check instead of
    // crashing.
    QList<QAction *> recentEntries() const
    {
        auto *menu = window->findChild<QMenu *>(u"mnuRecentFiles"_s);
        QList<QAction *> list;
        if (!menu)
            return list;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator() && a->objectName() != u"mnuClearRecentFiles"_s)
                list << a;
        }
        return list;
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void init()
    {
        // The list of recent files outlives the window, so it is emptied before each test;
        // otherwise the paths of an earlier test would be counted.
        RecentFiles::clear();
        MessageBoxSeam::reset();
        showWindow();
    }
    void cleanup()
    {
        MessageBoxSeam::reset();
        FileDialogSeam::reset();
        // Each test gets a window of its own: no rows, undo steps or current file carry over.
        window.reset();
    }

    void menuKeysStayUnique()
    {
        // Shortcuts work across the whole window, so one set covers all actions, those in submenus
        // included.
        QSet<QKeySequence> shortcuts;
        for (QAction *a : window->findChildren<QAction *>()) {
            if (a->shortcut().isEmpty())
                continue;
            QVERIFY2(!shortcuts.contains(a->shortcut()), qPrintable(a->shortcut().toString()));
            shortcuts.insert(a->shortcut());
        }
        for (QAction *top : window->menuBar()->actions()) {
            // A new set for each menu: an access key counts only within its open menu, so two
            // menus may use the same letter. Entries of submenus are not compared here.
            QSet<QChar> keys;
            for (QAction *a : top->menu()->actions()) {
                const QChar key = accessKey(a->text());
                if (key.isNull())
                    continue;
                QVERIFY2(!keys.contains(key), qPrintable(top->text() + u": "_s + a->text()));
                keys.insert(key);
            }
        }
    }

    void dropOpensOneLedgerFile_data()
    {
        QTest::addColumn<QStringList>("names"); // "dir/" for a folder, "http:" for a web address
        QTest::addColumn<bool>("taken");
        QTest::newRow("one ledger") << QStringList{u"家計 簿.m&m"_s} << true;
        // The extension is matched without regard to case.
        QTest::newRow("name in capitals") << QStringList{u"LEDGER.M&M"_s} << true;
        QTest::newRow("two ledgers") << QStringList{u"a.m&m"_s, u"b.m&m"_s} << false;
        QTest::newRow("another kind of file") << QStringList{u"notes.txt"_s} << false;
        // The folder bears a ledger's extension, so it must be refused for being a folder and not
        // for its name.
        QTest::newRow("a folder") << QStringList{u"dir/folder.m&m"_s} << false;
        // The extension is right here too; what makes the difference is that the URL is not a
        // local file.
        QTest::newRow("not a local file") << QStringList{u"http:a.m&m"_s} << false;
    }
    void dropOpensOneLedgerFile()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, taken);
        QList<QUrl> urls;
        for (const QString &name : names) {
            if (name.startsWith(u"http:"_s)) {
                urls << QUrl(u"https://example.org/"_s + name.mid(5));
            } else if (name.startsWith(u"dir/"_s)) {
                // Cuts off the four characters of "dir/": "dir/folder.m&m" creates a folder named
                // "folder.m&m".
                QVERIFY(QDir(dir.path()).mkpath(name.mid(4)));
                urls << QUrl::fromLocalFile(dir.filePath(name.mid(4)));
            } else {
                urls << QUrl::fromLocalFile(ledgerFile(name));
            }
        }
        QCOMPARE(drop(urls), taken);
        // Lets any opening put off until after the drop run now. Without this, the checks for a
        // refused drop could pass merely because nothing had happened yet.
        QCoreApplication::processEvents();
        if (!taken) {
            // One row is the heading row alone, an empty ledger.
            QCOMPARE(window->table().Rows(), 1);
            QCOMPARE(window->caption(), programTitle());
            return;
        }
        const QString path = urls.constFirst().toLocalFile();
        // Waits, because the file may be opened only after the drop event has returned.
        QTRY_COMPARE(window->caption(), path);
        QCOMPARE(samples::dataRows(window->table()), samples::exampleRows());
        QCOMPARE(window->FileName(), path);
        // A dropped ledger is recorded as a recent file as well. init() emptied the list, so it is
        // the only entry.
        QCOMPARE(RecentFiles::files(), QStringList{path});
    }

    void dropWhileRowsAreShownReplacesThem()
    {
        // Rows put straight into the table leave the undo stack untouched, so they do not count as
        // unsaved and the drop replaces them without a question. No answer to a message box is
        // prepared for that reason.
        samples::appendRows(window->table(),
                            {{u"2001/01/01"_s, QString(), u"5"_s, u"古い"_s, u"5"_s}});
        const QString path = ledgerFile(u"new.m&m"_s);
        QVERIFY(drop({QUrl::fromLocalFile(path)}));
        QTRY_COMPARE(window->caption(), path);
        QCOMPARE(samples::dataRows(window->table()), samples::exampleRows());
        QVERIFY(window->isVisible());
    }

    void dropAsksBeforeUnsavedEntriesGo()
    {
        samples::appendRows(window->table(),
                            {{u"2001/01/01"_s, QString(), u"5"_s, u"未保存"_s, u"5"_s}});
        // Appending rows alone would not bring up the question; pushing a command takes the undo
        // stack out of its clean state.
        window->undoStack().push(new QUndoCommand(u"記入"_s)); // a change no file holds
        const QList<QStringList> unsaved = samples::dataRows(window->table());
        const QString path = ledgerFile(u"dropped.m&m"_s);

        MessageBoxSeam::setNextAnswer(MessageAnswer::Cancel);
        // The drop counts as taken even though the answer is Cancel: the window accepts it first
        // and asks afterwards.
        QVERIFY(drop({QUrl::fromLocalFile(path)}));
        QTRY_COMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).text, msg::ConfirmSaveChanges);
        // After Cancel both the rows and the caption must be as they were before the drop.
        QCOMPARE(samples::dataRows(window->table()), unsaved);
        QCOMPARE(window->caption(), programTitle());
        // Empties the record of shown boxes and any answers left, so the second drop starts
        // afresh.
        MessageBoxSeam::reset();

        // No gives up the unsaved row: the dropped ledger opens in its place.
        MessageBoxSeam::setNextAnswer(MessageAnswer::No);
        QVERIFY(drop({QUrl::fromLocalFile(path)}));
        QTRY_COMPARE(window->caption(), path);
        QCOMPARE(samples::dataRows(window->table()), samples::exampleRows());
    }

    void recentFilesOpenAndSaysWhenGone()
    {
        const QString kept = ledgerFile(u"kept.m&m"_s);
        const QString gone = ledgerFile(u"gone.m&m"_s);
        // Opened before the other one, so that it ends up second in the list; the newest file
        // comes first.
        QVERIFY(drop({QUrl::fromLocalFile(gone)}));
        QTRY_COMPARE(window->caption(), gone);
        QVERIFY(drop({QUrl::fromLocalFile(kept)}));
        QTRY_COMPARE(window->caption(), kept);
        QVERIFY(QFile::remove(gone));

        // The menu is never really opened here, so its signal is sent by hand before the entries
        // are read.
        Q_EMIT window->findChild<QMenu *>(u"mnuFile"_s)->aboutToShow();
        QList<QAction *> list = recentEntries();
        // The deleted file is still listed. That it is missing is noticed only when it is chosen.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0)->data().toString(), kept);
        QCOMPARE(list.at(1)->data().toString(), gone);

        // Choosing the missing file says so and leaves the table as it was.
        window->table().setSelection(2, 1, 2, 1);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        list.at(1)->trigger();
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).text, msg::FileNotFound.arg(gone));
        // The message contains a path, and plain text keeps characters such as "&" or "<" in a
        // file name from being read as markup.
        QCOMPARE(MessageBoxSeam::shown().at(0).textFormat, int(Qt::PlainText));
        QCOMPARE(window->caption(), kept);
        QCOMPARE(samples::dataRows(window->table()), samples::exampleRows());
        // The selection set above is still there, which a reload of the table might have moved.
        QCOMPARE(window->table().Row(), 2);
        MessageBoxSeam::reset();

        // Choosing the other opens it again, as Open would.
        window->table().SetTextMatrix(1, ColDetail, u"変更"_s);
        // The cell was changed without an undo command, so no question about saving comes up. The
        // example rows being back shows that the file was read again although it was already the
        // current one.
        list.at(0)->trigger();
        QCOMPARE(samples::dataRows(window->table()), samples::exampleRows());
        QCOMPARE(window->caption(), kept);
    }

    // Three exports in a row: one cancelled to look at what the dialog offers, one written as
    // CP932, and one cancelled to see what was remembered. The indexes into
    // FileDialogSeam::shown() follow that order, so another export in between would shift them.
    void csvExportThroughTheFileDialog()
    {
        samples::appendRows(window->table(), samples::exampleRows());
        const QString ledger = dir.filePath(u"家計簿.m&m"_s);
        // The current file supplies the suggested name: 家計簿.m&m becomes 家計簿.csv in the same
        // folder.
        window->document().setCurrentFile(ledger);
        window->SetFileName(ledger);

        FileDialogSeam::setNextCancel();
        window->findChild<QAction *>(u"mnuExportCsv"_s)->trigger();
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        // Taken as a copy, since the list it comes from grows with each further dialog.
        const FileDialogSeam::Shown look = FileDialogSeam::shown().at(0);
        QCOMPARE(look.title, u"CSVに書き出す"_s);
        QCOMPARE(look.file, dir.filePath(u"家計簿.csv"_s));
        const QStringList filters = look.nameFilters;
        QCOMPARE(filters.size(), 2);
        QVERIFY(filters.at(0).contains(u"UTF-8"_s) && filters.at(1).contains(u"CP932"_s));
        QCOMPARE(look.acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(look.defaultSuffix, u"csv"_s);
        QVERIFY(look.confirmsOverwrite);
        // Cancel must not leave even an empty file behind.
        QVERIFY(QDir(dir.path()).entryList({u"*.csv"_s}).isEmpty());

        // Without a current file: a name typed without extension, the CP932
        // file type.
        window->document().setCurrentFile(std::nullopt);
        // The name is given without an extension, and the file is expected as 書き出し.csv. The second
        // filter is the CP932 one, as checked above.
        FileDialogSeam::setNextAnswer(dir.filePath(u"書き出し"_s), filters.value(1));
        MessageBoxSeam::reset();
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        window->findChild<QAction *>(u"mnuExportCsv"_s)->trigger();
        QCOMPARE(FileDialogSeam::shown().size(), 2);
        // It says what it wrote, as the PDF does.
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).title, u"CSVに書き出す"_s);
        // The heading row is not counted among the rows reported as written.
        QCOMPARE(MessageBoxSeam::shown().at(0).text,
                 u"CSVファイルを書き出しました（%1行）。\n"_s.arg(window->table().Rows() - 1) +
                     QDir::toNativeSeparators(dir.filePath(u"書き出し.csv"_s)));
        QCOMPARE(MessageBoxSeam::shown().at(0).icon, MessageIcon::Information);
        MessageBoxSeam::reset();
        const QByteArray bytes = samples::readAll(dir.filePath(u"書き出し.csv"_s));
        // The UTF-8 byte order mark would mean that the chosen file type had been ignored.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(cp932::decode(bytes).split(u"\r\n"_s).value(1), u"2004/04/01,,1000,お年玉,1000"_s);
        // An export is not a save: the ledger stays without a file name, and the CSV does not join
        // the recent files.
        QCOMPARE(window->caption(), programTitle());
        QVERIFY(RecentFiles::files().isEmpty());

        // The next export offers the encoding chosen last, in the folder of
        // the last export.
        FileDialogSeam::setNextCancel();
        window->findChild<QAction *>(u"mnuExportCsv"_s)->trigger();
        QCOMPARE(FileDialogSeam::shown().size(), 3);
        QCOMPARE(FileDialogSeam::shown().at(2).selectedNameFilter, filters.at(1));
        QCOMPARE(FileDialogSeam::shown().at(2).folder, QDir(dir.path()).absolutePath());
    }

    // The 費目 column is a check box in the export's dialog: off at first,
    // the default export as it always was; ticked, it is written and offered
    // ticked the next time.
    void csvExportCategoryColumn()
    {
        // Settings outlive the window, and the test before this one exports as CP932. The encoding
        // is therefore set here and not taken for granted.
        Settings::instance().setCsvEncoding(CsvEncoding::Utf8WithBom);
        samples::appendRows(window->table(), {{u"2004/04/01"_s, u""_s, u"1000"_s,
                                               u"【お年玉】おばあちゃん"_s, u"1000"_s}});
        const QString plain = dir.filePath(u"plain.csv"_s);
        FileDialogSeam::setNextAnswer(plain);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        window->findChild<QAction *>(u"mnuExportCsv"_s)->trigger();
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        QCOMPARE(FileDialogSeam::shown().at(0).optionText, u"費目の列を付ける(&K)"_s);
        QVERIFY(!FileDialogSeam::shown().at(0).optionChecked);
        QByteArray expected;
        // Called without asking for the column, the encoder gives the plain form, and the exported
        // file must equal it byte for byte.
        QVERIFY(encodeLedgerCsv(window->table(), CsvEncoding::Utf8WithBom, expected).ok());
        QCOMPARE(samples::readAll(plain), expected);

        const QString withColumn = dir.filePath(u"with.csv"_s);
        // The third argument ticks the check box; the empty second one names no file type.
        FileDialogSeam::setNextAnswer(withColumn, {}, true);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        window->findChild<QAction *>(u"mnuExportCsv"_s)->trigger();
        // Checked on the raw bytes, because QString::fromUtf8() drops the mark in the comparison
        // that follows.
        QVERIFY(samples::readAll(withColumn).startsWith("\xEF\xBB\xBF"));
        // With the column, the bracketed name leaves the description: 【お年玉】おばあちゃん is written as
        // お年玉 under 費目 and おばあちゃん under 内訳.
        QCOMPARE(QString::fromUtf8(samples::readAll(withColumn)),
                 u"日付,支払金額,入金金額,費目,内訳,差引残高\r\n"
                 u"2004/04/01,,1000,お年玉,おばあちゃん,1000\r\n"_s);
        QVERIFY(Settings::instance().csvCategoryColumn());

        FileDialogSeam::setNextCancel();
        window->findChild<QAction *>(u"mnuExportCsv"_s)->trigger();
        QCOMPARE(FileDialogSeam::shown().size(), 3);
        QVERIFY(FileDialogSeam::shown().at(2).optionChecked);
        // Neither init() nor cleanup() touches this setting, so it is put back here.
        Settings::instance().setCsvCategoryColumn(false);
    }

    // Qt's own dialog shows the check box under its file type, named.
    void fileDialogOptionIsShown()
    {
        FileDialogRequest request;
        request.acceptMode = QFileDialog::AcceptSave;
        request.fileMode = QFileDialog::AnyFile;
        request.optionText = u"費目の列を付ける(&K)"_s;
        request.optionObjectName = u"categoryColumn"_s;
        request.optionChecked = true;
        QFileDialog dialog;
        // The dialog is set up first and the check box added to it afterwards; it is never shown,
        // only its widgets are examined.
        setUpFileDialog(dialog, request);
        QCheckBox *box = addFileDialogOption(dialog, request);
        QVERIFY(box);
        QCOMPARE(box->objectName(), u"categoryColumn"_s);
        QVERIFY(box->isChecked());
        QCOMPARE(box->parentWidget(), &dialog);
        // An empty option text means a dialog without the option: no box is added and the function
        // returns null.
        request.optionText.clear();
        QFileDialog without;
        setUpFileDialog(without, request);
        QVERIFY(!addFileDialogOption(without, request));
    }
};

QTEST_MAIN(TestWindowDesktop)
#include "tst_window_desktop.moc"
