#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ui/common/message_box.h"
#include "ui/desktop/application_setup.h"
#include "ui/find/find_box.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"

#include "ledger/ledger_window_fixture.h"
#include "ledger_samples.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Eight rows as the user or an old file may have written them: the last two
// with the same detail.
QList<QStringList> eightRows()
{
    QList<QStringList> rows = samples::spelledRows();
    rows.append(QStringList{u"2026/12/20"_s, u"500"_s, u""_s, u"本"_s, u"-12540"_s});
    rows.append(QStringList{u"2026/12/21"_s, u"980"_s, u""_s, u"本"_s, u"-13520"_s});
    return rows;
}

const QList<QStringList> Rows = eightRows();

} // namespace

class TestWindowFind : public QObject, LedgerWindowFixture {
    Q_OBJECT

    QTemporaryDir config;

    FindBox *box() const { return window->findBox(); }
    template <typename T> T *inBox(const QString &name) const
    {
        return box() ? box()->findChild<T *>(name) : nullptr;
    }
    QLineEdit *findText() const { return inBox<QLineEdit>(u"findText"_s); }

    void openBox()
    {
        action(u"mnuFind"_s)->trigger();
        QVERIFY(box());
        QTRY_VERIFY(box()->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), findText());
    }
    // Types into the find box as a user would; the text replaces what was there.
    void typeFind(const QString &text)
    {
        findText()->selectAll();
        QTest::keyClick(findText(), Qt::Key_Backspace);
        // Japanese text arrives as an input method commits it.
        for (QChar c : text) {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QApplication::sendEvent(findText(), &commit);
        }
        QCOMPARE(findText()->text(), text);
    }
    void chooseField(const QString &field)
    {
        inBox<QRadioButton>(field)->click();
        QVERIFY(inBox<QRadioButton>(field)->isChecked());
    }
    QString status() const { return inBox<QLabel>(u"findStatus"_s)->text(); }
    // The row is chosen as a click on it would choose it: the table's cursor on
    // it, the grid showing it selected, current and in sight.
    void verifyChosen(int row)
    {
        QCOMPARE(table().Row(), row);
        QCOMPARE(table().RowSel(), row);
        QCOMPARE(table().Col(), 0);
        QCOMPARE(table().ColSel(), table().Cols() - 1);
        QItemSelectionModel *selection = grid()->selectionModel();
        QCOMPARE(selection->currentIndex().row(), row - 1);
        for (int c = 0; c < table().Cols(); ++c)
            QVERIFY(selection->isSelected(grid()->model()->index(row - 1, c)));
        QCOMPARE(selection->selectedIndexes().size(), table().Cols());
        const QRect shown = grid()->visualRect(grid()->model()->index(row - 1, 0));
        QVERIFY2(grid()->viewport()->rect().contains(shown),
                 qPrintable(u"row %1 is out of sight"_s.arg(row)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        prepareApplication(*qApp);
    }

    void init() { showWindow(Rows); }
    void cleanup()
    {
        MessageBoxSeam::reset();
        window.reset();
    }

    // Each step is "n" (Enter: next) or "p" (Shift+Enter: previous), from the
    // header row, where the cursor stands after Open.
    void findsRows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("said");

        const QString detail = u"inDetail"_s, date = u"inDate"_s, amount = u"inAmount"_s;
        QTest::newRow("the first match")
            << detail << u"ジュース"_s << true << u"n"_s << 1 << u"1 / 3 件"_s;
        QTest::newRow("half-width kana finds full-width")
            << detail << u"ｼﾞｭｰｽ"_s << true << u"nn"_s << 3 << u"2 / 3 件"_s;
        QTest::newRow("and full-width finds half-width")
            << detail << u"ジュース"_s << true << u"nnn"_s << 4 << u"3 / 3 件"_s;
        QTest::newRow("wraps at the end") << detail << u"ジュース"_s << true << u"nnnn"_s << 1
                                          << u"1 / 3 件（先頭に戻りました）"_s;
        QTest::newRow("previous from the start: the last")
            << detail << u"本"_s << true << u"p"_s << 8 << u"2 / 2 件"_s;
        QTest::newRow("previous wraps at the start")
            << detail << u"本"_s << true << u"np"_s << 8 << u"2 / 2 件（末尾に戻りました）"_s;
        QTest::newRow("next, then back")
            << detail << u"ジュース"_s << true << u"nnp"_s << 1 << u"1 / 3 件"_s;
        QTest::newRow("case and width do not count")
            << detail << u"book off"_s << true << u"nn"_s << 6 << u"2 / 2 件"_s;
        QTest::newRow("unless asked")
            << detail << u"Book"_s << false << u"nn"_s << 5 << u"1 / 1 件（先頭に戻りました）"_s;
        QTest::newRow("日付: a month")
            << date << u"2026/02"_s << true << u"nn"_s << 5 << u"2 / 3 件"_s;
        QTest::newRow("日付: full-width digits")
            << date << u"１２／２１"_s << true << u"n"_s << 8 << u"1 / 1 件"_s;
        QTest::newRow("金額: full-width finds half-width")
            << amount << u"１２０"_s << true << u"nn"_s << 4 << u"2 / 2 件"_s;
        QTest::newRow("金額: deposits too")
            << amount << u"5000"_s << true << u"n"_s << 2 << u"1 / 1 件"_s;
        QTest::newRow("金額: the value, not a part of it")
            << amount << u"1500"_s << true << u"n"_s << 3 << u"1 / 1 件"_s;
    }
    void findsRows()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, fold);
        QFETCH(QString, steps);
        QFETCH(int, row);
        QFETCH(QString, said);
        QCOMPARE(table().Row(), 0);
        openBox();
        chooseField(field);
        inBox<QCheckBox>(u"ignoreCaseAndWidth"_s)->setChecked(fold);
        typeFind(text);
        for (QChar step : steps) {
            QTest::keyClick(findText(), Qt::Key_Return,
                            step == u'p' ? Qt::ShiftModifier : Qt::NoModifier);
        }
        verifyChosen(row);
        QCOMPARE(status(), said);
        // The focus stays in the box for the next Enter.
        QCOMPARE(QApplication::focusWidget(), findText());
    }

    // 費目 looks in the 費目 alone: 未分類 finds the entries without one.
    void findsInCategories()
    {
        window.reset();
        showWindow({{u"2026/12/01"_s, u"100"_s, u""_s, u"【文房具】ペン"_s, u"-100"_s},
                    {u"2026/12/02"_s, u"100"_s, u""_s, u"文房具"_s, u"-200"_s},
                    {u"2026/12/03"_s, u"100"_s, u""_s, u"【ガチャ】"_s, u"-300"_s},
                    {u"2026/12/04"_s, u"100"_s, u""_s, u"【文房具】ノート"_s, u"-400"_s}});
        openBox();
        chooseField(u"inCategory"_s);
        QCOMPARE(inBox<QRadioButton>(u"inCategory"_s)->text(), u"費目(&H)"_s);
        typeFind(u"文房具"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        QTest::keyClick(findText(), Qt::Key_Return);
        verifyChosen(4);
        QCOMPARE(status(), u"2 / 2 件"_s);
        typeFind(u"未分類"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        verifyChosen(2);
        QCOMPARE(status(), u"1 / 1 件（先頭に戻りました）"_s);
        // 内訳 finds it as before, the 費目 written in it too.
        chooseField(u"inDetail"_s);
        typeFind(u"文房具"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        verifyChosen(4);
        QCOMPARE(status(), u"3 / 3 件"_s);
    }

    // じゅーす finds ジュース while 「ひらがなとカタカナを区別しない」 is on, as it
    // is at first; off, it finds nothing.
    void kanaFolded_data()
    {
        QTest::addColumn<bool>("kana");
        QTest::addColumn<QString>("said");
        QTest::newRow("on at first") << true << u"1 / 3 件"_s;
        QTest::newRow("off") << false << u"見つかりません"_s;
    }
    void kanaFolded()
    {
        QFETCH(bool, kana);
        QFETCH(QString, said);
        openBox();
        auto *option = inBox<QCheckBox>(u"ignoreKana"_s);
        QVERIFY(option);
        QVERIFY(option->isChecked());
        QCOMPARE(option->text(), u"ひらがなとカタカナを区別しない(&K)"_s);
        if (!kana)
            QTest::mouseClick(option, Qt::LeftButton);
        QCOMPARE(option->isChecked(), kana);
        typeFind(u"じゅーす"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        QCOMPARE(status(), said);
        if (kana)
            verifyChosen(1);
    }

    void counts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said");
        QTest::newRow("nothing typed, nothing said") << QString() << QString();
        QTest::newRow("the count as the user types") << u"ジュ"_s << u"3 件"_s;
        QTest::newRow("nothing matches") << u"パン"_s << u"見つかりません"_s;
    }
    void counts()
    {
        QFETCH(QString, text);
        QFETCH(QString, said);
        openBox();
        typeFind(text);
        QCOMPARE(status(), said);
        // Typing alone moves nothing.
        QCOMPARE(table().Row(), 0);
    }

    // Enter with nothing to find leaves the cursor where it was.
    void enterFindingNothing()
    {
        window->selectRows(2, 2);
        openBox();
        typeFind(u"パン"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        QCOMPARE(status(), u"見つかりません"_s);
        verifyChosen(2);
    }

    // A find starts from wherever the user last clicked.
    void startsAtTheCursor()
    {
        openBox();
        typeFind(u"ジュース"_s);
        window->selectRows(2, 2);
        QCOMPARE(status(), u"3 件"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        verifyChosen(3);
        QCOMPARE(status(), u"2 / 3 件"_s);
        // A click on a match says where it stands among them.
        window->selectRows(4, 4);
        QCOMPARE(status(), u"3 / 3 件"_s);
    }

    void escapeLeavesTheCursorOnTheRow()
    {
        openBox();
        typeFind(u"本"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        QTest::keyClick(findText(), Qt::Key_Escape);
        QVERIFY(!box()->isVisible());
        QTRY_VERIFY(window->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), grid());
        verifyChosen(7);
        // Opened again, the box keeps the text, all of it selected.
        openBox();
        QCOMPARE(findText()->text(), u"本"_s);
        QCOMPARE(findText()->selectedText(), u"本"_s);
        QCOMPARE(status(), u"1 / 2 件"_s);
    }

    // F2 deletes the row a find chose, with the box still open or after
    // Escape; the other rows stay.
    void deleteAfterAFind_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("F2 in the box") << false;
        QTest::newRow("Escape, then F2 in the grid") << true;
    }
    void deleteAfterAFind()
    {
        QFETCH(bool, closeFirst);
        openBox();
        typeFind(u"ｼﾞｭｰｽ"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        QTest::keyClick(findText(), Qt::Key_Return);
        verifyChosen(3);
        QWidget *target = findText();
        if (closeFirst) {
            QTest::keyClick(findText(), Qt::Key_Escape);
            QTRY_VERIFY(window->isActiveWindow());
            target = grid();
        }
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        QTest::keyClick(target, Qt::Key_F2);
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().constFirst().title, u"確認"_s);
        QCOMPARE(details(), (QStringList{u"ジュース"_s, u"おこづかい"_s, u"ｼﾞｭｰｽ"_s, u"Book Off"_s,
                                         u"ＢＯＯＫ　ＯＦＦ"_s, u"本"_s, u"本"_s}));
        // The box counts what is left: the cursor now stands on the next match.
        if (!closeFirst)
            QTRY_COMPARE(status(), u"2 / 2 件"_s);
    }

    void correctAfterAFind()
    {
        openBox();
        typeFind(u"おこづかい"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        QString seen;
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal) {
                seen = modal->objectName();
                modal->findChild<QLineEdit *>(u"txtMoney"_s)->setText(u"6,000"_s);
                modal->findChild<QAbstractButton *>(u"Kinyu"_s)->click();
            }
            answered = true;
        });
        QTest::keyClick(findText(), Qt::Key_F3);
        QVERIFY(answered);
        QCOMPARE(seen, u"編集"_s);
        QCOMPARE(table().TextMatrix(2, ColDeposit), u"6,000"_s);
        QCOMPARE(table().TextMatrix(2, ColDetail), u"おこづかい"_s);
    }

    // Far down a long ledger, the found row is scrolled into sight.
    void scrollsToTheRow()
    {
        QList<QStringList> many;
        for (int i = 0; i < 3000; ++i)
            many.append({u"2027/01/01"_s, u"1"_s, QString(), u"おかし"_s, QString()});
        many[2500][ColDetail] = u"最後のジュース"_s;
        samples::appendRows(table(), many);
        openBox();
        typeFind(u"最後の"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        verifyChosen(Rows.size() + 2501);
    }

    // Ctrl+G and Ctrl+Shift+G go on finding with the box closed; with nothing
    // to look for they open it.
    void findAgainKeys()
    {
        action(u"mnuFindNext"_s)->trigger();
        QVERIFY(box());
        QTRY_VERIFY(box()->isVisible());
        typeFind(u"本"_s);
        QTest::keyClick(findText(), Qt::Key_Escape);
        QTRY_VERIFY(window->isActiveWindow());
        QTest::keyClick(grid(), Qt::Key_G, Qt::ControlModifier);
        verifyChosen(7);
        QTest::keyClick(grid(), Qt::Key_G, Qt::ControlModifier);
        verifyChosen(8);
        QTest::keyClick(grid(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        verifyChosen(7);
        QVERIFY(!box()->isVisible());
        // Nothing to find: the box shows itself to say so.
        box()->findChild<QLineEdit *>(u"findText"_s)->setText(u"パン"_s);
        QTest::keyClick(grid(), Qt::Key_G, Qt::ControlModifier);
        QTRY_VERIFY(box()->isVisible());
        QCOMPARE(status(), u"見つかりません"_s);
        verifyChosen(7);
    }

    // The box never covers the ledger where the screen has room beside it,
    // and the ledger keeps its size and place.
    void besideTheLedger()
    {
        const QRect ledger = window->frameGeometry();
        openBox();
        QCOMPARE(window->frameGeometry(), ledger);
        QVERIFY(!box()->frameGeometry().intersects(ledger));
        QVERIFY(box()->screen()->availableGeometry().contains(box()->frameGeometry()));
    }

    // Every control a person can reach has a name to be read out.
    void accessibleNames()
    {
        openBox();
        const QList<QWidget *> controls = box()->findChildren<QWidget *>();
        int focusable = 0;
        for (QWidget *w : controls) {
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(box()))
                continue;
            ++focusable;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
        }
        QVERIFY(focusable >= 7);
        QVERIFY(!QAccessible::queryAccessibleInterface(inBox<QLabel>(u"findStatus"_s))
                     ->text(QAccessible::Name)
                     .isEmpty());
    }

    // A new ledger (Close, New) leaves the box counting the new table's rows.
    void followsAReload()
    {
        openBox();
        typeFind(u"本"_s);
        QCOMPARE(status(), u"2 件"_s);
        table().removeRows(1, table().Rows() - 1);
        QTRY_COMPARE(status(), u"見つかりません"_s);
        samples::appendRows(table(), {{u"2027/01/01"_s, u"1"_s, QString(), u"本"_s, u"-1"_s}});
        QTRY_COMPARE(status(), u"1 件"_s);
        QTest::keyClick(findText(), Qt::Key_Return);
        verifyChosen(1);
    }
};

QTEST_MAIN(TestWindowFind)
#include "tst_window_find.moc"
