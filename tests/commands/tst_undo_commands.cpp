/*
 * Tests that adding, correcting and deleting entries can be undone and redone exactly, together
 * with the unsaved state, the names of the steps and the cursor. A Driver sends actions through
 * the real commands on a FakeWindow and keeps its own list of the steps that should be in force.
 * The expected table comes from replaying that list on a plain table with the ledger's own
 * functions, without the undo stack, so the two ways check each other. Dialog results and message
 * answers are queued before the command that takes them. Balances count in the comparison: undoing
 * back to the start has to return the stored ones.
 */
#include "commands/entry_commands.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
using samples::entry;

namespace {

// Balances that no balance pass gives: a file's stored ones, kept until the
// first change and given back by undoing it.
const Rows storedRows{{u"2004/04/03"_s, u"200"_s, u""_s, u"c"_s, u"7"_s},
                      {u"2004/04/01"_s, u""_s, u"500.5"_s, u"a"_s, u"8"_s},
                      {u"2004/04/01"_s, u"300"_s, u""_s, u"b"_s, u"9"_s},
                      {u"2004/04/05"_s, u"1,000"_s, u""_s, u"d"_s, u"10"_s}};
// The same four entries in date order, a before b as in storedRows, and with each balance still
// beside its entry. The cursor tests start here so that the row numbers in their steps are easy to
// follow.
const Rows orderedRows{{u"2004/04/01"_s, u""_s, u"500.5"_s, u"a"_s, u"8"_s},
                       {u"2004/04/01"_s, u"300"_s, u""_s, u"b"_s, u"9"_s},
                       {u"2004/04/03"_s, u"200"_s, u""_s, u"c"_s, u"7"_s},
                       {u"2004/04/05"_s, u"1,000"_s, u""_s, u"d"_s, u"10"_s}};

// Two tables are compared by their encoded records, so a difference in the text of an amount shows
// even where the value is equal.
QByteArray bytesOf(const LedgerTable &table)
{
    QByteArray out;
    [[maybe_unused]] const WriteResult r = encodeLedgerRecords(table, out);
    return out;
}

// One step the user takes, with what it was given, so that a plain table can
// replay it through the ledger's own verbs.
struct Step {
    enum Kind { Add, Correct, Delete } kind = Add;
    EntryValues values;
    int first = 0; // Correct: the row; Delete: the block
    int last = 0;
};

// Calls the ledger functions directly, past the commands and the undo stack. Each step was
// accepted when the command ran, so anything but Done is a failure. QCOMPARE returns from this
// function alone, and the caller goes on with the next step.
void replay(LedgerTable &table, const Step &s)
{
    switch (s.kind) {
    case Step::Add:
        QCOMPARE(PostEntry(table, s.values), EditResult::Done);
        return;
    case Step::Correct:
        QCOMPARE(replaceEntry(table, s.first, s.values), EditResult::Done);
        return;
    case Step::Delete:
        QCOMPARE(removeEntryRows(table, s.first, s.last), EditResult::Done);
        return;
    }
}

// Drives a fake window through the commands, keeping the steps it took (as the
// undo history should) and the saved state, and checks it against a plain
// table that replays only the steps not undone.
class Driver {
public:
    // The initial rows are kept as well as set, because expectedBytes starts from them each time.
    explicit Driver(const Rows &initial) : m_initial(initial)
    {
        w.setRows(initial);
        QVERIFY(m_dir.isValid());
    }

    FakeWindow w;

    // Queues one dialog result and runs the command. The step is noted only if the undo index
    // moved, so a refused entry can be passed here too.
    void add(const EntryValues &v)
    {
        w.dialogScript.push_back(
            [v](const std::optional<EntryDialogFill> &) { return std::optional<EntryValues>(v); });
        const int before = w.undoStack().index();
        addCommand(w);
        took(before, {Step::Add, v, 0, 0});
    }
    // Selects the single row first, because the command takes its row from the selection. The step
    // keeps the row as it was before the change, which is what replaceEntry needs in the replay,
    // even if the new date moves the entry.
    void correct(int row, const EntryValues &v)
    {
        w.table().setSelection(row, 0, row, 0);
        w.dialogScript.push_back(
            [v](const std::optional<EntryDialogFill> &) { return std::optional<EntryValues>(v); });
        const int before = w.undoStack().index();
        correctCommand(w);
        took(before, {Step::Correct, v, row, row});
    }
    void remove(int first, int last)
    {
        // The block is selected from the bottom up, with the cursor on last and the other end on
        // first, so the command has to put the ends in order itself. The recorded step has them in
        // order already; callers must pass first <= last.
        w.table().setSelection(last, 1, first, 3);
        w.answers.push_back(MessageAnswer::Ok);
        const int before = w.undoStack().index();
        deleteCommand(w);
        took(before, {Step::Delete, {}, first, last});
    }
    // Moves the latest step to m_undone. At the start of the history both the command and the list
    // do nothing.
    void undo()
    {
        undoCommand(w);
        if (!m_done.isEmpty())
            m_undone.append(m_done.takeLast());
    }
    // Takes back the step undone last, so m_undone works as a stack: undoing A, B from the end
    // gives B, A, and redo returns A first.
    void redo()
    {
        redoCommand(w);
        if (!m_undone.isEmpty())
            m_done.append(m_undone.takeLast());
    }
    void save()
    {
        const QString path = m_dir.filePath(u"saved.m&m"_s);
        // Names the file beforehand, so that saving goes to this path.
        w.SetFileName(path);
        w.document().setCurrentFile(path);
        mdlEdit::saveCommand(w);
        // With the heading row alone, the saved mark stays where it was: the driver does not
        // expect saving an empty ledger to make it clean.
        if (w.table().Rows() > 1) {
            m_savedAt = int(m_done.size());
            QCOMPARE(samples::readAll(path), bytesOf(w.table()));
        }
    }

    // The table of the steps not undone, replayed on the initial rows.
    QByteArray expectedBytes() const
    {
        // Builds the table from the beginning on each call. That costs time, but no earlier
        // comparison or undo can influence the result.
        samples::SetUpTable t;
        t.setRows(m_initial);
        for (const Step &s : m_done)
            replay(t.table(), s);
        return bytesOf(t.table());
    }
    // Clean means standing at the same number of steps as at the last save, so undoing past a save
    // is unsaved and redoing up to it is clean again.
    bool expectedClean() const { return m_savedAt == int(m_done.size()); }
    int doneCount() const { return int(m_done.size()); }

private:
    void took(int indexBefore, const Step &s)
    {
        if (w.undoStack().index() == indexBefore)
            return; // refused or cancelled: nothing to undo
        // One action of the user has to be one undo step, also for a block of several rows.
        QCOMPARE(w.undoStack().index(), indexBefore + 1);
        // A new change drops what was undone; a saved state among it is gone.
        if (m_savedAt > int(m_done.size()))
            m_savedAt = -1;
        m_undone.clear();
        m_done.append(s);
    }

    Rows m_initial;
    QList<Step> m_done, m_undone;
    // The number of steps in force at the last save; 0 at first, since the initial rows count as
    // saved, and -1 when no undo or redo can reach the saved state. Example: save at 2, undo to 1,
    // then add. There are 2 steps again, but not the saved ones, so took sets -1 before it appends
    // the new step.
    int m_savedAt = 0;
    QTemporaryDir m_dir;
};

// The dates span six days, 04/01 to 04/06, so entries often share a date and their order within a
// day is tested as well. The amounts mix commas, decimals and a negative value.
EntryValues randomEntry(QRandomGenerator &rng)
{
    static const QStringList amounts{u"100"_s, u"250.5"_s, u"1,000"_s, u"0.5"_s,
                                     u"-30"_s, u"2.5"_s,   u"7"_s};
    static const QStringList details{u"おこづかい"_s, u"本"_s, u"ジュース"_s, u"x"_s};
    EntryValues v;
    v.date = QDate(2004, 4, 1).addDays(rng.bounded(6));
    v.income = rng.bounded(2) == 0;
    // Now and then an amount the ledger must refuse.
    v.amountText = rng.bounded(25) == 0 ? u"2147483647"_s : amounts.at(rng.bounded(amounts.size()));
    v.description = details.at(rng.bounded(details.size()));
    return v;
}

} // namespace

class TestUndoCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomSequences_data();
    void randomSequences();
    void unsavedAfterEachKindOfStep_data();
    void unsavedAfterEachKindOfStep();
    void undoNamesTheChange();
    void freshTableClearsTheHistory_data();
    void freshTableClearsTheHistory();

    void cursorAfterEachStep_data();
    void cursorAfterEachStep();
    void correctLeavesNoOtherRowSelected();
};

// Odd seeds start from storedRows, whose balances have to come back on undo, and even seeds from
// an empty ledger.
void TestUndoCommands::randomSequences_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("stored");
    for (quint32 seed = 1; seed <= 12; ++seed) {
        const bool stored = seed % 2 == 1;
        QTest::addRow("seed %u, %s", seed, stored ? "stored balances" : "empty ledger")
            << seed << stored;
    }
}

// The generator is seeded, so a failing row repeats the same steps. Every step is checked at once,
// which makes the step number in the failure message the first one that went wrong.
void TestUndoCommands::randomSequences()
{
    QFETCH(quint32, seed);
    QFETCH(bool, stored);
    QRandomGenerator rng(seed);
    Driver d(stored ? storedRows : Rows{});
    for (int i = 0; i < 120; ++i) {
        const int rows = d.w.table().Rows() - 1;
        const int pick = int(rng.bounded(100));
        QString step;
        // The ranges give 25% add, 15% correct, 10% delete, 8% block delete, 20% undo, 15% redo
        // and 7% save. Correct and delete need a row, so an empty ledger gets an add whatever was
        // picked.
        if (pick < 25 || rows == 0) {
            step = u"add"_s;
            d.add(randomEntry(rng));
        } else if (pick < 40) {
            step = u"correct"_s;
            d.correct(1 + int(rng.bounded(rows)), randomEntry(rng));
        } else if (pick < 50) {
            step = u"delete"_s;
            const int r = 1 + int(rng.bounded(rows));
            d.remove(r, r);
        } else if (pick < 58) {
            step = u"block delete"_s;
            const int a = 1 + int(rng.bounded(rows)), b = 1 + int(rng.bounded(rows));
            d.remove(std::min(a, b), std::max(a, b));
        } else if (pick < 78) {
            step = u"undo"_s;
            d.undo();
        } else if (pick < 93) {
            step = u"redo"_s;
            d.redo();
        } else {
            step = u"save"_s;
            d.save();
        }
        // A failed check inside the Driver leaves only the helper it is in, so the loop has to
        // stop here itself.
        if (QTest::currentTestFailed())
            return;
        const QByteArray expected = d.expectedBytes();
        if (bytesOf(d.w.table()) != expected)
            QFAIL(qPrintable(u"step %1 (%2) gives other bytes:\n%3\nexpected:\n%4"_s.arg(i).arg(
                step, QString::fromLocal8Bit(bytesOf(d.w.table())),
                QString::fromLocal8Bit(expected))));
        if (d.w.undoStack().isClean() != d.expectedClean())
            QFAIL(qPrintable(u"step %1 (%2): wrong unsaved state"_s.arg(i).arg(step)));
        QCOMPARE(d.w.undoStack().index(), d.doneCount());
        const LedgerTable &t = d.w.table();
        // The cursor must lie inside the table after any step. Row 0 is allowed, as an emptied
        // table has no other.
        QVERIFY(t.Row() >= 0 && t.Row() < t.Rows() && t.RowSel() >= 0 && t.RowSel() < t.Rows());
        QCOMPARE(d.w.document().DataRowCount >= 0, true);
    }
}

// Reaching the saved state again by undo or redo has to count as clean, while a new change after
// undoing past it must not. In the delete, undo, undo row the second undo finds nothing and
// changes nothing.
void TestUndoCommands::unsavedAfterEachKindOfStep_data()
{
    // Steps: add, refused (an add the ledger refuses), cancelled (an add whose
    // dialog is cancelled), correct, delete, undo, redo, save.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("clean");
    QTest::newRow("nothing done") << u""_s << true;
    QTest::newRow("add") << u"add"_s << false;
    QTest::newRow("correct") << u"correct"_s << false;
    QTest::newRow("delete") << u"delete"_s << false;
    QTest::newRow("refused add") << u"refused"_s << true;
    QTest::newRow("cancelled add") << u"cancelled"_s << true;
    QTest::newRow("add, undo") << u"add undo"_s << true;
    QTest::newRow("add, undo, redo") << u"add undo redo"_s << false;
    QTest::newRow("add, save") << u"add save"_s << true;
    QTest::newRow("add, save, undo") << u"add save undo"_s << false;
    QTest::newRow("add, save, undo, redo") << u"add save undo redo"_s << true;
    QTest::newRow("add, delete, save, undo, undo, delete")
        << u"add delete save undo undo delete"_s << false;
    QTest::newRow("delete, undo past the start") << u"delete undo undo"_s << true;
}

// The bytes are compared as well, so a refused or cancelled add is also shown to leave the table
// alone. The cancelled add goes past the Driver, which then has no step recorded for it.
void TestUndoCommands::unsavedAfterEachKindOfStep()
{
    QFETCH(QString, steps);
    QFETCH(bool, clean);
    Driver d(storedRows);
    for (const QString &s : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (s == u"add"_s)
            d.add(entry(u"2004/04/02"_s, true, u"10"_s, u"n"_s));
        else if (s == u"refused"_s)
            d.add(entry(u"2004/04/02"_s, true, u"2147483647"_s, u"n"_s));
        else if (s == u"cancelled"_s)
            addCommand(d.w); // the dialog script is empty: cancelled
        else if (s == u"correct"_s)
            d.correct(2, entry(u"2004/04/04"_s, false, u"5"_s, u"m"_s));
        else if (s == u"delete"_s)
            d.remove(1, 2);
        else if (s == u"undo"_s)
            d.undo();
        else if (s == u"redo"_s)
            d.redo();
        else if (s == u"save"_s)
            d.save();
    }
    QCOMPARE(d.w.undoStack().isClean(), clean);
    QCOMPARE(bytesOf(d.w.table()), d.expectedBytes());
}

// The name of a delete carries the number of rows. The second delete empties the ledger, so the
// added entry is row 1 and can be corrected there.
void TestUndoCommands::undoNamesTheChange()
{
    Driver d(storedRows);
    d.remove(1, 3);
    QCOMPARE(d.w.undoStack().undoText(), u"削除 (3行)"_s);
    d.remove(1, 1);
    QCOMPARE(d.w.undoStack().undoText(), u"削除 (1行)"_s);
    d.add(entry(u"2004/04/02"_s, true, u"10"_s, u"n"_s));
    QCOMPARE(d.w.undoStack().undoText(), u"追加"_s);
    d.correct(1, entry(u"2004/04/02"_s, true, u"11"_s, u"n"_s));
    QCOMPARE(d.w.undoStack().undoText(), u"修正"_s);
    d.undo();
    QCOMPARE(d.w.undoStack().redoText(), u"修正"_s);
    // QUndoStack takes a limit of 0 as no limit, so this also requires that a limit has been set.
    QVERIFY(d.w.undoStack().undoLimit() >= 100);
}

void TestUndoCommands::freshTableClearsTheHistory_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << u"new"_s;
    QTest::newRow("close") << u"close"_s;
    QTest::newRow("open") << u"open"_s;
    QTest::newRow("open on an emptied table") << u"open empty"_s;
}

// New, Close and Open bring in another table, on which the old steps would act on the wrong rows,
// so the history has to be empty and clean afterwards.
void TestUndoCommands::freshTableClearsTheHistory()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.m&m"_s);
    QVERIFY(samples::writeFile(file, samples::exampleBytes()));
    Driver d(storedRows);
    // Makes the ledger unsaved, so that the command has something to ask about.
    d.remove(2, 2);
    if (command == u"open empty"_s)
        d.remove(1, d.w.table().Rows() - 1);
    // Open asks whether to save (no); New and Close, after the cancelled save
    // dialog, whether to discard (yes).
    d.w.answers.push_back(command.startsWith(u"open"_s) ? MessageAnswer::No : MessageAnswer::Yes);
    d.w.openAnswers.push_back(file);
    d.w.saveAnswers.push_back(std::nullopt);
    if (command == u"new"_s)
        mdlEdit::newCommand(d.w);
    else if (command == u"close"_s)
        mdlEdit::closeCommand(d.w);
    else
        mdlEdit::openCommand(d.w);
    QCOMPARE(d.w.undoStack().count(), 0);
    QVERIFY(d.w.undoStack().isClean());
    QVERIFY(!d.w.undoStack().canUndo());
}

void TestUndoCommands::cursorAfterEachStep_data()
{
    // The rows are a (04/01), b (04/01), c (04/03), d (04/05); each step's
    // cursor is (Row, Col, RowSel, ColSel).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("cursor");
    QTest::addColumn<int>("scrolledTo");
    // An entry of 04/02 goes after a and b, so it becomes row 3, and undoing it leaves the cursor
    // there on c.
    QTest::newRow("add goes to the posted row") << u"add"_s << QList<int>{3, 0, 3, 0} << 3;
    QTest::newRow("undo of add: the row that took its place")
        << u"add undo"_s << QList<int>{3, 0, 3, 0} << 3;
    QTest::newRow("undo of add at the end: the last row")
        << u"addlast undo"_s << QList<int>{4, 0, 4, 0} << 4;
    QTest::newRow("redo of add: the posted row again")
        << u"add undo redo"_s << QList<int>{3, 0, 3, 0} << 3;
    // Moving a from 04/01 to 04/04 puts b and c before it, so row 1 becomes row 3.
    QTest::newRow("correct goes to the entry's new place")
        << u"correct"_s << QList<int>{3, 0, 3, 0} << 3;
    QTest::newRow("undo of correct: the entry at its old place")
        << u"correct undo"_s << QList<int>{1, 0, 1, 0} << 1;
    QTest::newRow("delete: the row that took the first one's place")
        << u"delete"_s << QList<int>{2, 1, 2, 1} << 2;
    QTest::newRow("delete of the last rows: the last row")
        << u"deletelast"_s << QList<int>{2, 1, 2, 1} << 2;
    // The delete selected from (3, 1) to (2, 3); undo gives the block back from the top down, with
    // the cursor on row 2.
    QTest::newRow("undo of delete: the block selected again")
        << u"delete undo"_s << QList<int>{2, 1, 3, 3} << 2;
    QTest::newRow("redo of delete: as the delete")
        << u"delete undo redo"_s << QList<int>{2, 1, 2, 1} << 2;
}

void TestUndoCommands::cursorAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QList<int>, cursor);
    QFETCH(int, scrolledTo);
    Driver d(orderedRows);
    for (const QString &s : steps.split(u' ')) {
        if (s == u"add"_s)
            d.add(entry(u"2004/04/02"_s, true, u"10"_s, u"n"_s));
        else if (s == u"addlast"_s)
            d.add(entry(u"2004/04/30"_s, true, u"10"_s, u"n"_s));
        else if (s == u"correct"_s)
            d.correct(1, entry(u"2004/04/04"_s, false, u"5"_s, u"m"_s));
        else if (s == u"delete"_s)
            d.remove(2, 3);
        else if (s == u"deletelast"_s)
            d.remove(3, 4);
        else if (s == u"undo"_s)
            d.undo();
        else if (s == u"redo"_s)
            d.redo();
    }
    const LedgerTable &t = d.w.table();
    // The extra parentheses keep the commas of the list from being read as macro arguments.
    QCOMPARE((QList<int>{t.Row(), t.Col(), t.RowSel(), t.ColSel()}), cursor);
    // Checked first, because last() may not be called on an empty list.
    QVERIFY(!d.w.scrolledTo.isEmpty());
    QCOMPARE(d.w.scrolledTo.last(), scrolledTo);
}

// A block left selected after a correction would make the next delete take rows the user did not
// mean. The corrected row is found through the cursor, which has to follow the entry.
void TestUndoCommands::correctLeavesNoOtherRowSelected()
{
    FakeWindow w;
    w.setRows(storedRows);
    // Cursor on "a" (row 2), the block reaching down to row 4.
    w.table().setSelection(2, 0, 4, 4);
    w.dialogScript.push_back([](const std::optional<EntryDialogFill> &) {
        return std::optional<EntryValues>(entry(u"2004/04/01"_s, true, u"600"_s, u"a2"_s));
    });
    correctCommand(w);
    const LedgerTable &t = w.table();
    QCOMPARE(t.TextMatrix(t.Row(), ColDetail), u"a2"_s);
    QCOMPARE(t.RowSel(), t.Row());
    QCOMPARE(t.ColSel(), t.Col());
    // A following Delete takes the corrected entry and nothing else.
    w.answers.push_back(MessageAnswer::Ok);
    deleteCommand(w);
    QCOMPARE(w.table().Rows(), 4);
    for (int r = 1; r < w.table().Rows(); ++r)
        QVERIFY(w.table().TextMatrix(r, ColDetail) != u"a2"_s);
}

QTEST_MAIN(TestUndoCommands)
#include "tst_undo_commands.moc"
