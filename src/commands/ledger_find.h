#pragma once

#include "commands/text_folding.h"
#include "ledger/ledger_table.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace pokori {

// Where a find looks.
enum class FindField {
    Detail, // 内訳
    Date,   // 日付
    Amount, // 支払金額 or 入金金額
    // The 費目 at the start of 内訳; 未分類 finds the entries without one.
    Category,
};

struct FindQuery {
    QString text;
    FindField field = FindField::Detail;
    // Compare after NFKC folding and case folding, so that ｼﾞｭｰｽ finds ジュース,
    // １２０ finds 120 and abc finds ABC.
    bool ignoreCaseAndWidth = true;
    // Compare katakana as hiragana, so that じゅーす finds ジュース.
    bool ignoreKana = true;
};

// The data rows (1 .. Rows() - 1) that a query finds, top to bottom. Marks
// that look alike and that the file keeps as one code (〜 and ～) are the same
// to every find. A text is
// found in 内訳 and 日付 where it occurs in the cell. In 金額 a number finds the
// amounts of the same value (1500 finds 1,500 but not 15,000), anything else
// the amount texts it occurs in. An empty text finds nothing.
QList<int> findRows(const LedgerTable &table, const FindQuery &query);

// One step of Find next or Find previous through the rows a query found.
struct FindStep {
    int row = 0;          // the data row found
    int number = 0;       // its place among the matches, from 1
    int count = 0;        // how many rows match
    bool wrapped = false; // the step went past the end (or the start) of the ledger
};

// The first match after `fromRow` (forward) or before it (backward), going on
// from the other end when there is none; nothing when no row matches.
// `matches` are data rows in ascending order; fromRow 0 (the header row)
// starts a forward step at the first data row.
std::optional<FindStep> stepThroughMatches(const QList<int> &matches, int fromRow, bool forward);

// findRows over a table that follows it: the folded cell texts are worked out
// once and kept until the table's signals say a row has changed, so a find at
// 32,767 rows reads no cell twice.
class LedgerFinder : public QObject {
    Q_OBJECT

public:
    explicit LedgerFinder(const LedgerTable &table, QObject *parent = nullptr);

    QList<int> findRows(const FindQuery &query) const;

private:
    static constexpr int FoldedColumns = ColDetail + 1; // date, payment, deposit, detail
    static constexpr int KanaBit = FoldedColumns;       // the bit of kanaDetail in known
    static constexpr int SharedDetailBit = KanaBit + 1; // its 内訳 is shared with other cells
    struct FoldedRow {
        std::array<QString, FoldedColumns> texts;
        QString kanaDetail;            // the folded 内訳 with katakana as hiragana
        std::optional<double> payment; // the folded amounts read as numbers
        std::optional<double> deposit;
        quint8 known = 0; // a bit for each column whose folded text is there
    };
    // Data row `row` with the folded text of column `col` there (both amounts
    // together): a find folds only the columns it reads.
    const FoldedRow &folded(int row, int col) const;
    const QString &kanaFoldedDetail(int row) const;

    // A text folded for a column, and read as an amount for the amount
    // columns. The cells a ledger repeats share their characters, so the
    // last fold of each is kept by where they lie: a repeated cell is folded
    // once, and its folded texts are shared too.
    struct Folded {
        QString text;
        std::optional<double> amount;
    };
    struct Folding {
        QString source; // held, so that its characters stay where they are
        Folded folded;
        std::optional<QString> kana; // 内訳: the folded text with katakana as hiragana
    };
    static constexpr std::size_t FoldingSlots = 1024;
    static Folded fold(const QString &text, int col);
    // The kept fold of a text other cells share (nothing for one they do not).
    Folding *sharedFolding(const QString &text, int col) const;
    Folded folding(const QString &text, int col) const;

    const LedgerTable &m_table;
    // Index r - 1 for data row r, from the first find on (until the table
    // is emptied): while not followed, the table's signals cost nothing.
    mutable QList<FoldedRow> m_rows;
    mutable bool m_followed = false;
    mutable std::vector<Folding> m_foldings; // FoldingSlots for each folded column
};

} // namespace pokori
