/*
 * Holds the grid's texts as a list of rows with the header at index 0, and keeps two caches beside
 * it: running sums for each row, trusted only up to m_sumsKnown, and a count of neighbouring data
 * rows whose dates descend. Edits lower the sums bound and adjust the descent count by the pairs
 * they touch, or mark it unknown so that the next order query recounts. Structural changes emit an
 * "about to" signal before the row list changes and the matching signal once rows, sums and counts
 * agree again. m_rows and m_sums must therefore change length together between those two signals.
 */
#include "ledger/ledger_table.h"

#include <QtGlobal>

#include <algorithm>
#include <iterator>

namespace pokori {

LedgerTable::LedgerTable(QObject *parent) : QObject(parent)
{
    // The header has an entry in both lists, so a row number indexes either one and runningSums(0)
    // yields the zero start.
    m_rows.append(RowCells{});
    m_sums.append(RunningSums{});
    m_colWidth.fill(DefaultColWidth);
}

void LedgerTable::SetTextMatrix(int row, int col, const QString &text)
{
    Q_ASSERT(row >= 0 && row < Rows() && col >= 0 && col < ColumnCount);
    QString &cell = m_rows[row][static_cast<std::size_t>(col)];
    // Qt compares a null string equal to an empty one, so nullness is checked separately; a change
    // from null to empty is still stored and announced.
    if (cell == text && cell.isNull() == text.isNull())
        return;
    // Called with row 5 while rows 1 to 8 are known, this leaves 1 to 4 known.
    if (row >= 1 && col != ColDate && col != ColDetail)
        forgetSumsFrom(row);
    if (row >= 1 && col == ColDate && m_descentsKnown) {
        // The pairs with the rows above and below are taken out under the old date and counted
        // again under the new one, so the write has to sit between the two steps.
        m_descents -= descentsAround(row, row);
        cell = text;
        m_descents += descentsAround(row, row);
    } else {
        cell = text;
    }
    Q_EMIT cellsChanged(row, col, row, col);
}

void LedgerTable::AddItem(const QString &text, int index)
{
    Q_ASSERT(index >= 1 && index <= Rows());
    Q_EMIT rowsAboutToBeInserted(index, index);
    // The new row splits the pair (index - 1, index), so that pair's descent goes before the
    // insertion and the two new pairs are counted after it. The bounds leave out the header above
    // and the end of the table below, where no such pair exists.
    if (m_descentsKnown && index - 1 >= 1 && index <= Rows() - 1)
        m_descents -= datesDescend(index - 1) ? 1 : 0;
    RowCells cells;
    cells[ColDate] = text;
    m_rows.insert(index, cells);
    m_sums.insert(index, RunningSums{});
    forgetSumsFrom(index);
    if (m_descentsKnown)
        m_descents += descentsAround(index, index);
    Q_EMIT rowsInserted(index, index);
}

void LedgerTable::RemoveItem(int index) { removeRows(index, 1); }

void LedgerTable::appendRows(const QList<RowCells> &rows) { appendRows(QList<RowCells>(rows)); }

void LedgerTable::appendRows(QList<RowCells> &&rows) { insertRows(Rows(), std::move(rows)); }

void LedgerTable::insertRows(int first, QList<RowCells> &&rows)
{
    Q_ASSERT(first >= 1 && first <= Rows());
    if (rows.isEmpty())
        return;
    // Computed before the rows are moved away; later steps use last, since the size of rows can't
    // be relied on after the move.
    const int last = first + static_cast<int>(rows.size()) - 1;
    Q_EMIT rowsAboutToBeInserted(first, last);
    if (m_descentsKnown && first - 1 >= 1 && first <= Rows() - 1)
        m_descents -= datesDescend(first - 1) ? 1 : 0;
    if (first == Rows()) {
        m_rows.append(std::move(rows));
    } else {
        // One shift of the rows below, then the new rows moved into the gap.
        m_rows.insert(first, rows.size(), RowCells{});
        std::move(rows.begin(), rows.end(), m_rows.begin() + first);
    }
    m_sums.insert(first, last - first + 1, RunningSums{});
    forgetSumsFrom(first);
    if (m_descentsKnown)
        m_descents += descentsAround(first, last);
    Q_EMIT rowsInserted(first, last);
}

namespace {
constexpr qsizetype SpareRows = 256;
} // namespace

LedgerTable::RowBatch LedgerTable::newRows(qsizetype reserve) const
{
    RowBatch batch;
    if (Rows() == 1) {
        // Room for the entries of a session beyond the file's own, so that the
        // first Add after Open does not move every row to a larger block.
        batch.m_rows.reserve(reserve + 1 + SpareRows);
        // A placeholder at index 0 puts the batch's data rows at their final indices, so the whole
        // list can be swapped in.
        batch.m_rows.append(m_rows.at(0));
        batch.m_first = 1;
    } else {
        batch.m_rows.reserve(reserve);
    }
    return batch;
}

void LedgerTable::appendRows(RowBatch &&batch)
{
    if (batch.size() <= 0)
        return;
    // If the table has gained rows since the batch was made, the swap would lose them, so the rows
    // after the placeholder are appended instead.
    if (batch.m_first == 1 && Rows() == 1) {
        const int last = static_cast<int>(batch.m_rows.size()) - 1;
        Q_EMIT rowsAboutToBeInserted(1, last);
        // The header may have been edited since newRows copied it, so the current one is taken.
        batch.m_rows[0] = m_rows.at(0);
        m_rows.swap(batch.m_rows);
        m_sums.reserve(m_rows.capacity());
        m_sums.resize(m_rows.size());
        m_descentsKnown = false;
        Q_EMIT rowsInserted(1, last);
        return;
    }
    appendRows(QList<RowCells>(std::make_move_iterator(batch.m_rows.begin() + batch.m_first),
                               std::make_move_iterator(batch.m_rows.end())));
}

const LedgerTable::RowCells &LedgerTable::rowCells(int row) const
{
    Q_ASSERT(row >= 1 && row < Rows());
    return m_rows.at(row);
}

void LedgerTable::removeRows(int first, int count, QList<RowCells> *taken)
{
    Q_ASSERT(first >= 1 && count >= 1 && first + count - 1 <= Rows() - 1);
    const int last = first + count - 1;
    Q_EMIT rowsAboutToBeRemoved(first, last);
    if (count == Rows() - 1) {
        m_descents = 0; // nothing is left to be out of order
        m_descentsKnown = true;
    } else if (m_descentsKnown) {
        // Takes out every pair touching a removed row. Removing rows 3 and 4 of 5 drops pairs 2-3,
        // 3-4 and 4-5; the pair formed by old rows 2 and 5 is added once the rows are gone.
        m_descents -= descentsAround(first, last);
    }
    if (taken && count == Rows() - 1) {
        // Every data row: the rows' storage itself is handed over (its first
        // entry, the header row's place, dropped in place) and the table
        // starts a new one, so that no row is moved.
        RowCells header = std::move(m_rows[0]);
        taken->clear();
        taken->swap(m_rows);
        taken->removeFirst();
        m_rows = QList<RowCells>();
        m_rows.append(std::move(header));
    } else if (taken) {
        taken->clear();
        taken->reserve(count);
        for (int r = first; r <= last; ++r)
            taken->append(std::move(m_rows[r]));
    }
    // After a full handover only the header is left, so the size is 1, first is 1 and nothing
    // remains to remove.
    if (m_rows.size() > first)
        m_rows.remove(first, count);
    m_sums.remove(first, count);
    forgetSumsFrom(first);
    if (m_descentsKnown && first - 1 >= 1 && first <= Rows() - 1)
        m_descents += datesDescend(first - 1) ? 1 : 0;
    // The cursor must stay inside the table.
    const int oldRow = m_row, oldRowSel = m_rowSel;
    // Clamped before rowsRemoved, so its listeners already read a cursor inside the table.
    clampCursor();
    Q_EMIT rowsRemoved(first, last);
    if (oldRow != m_row || oldRowSel != m_rowSel)
        Q_EMIT cursorChanged();
}

void LedgerTable::setColumnTexts(int col, int first, const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    const int last = first + static_cast<int>(texts.size()) - 1;
    Q_ASSERT(first >= 0 && last < Rows() && col >= 0 && col < ColumnCount);
    for (int r = first; r <= last; ++r)
        m_rows[r][static_cast<std::size_t>(col)] = texts.at(r - first);
    // A block of dates can touch many pairs, so the count is dropped and redone on demand.
    if (col == ColDate)
        m_descentsKnown = false;
    else if (col != ColDetail)
        forgetSumsFrom(std::max(first, 1));
    Q_EMIT cellsChanged(first, col, last, col);
}

void LedgerTable::setBalances(int first, const QStringList &texts, const QList<RunningSums> &sums,
                              int knownThrough)
{
    // Starting at most one row past the known range leaves no gap of unknown sums. knownThrough
    // may exceed the block: forgetting only lowers the bound and keeps the stored values, so after
    // a change at row 3 of 10 a caller may rewrite 3 to 6 and pass 10 if the sums from 7 on still
    // hold.
    Q_ASSERT(first >= 1 && first <= m_sumsKnown + 1 && texts.size() == sums.size());
    Q_ASSERT(knownThrough <= Rows() - 1 && knownThrough >= first + texts.size() - 1);
    const int last = first + static_cast<int>(texts.size()) - 1;
    for (int r = first; r <= last; ++r) {
        // Written directly, because SetTextMatrix would forget the sums from this row and emit a
        // signal for each cell.
        m_rows[r][ColBalance] = texts.at(r - first);
        m_sums[r] = sums.at(r - first);
    }
    m_sumsKnown = knownThrough;
    if (last >= first)
        Q_EMIT cellsChanged(first, ColBalance, last, ColBalance);
}

void LedgerTable::learnRunningSums(const QList<RunningSums> &sums)
{
    Q_ASSERT(m_sumsKnown + sums.size() <= Rows() - 1);
    for (const RunningSums &s : sums)
        m_sums[++m_sumsKnown] = s;
}

bool LedgerTable::datesDescend(int a) const
{
    // Equal dates are not a descent. The comparison is by character code, so "2026/4/1" sorts
    // after "2026/04/30".
    return QStringView(m_rows.at(a)[ColDate]).compare(m_rows.at(a + 1)[ColDate]) > 0;
}

int LedgerTable::descentsAround(int first, int last) const
{
    int count = 0;
    // Pair a joins rows a and a + 1, hence the limits of 1, past the header, and Rows() - 2, the
    // last row with a neighbour below.
    for (int a = std::max(first - 1, 1); a <= std::min(last, Rows() - 2); ++a)
        count += datesDescend(a) ? 1 : 0;
    return count;
}

bool LedgerTable::datesInOrder() const
{
    if (!m_descentsKnown) {
        m_descents = descentsAround(1, Rows() - 1);
        m_descentsKnown = true;
    }
    return m_descents == 0;
}

int LedgerTable::clampTo(int value, int lo, int hi)
{
    // std::clamp requires lo <= hi; raising hi to lo keeps the call defined for an empty range.
    return std::clamp(value, lo, std::max(lo, hi));
}

void LedgerTable::clampCursor()
{
    m_row = clampTo(m_row, 0, Rows() - 1);
    m_rowSel = clampTo(m_rowSel, 0, Rows() - 1);
    m_col = clampTo(m_col, 0, ColumnCount - 1);
    m_colSel = clampTo(m_colSel, 0, ColumnCount - 1);
}

void LedgerTable::SetRow(int row)
{
    m_row = clampTo(row, 0, Rows() - 1);
    m_rowSel = m_row;
    m_colSel = m_col;
    Q_EMIT cursorChanged();
}

void LedgerTable::SetCol(int col)
{
    m_col = clampTo(col, 0, ColumnCount - 1);
    m_rowSel = m_row;
    m_colSel = m_col;
    Q_EMIT cursorChanged();
}

void LedgerTable::SetRowSel(int row)
{
    m_rowSel = clampTo(row, 0, Rows() - 1);
    Q_EMIT cursorChanged();
}

void LedgerTable::SetColSel(int col)
{
    m_colSel = clampTo(col, 0, ColumnCount - 1);
    Q_EMIT cursorChanged();
}

void LedgerTable::setSelection(int row, int col, int rowSel, int colSel)
{
    const int r = clampTo(row, 0, Rows() - 1), c = clampTo(col, 0, ColumnCount - 1);
    const int rs = clampTo(rowSel, 0, Rows() - 1), cs = clampTo(colSel, 0, ColumnCount - 1);
    // Unlike the single setters, this stays silent when nothing changes, so a view that reports
    // back the selection it was just told causes no further signal.
    if (r == m_row && c == m_col && rs == m_rowSel && cs == m_colSel)
        return;
    m_row = r;
    m_col = c;
    m_rowSel = rs;
    m_colSel = cs;
    Q_EMIT cursorChanged();
}

void LedgerTable::SetColWidth(int col, int twips)
{
    Q_ASSERT(col >= 0 && col < ColumnCount);
    m_colWidth[static_cast<std::size_t>(col)] = twips;
    Q_EMIT colWidthChanged(col);
}

} // namespace pokori
