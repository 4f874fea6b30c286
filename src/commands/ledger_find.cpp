#include "commands/ledger_find.h"

#include "commands/messages.h"
#include "ledger/amount.h"
#include "ledger/amount_typing.h"
#include "ledger/categories.h"

#include <QStringMatcher>

#include <algorithm>
#include <cstdint>

namespace pokori {

namespace {

// The columns a field looks in.
QList<int> columnsOf(FindField field)
{
    switch (field) {
    case FindField::Date:
        return {ColDate};
    case FindField::Amount:
        return {ColPayment, ColDeposit};
    case FindField::Detail:
    case FindField::Category:
        break;
    }
    return {ColDetail};
}

// The one matching rule, over cell texts and amount values given by `text`
// and `amount` (as they are, or folded).
template <typename TextOf, typename AmountOf>
QList<int> matchRows(int rows, const QString &needle, FindField field, TextOf text, AmountOf amount,
                     const QString &uncategorisedNeedle)
{
    QList<int> found;
    if (needle.isEmpty())
        return found;
    const QList<int> columns = columnsOf(field);
    if (field == FindField::Amount) {
        if (const std::optional<double> value = readAmount(needle)) {
            for (int r = 1; r < rows; ++r) {
                if (amount(r, ColPayment) == value || amount(r, ColDeposit) == value)
                    found.append(r);
            }
            return found;
        }
    }
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    if (field == FindField::Category) {
        // The 費目 of the 内訳 as compared (folding keeps its brackets), or
        // no 費目 for 未分類.
        const bool uncategorised = needle == uncategorisedNeedle;
        for (int r = 1; r < rows; ++r) {
            // Bound here: a text made for the call outlives the view into it.
            const auto &detail = text(r, ColDetail);
            const QStringView category = categoryOf(detail);
            if (uncategorised ? category.isEmpty() : matcher.indexIn(category) >= 0)
                found.append(r);
        }
        return found;
    }
    for (int r = 1; r < rows; ++r) {
        for (int c : columns) {
            if (matcher.indexIn(QStringView(text(r, c))) >= 0) {
                found.append(r);
                break;
            }
        }
    }
    return found;
}

bool isAmountColumn(int col) { return col == ColPayment || col == ColDeposit; }

// A cell as a folding find compares it: amounts also in the half-width forms
// the entry dialog types them in (so −500 and ￥500 read as numbers).
QString foldCell(const QString &text, int col)
{
    return isAmountColumn(col) ? halfWidthAmountText(foldForFind(text)) : foldForFind(text);
}

// A cell or the query as a find with these options compares it.
QString compared(const QString &text, int col, const FindQuery &query)
{
    QString s = query.ignoreCaseAndWidth ? foldCell(text, col) : foldLookalikeMarks(text);
    // Dates and amounts hold no kana.
    return query.ignoreKana && col == ColDetail ? foldKana(s) : s;
}

QString queryText(const FindQuery &query)
{
    return compared(query.text, columnsOf(query.field).constFirst(), query);
}

// 未分類 as the query's text would be compared.
QString uncategorisedText(const FindQuery &query)
{
    return compared(msg::Uncategorised, ColDetail, query);
}

} // namespace

QList<int> findRows(const LedgerTable &table, const FindQuery &query)
{
    const auto text = [&](int r, int c) { return compared(table.TextMatrix(r, c), c, query); };
    return matchRows(
        table.Rows(), queryText(query), query.field, text,
        [&](int r, int c) { return readAmount(text(r, c)); }, uncategorisedText(query));
}

// Binary search, so matches must be sorted. With matches 2, 5, 9 and fromRow 5, forward gives row
// 9 as number 3 and backward gives row 2 as number 1; fromRow itself is never the answer unless
// the step wraps round to it.
std::optional<FindStep> stepThroughMatches(const QList<int> &matches, int fromRow, bool forward)
{
    if (matches.isEmpty())
        return std::nullopt;
    const int count = static_cast<int>(matches.size());
    int index = 0;
    bool wrapped = false;
    if (forward) {
        index = static_cast<int>(std::upper_bound(matches.begin(), matches.end(), fromRow) -
                                 matches.begin());
        if (index == count) {
            index = 0;
            // Starting from the header is no wrap, as no data row was passed.
            wrapped = fromRow >= 1;
        }
    } else {
        index = static_cast<int>(std::lower_bound(matches.begin(), matches.end(), fromRow) -
                                 matches.begin()) -
                1;
        if (index < 0) {
            index = count - 1;
            wrapped = fromRow >= 1;
        }
    }
    return FindStep{matches.at(index), index + 1, count, wrapped};
}

LedgerFinder::LedgerFinder(const LedgerTable &table, QObject *parent)
    : QObject(parent), m_table(table)
{
    // Nothing is kept for the rows until the first find: an Open, a New or a
    // Delete of every row costs nothing here, and the memory for the folded
    // texts is only taken by a ledger that is searched.
    connect(&table, &LedgerTable::rowsInserted, this, [this](int first, int last) {
        if (m_followed)
            m_rows.insert(first - 1, last - first + 1, FoldedRow{});
    });
    connect(&table, &LedgerTable::rowsRemoved, this, [this](int first, int last) {
        if (!m_followed)
            return;
        if (m_table.Rows() == 1) {
            m_rows = QList<FoldedRow>();
            m_foldings = std::vector<Folding>();
            m_followed = false;
            return;
        }
        m_rows.remove(first - 1, last - first + 1);
    });
    connect(&table, &LedgerTable::cellsChanged, this,
            [this](int top, int left, int bottom, int right) {
                // The balance pass rewrites a column no find looks in.
                if (!m_followed || (left >= FoldedColumns && right >= FoldedColumns))
                    return;
                for (int r = std::max(top, 1); r <= bottom; ++r)
                    m_rows[r - 1].known = 0;
            });
}

LedgerFinder::Folded LedgerFinder::fold(const QString &text, int col)
{
    Folded f;
    f.text = foldCell(text, col);
    if (isAmountColumn(col))
        f.amount = readAmount(f.text);
    return f;
}

LedgerFinder::Folding *LedgerFinder::sharedFolding(const QString &text, int col) const
{
    // A text no other cell shares is folded once anyway.
    if (text.isDetached())
        return nullptr;
    if (m_foldings.empty())
        m_foldings.resize(FoldedColumns * FoldingSlots);
    const auto at = reinterpret_cast<std::uintptr_t>(text.constData());
    Folding &slot = m_foldings[static_cast<std::size_t>(col) * FoldingSlots +
                               ((at >> 4) ^ (at >> 14)) % FoldingSlots];
    // The same characters in the same place are the same text: while the
    // slot holds them, no string can change them or be made in their place.
    if (slot.source.constData() != text.constData() || slot.source.size() != text.size()) {
        slot.source = text;
        slot.folded = fold(text, col);
        slot.kana.reset();
    }
    return &slot;
}

LedgerFinder::Folded LedgerFinder::folding(const QString &text, int col) const
{
    if (const Folding *slot = sharedFolding(text, col))
        return slot->folded;
    return fold(text, col);
}

const LedgerFinder::FoldedRow &LedgerFinder::folded(int row, int col) const
{
    FoldedRow &cached = m_rows[row - 1];
    const quint8 bit = quint8(1u << col);
    if (!(cached.known & bit)) {
        if (isAmountColumn(col)) {
            Folded payment = folding(m_table.TextMatrix(row, ColPayment), ColPayment);
            cached.texts[ColPayment] = std::move(payment.text);
            cached.payment = payment.amount;
            Folded deposit = folding(m_table.TextMatrix(row, ColDeposit), ColDeposit);
            cached.texts[ColDeposit] = std::move(deposit.text);
            cached.deposit = deposit.amount;
            cached.known |= quint8((1u << ColPayment) | (1u << ColDeposit));
        } else if (const Folding *slot = sharedFolding(m_table.TextMatrix(row, col), col)) {
            cached.texts[static_cast<std::size_t>(col)] = slot->folded.text;
            cached.known |= quint8(bit | (col == ColDetail ? 1u << SharedDetailBit : 0u));
        } else {
            cached.texts[static_cast<std::size_t>(col)] =
                fold(m_table.TextMatrix(row, col), col).text;
            cached.known |= bit;
        }
    }
    return cached;
}

const QString &LedgerFinder::kanaFoldedDetail(int row) const
{
    const FoldedRow &detail = folded(row, ColDetail);
    FoldedRow &cached = m_rows[row - 1];
    if (!(cached.known & (1u << KanaBit))) {
        // A shared 内訳 keeps its kana fold beside its other one.
        Folding *slot = cached.known & (1u << SharedDetailBit)
                            ? sharedFolding(m_table.TextMatrix(row, ColDetail), ColDetail)
                            : nullptr;
        if (slot) {
            if (!slot->kana)
                slot->kana = foldKana(slot->folded.text);
            cached.kanaDetail = *slot->kana;
        } else {
            cached.kanaDetail = foldKana(detail.texts[ColDetail]);
        }
        cached.known |= quint8(1u << KanaBit);
    }
    return cached.kanaDetail;
}

QList<int> LedgerFinder::findRows(const FindQuery &query) const
{
    if (!query.ignoreCaseAndWidth)
        return pokori::findRows(m_table, query);
    if (!m_followed) {
        m_rows = QList<FoldedRow>(m_table.Rows() - 1);
        m_followed = true;
    }
    return matchRows(
        m_table.Rows(), queryText(query), query.field,
        [this, kana = query.ignoreKana](int r, int c) -> const QString & {
            if (kana && c == ColDetail)
                return kanaFoldedDetail(r);
            return folded(r, c).texts[static_cast<std::size_t>(c)];
        },
        [this](int r, int c) {
            const FoldedRow &row = folded(r, c);
            return c == ColPayment ? row.payment : row.deposit;
        },
        uncategorisedText(query));
}

} // namespace pokori
