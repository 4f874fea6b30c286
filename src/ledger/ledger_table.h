#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>

namespace pokori {

// Column indices of the ledger table.
inline constexpr int ColDate = 0;
inline constexpr int ColPayment = 1;
inline constexpr int ColDeposit = 2;
inline constexpr int ColDetail = 3;
inline constexpr int ColBalance = 4;

// The ledger holds at most this many data rows (a 16-bit signed count).
inline constexpr int MaxDataRows = 32767;

// The five cell texts of one row, as the table keeps them.
using LedgerRow = std::array<QString, 5>;

} // namespace pokori

// A row moves as its five strings do, so a growing table moves its memory.
Q_DECLARE_TYPEINFO(pokori::LedgerRow, Q_RELOCATABLE_TYPE);

namespace pokori {

// The two running sums of the balance pass through one row: deposits and
// payments. The row's balance is deposits - payments.
struct RunningSums {
    qint32 deposits = 0;
    qint32 payments = 0;
    friend bool operator==(const RunningSums &, const RunningSums &) = default;
};

// The table of text cells behind the grid: header row 0, data rows 1 .. Rows() - 1,
// five columns. It owns the cursor (Row, Col) and the selection corner (RowSel,
// ColSel), and announces every structural change so that a view can follow it
// row by row without a reset.
class LedgerTable : public QObject {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 5;
    using RowCells = std::array<QString, ColumnCount>;
    // Width of a column the program never sets (twips).
    static constexpr int DefaultColWidth = -1;

    explicit LedgerTable(QObject *parent = nullptr);

    int Rows() const { return static_cast<int>(m_rows.size()); }
    int Cols() const { return ColumnCount; }
    int FixedRows() const { return 1; }
    int FixedCols() const { return 0; }

    const QString &TextMatrix(int row, int col) const
    {
        Q_ASSERT(row >= 0 && row < Rows() && col >= 0 && col < ColumnCount);
        return m_rows.at(row)[static_cast<std::size_t>(col)];
    }
    void SetTextMatrix(int row, int col, const QString &text);

    // Inserts a row at index (1 .. Rows()); column 0 takes text, the rest are empty.
    void AddItem(const QString &text, int index);
    // Removes data row index (1 .. Rows() - 1).
    void RemoveItem(int index);

    // Appends whole rows at the end in one step (one announcement).
    void appendRows(const QList<std::array<QString, ColumnCount>> &rows);
    void appendRows(QList<std::array<QString, ColumnCount>> &&rows);
    // Rows built where they will stay and handed to the table in one step (one
    // announcement). While the table holds only its header row, the batch's
    // storage becomes the table's own, so nothing is copied.
    class RowBatch {
    public:
        RowCells &append() { return m_rows.emplace_back(); }
        qsizetype size() const { return m_rows.size() - m_first; }

    private:
        friend class LedgerTable;
        QList<RowCells> m_rows;
        qsizetype m_first = 0; // rows before it stand in for the table's own
    };
    // A batch with room for `reserve` rows.
    RowBatch newRows(qsizetype reserve) const;
    void appendRows(RowBatch &&batch);
    // Inserts whole rows at index first (1 .. Rows()) in one step (one announcement).
    void insertRows(int first, QList<std::array<QString, ColumnCount>> &&rows);
    // Data row `row` (1 .. Rows() - 1), its five texts.
    const std::array<QString, ColumnCount> &rowCells(int row) const;
    // Removes data rows first .. first + count - 1 in one step; where taken is
    // given, the rows are moved there rather than dropped.
    void removeRows(int first, int count, QList<RowCells> *taken = nullptr);
    // Replaces one column of data rows first .. first + texts.size() - 1,
    // announcing one block change.
    void setColumnTexts(int col, int first, const QStringList &texts);

    // What the last balance pass left, so that the next one can start where a
    // change begins: data rows 1 .. balancesKnownThrough() still hold the
    // balance texts of their running sums, unchanged since. Any write to an
    // amount or balance cell, and any row inserted or removed, ends that range
    // above the row concerned.
    int balancesKnownThrough() const { return m_sumsKnown; }
    // The running sums through data row `row` (0: the start, both 0); requires
    // row <= balancesKnownThrough().
    RunningSums runningSums(int row) const
    {
        Q_ASSERT(row >= 0 && row <= m_sumsKnown);
        return m_sums.at(row);
    }
    // Writes ColBalance of data rows first .. first + texts.size() - 1 (one
    // announcement) with the running sums they came from, and takes rows
    // 1 .. knownThrough as known. Requires first <= balancesKnownThrough() + 1.
    void setBalances(int first, const QStringList &texts, const QList<RunningSums> &sums,
                     int knownThrough);
    // Takes the running sums of rows balancesKnownThrough() + 1 onwards, one
    // per row, whose balance texts already read as those sums give them; the
    // texts stay as they are.
    void learnRunningSums(const QList<RunningSums> &sums);

    // Whether the date texts of the data rows never go down from one row to
    // the next (ordinal comparison); kept up to date as rows change.
    bool datesInOrder() const;

    int Row() const { return m_row; }
    int Col() const { return m_col; }
    int RowSel() const { return m_rowSel; }
    int ColSel() const { return m_colSel; }
    // Setting Row or Col collapses the selection onto the new cursor, as the
    // grid does; the opposite corner is set afterwards through RowSel/ColSel.
    void SetRow(int row);
    void SetCol(int col);
    void SetRowSel(int row);
    void SetColSel(int col);
    // Sets cursor and corner at once (what a view reports after a user selection).
    void setSelection(int row, int col, int rowSel, int colSel);

    int ColWidth(int col) const { return m_colWidth.at(col); }
    void SetColWidth(int col, int twips);

Q_SIGNALS:
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    // Cells from (top, left) to (bottom, right) have new texts.
    void cellsChanged(int top, int left, int bottom, int right);
    void cursorChanged();
    void colWidthChanged(int col);

private:
    void clampCursor();
    // The running sums from row `row` on are no longer those of the pass.
    void forgetSumsFrom(int row) { m_sumsKnown = std::min(m_sumsKnown, row - 1); }
    // Whether data rows a and a + 1 are out of date order.
    bool datesDescend(int a) const;
    // The pairs of neighbours that are out of date order among rows first - 1 ..
    // last + 1 (what counting them over the whole table would find there).
    int descentsAround(int first, int last) const;
    static int clampTo(int value, int lo, int hi);

    QList<RowCells> m_rows;
    std::array<int, ColumnCount> m_colWidth;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    // Index r: the running sums through row r (entry 0 for the header row).
    QList<RunningSums> m_sums;
    int m_sumsKnown = 0;
    // Neighbouring data rows out of date order; counted afresh when unknown.
    mutable int m_descents = 0;
    mutable bool m_descentsKnown = true;
};

} // namespace pokori
