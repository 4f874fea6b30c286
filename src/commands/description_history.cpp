#include "commands/description_history.h"

#include "ledger/amount.h"
#include "ledger/categories.h"

#include <algorithm>
#include <utility>

namespace pokori {

namespace {

// The side as the balance pass reads it: a numeric deposit makes a deposit.
QString usageKey(bool income, const QString &amountText)
{
    // The sign keeps a deposit of 500 (+500) apart from a payment of 500 (-500). It must stay one
    // character, as take splits the key after it.
    return (income ? QLatin1Char('+') : QLatin1Char('-')) + amountText;
}

bool isBlank(const QString &text) { return QStringView(text).trimmed().isEmpty(); }

} // namespace

DescriptionHistory::DescriptionHistory(const LedgerTable &table, QObject *parent)
    : QObject(parent), m_table(table)
{
    // Gathered when first asked for (or by prepare(), while the user looks
    // at the rows), then followed row by row. A change of many rows at once
    // (an Open, a Delete of every row, its undo) drops what was gathered
    // rather than following it row by row: gathering afresh costs no more.
    connect(&table, &LedgerTable::rowsInserted, this, [this](int first, int last) {
        if (!m_gathered)
            return;
        if (last - first + 1 >= ManyRows) {
            forget();
            return;
        }
        QList<RowUse> uses;
        uses.reserve(last - first + 1);
        for (int r = first; r <= last; ++r) {
            uses.append(useOf(r));
            add(uses.constLast());
        }
        m_rowUses.insert(first - 1, uses.size(), RowUse{});
        std::move(uses.begin(), uses.end(), m_rowUses.begin() + (first - 1));
    });
    connect(&table, &LedgerTable::rowsRemoved, this, [this](int first, int last) {
        if (!m_gathered)
            return;
        if (last - first + 1 >= ManyRows || m_table.Rows() == 1) {
            forget();
            return;
        }
        for (int r = first; r <= last; ++r)
            take(m_rowUses.at(r - 1));
        m_rowUses.remove(first - 1, last - first + 1);
    });
    connect(&table, &LedgerTable::cellsChanged, this,
            [this](int top, int left, int bottom, int right) {
                // The balance pass touches nothing this keeps.
                if (!m_gathered || (left > ColDetail && right > ColDetail))
                    return;
                if (bottom - std::max(top, 1) + 1 >= ManyRows) {
                    forget();
                    return;
                }
                for (int r = std::max(top, 1); r <= bottom; ++r) {
                    take(m_rowUses.at(r - 1));
                    m_rowUses[r - 1] = useOf(r);
                    add(m_rowUses.at(r - 1));
                }
            });
}

void DescriptionHistory::prepare() const
{
    release();
    if (m_gathered)
        return;
    m_rowUses.reserve(m_table.Rows() - 1);
    m_uses.reserve(std::min<qsizetype>(m_table.Rows() - 1, 4096));
    for (int r = 1; r < m_table.Rows(); ++r) {
        m_rowUses.append(useOf(r));
        add(m_rowUses.constLast());
    }
    m_gathered = true;
}

void DescriptionHistory::forget()
{
    // What was gathered is let go later (release()), once the window has
    // shown the change: tens of thousands of strings are not freed inside
    // the command that changed the rows.
    m_droppedRowUses = std::exchange(m_rowUses, {});
    m_droppedUses = std::exchange(m_uses, {});
    m_sorted = QStringList();
    m_sortedKnown = false;
    m_gathered = false;
}

void DescriptionHistory::release() const
{
    m_droppedRowUses = QList<RowUse>();
    m_droppedUses = QHash<QString, Uses>();
}

DescriptionHistory::RowUse DescriptionHistory::useOf(int row) const
{
    const QString &deposit = m_table.TextMatrix(row, ColDeposit);
    const bool income = IsNumericText(deposit);
    // Offered without its 費目: the entry dialog has a box of its own for that.
    const QString &detail = m_table.TextMatrix(row, ColDetail);
    const CategorySplit split = splitCategory(detail);
    return {split.hasCategory() ? split.description.toString() : detail,
            income ? deposit : m_table.TextMatrix(row, ColPayment), income};
}

void DescriptionHistory::add(const RowUse &use) const
{
    if (isBlank(use.description))
        return;
    Uses &uses = m_uses[use.description];
    if (uses.rows == 0) {
        uses.onlyAmount = use.amountText;
        uses.onlyIncome = use.income;
    } else if (uses.usages.isEmpty() &&
               (use.income != uses.onlyIncome || use.amountText != uses.onlyAmount)) {
        uses.usages.insert(usageKey(uses.onlyIncome, uses.onlyAmount), uses.rows);
        uses.onlyAmount.clear();
    }
    if (!uses.usages.isEmpty())
        ++uses.usages[usageKey(use.income, use.amountText)];
    ++uses.rows;
    m_sortedKnown = false;
}

void DescriptionHistory::take(const RowUse &use) const
{
    if (isBlank(use.description))
        return;
    const auto it = m_uses.find(use.description);
    if (it == m_uses.end())
        return;
    if (--it->rows == 0) {
        m_uses.erase(it);
    } else if (!it->usages.isEmpty()) {
        const auto usage = it->usages.find(usageKey(use.income, use.amountText));
        if (usage != it->usages.end() && --*usage == 0)
            it->usages.erase(usage);
        if (it->usages.size() == 1) {
            const QString &key = it->usages.cbegin().key();
            it->onlyIncome = key.startsWith(QLatin1Char('+'));
            it->onlyAmount = key.mid(1);
            it->usages.clear();
        }
    }
    m_sortedKnown = false;
}

QStringList DescriptionHistory::mostUsedFirst() const
{
    prepare();
    if (m_sortedKnown)
        return m_sorted;
    QList<std::pair<int, QString>> order;
    order.reserve(m_uses.size());
    for (auto it = m_uses.cbegin(); it != m_uses.cend(); ++it)
        order.append({it->rows, it.key()});
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    m_sorted.clear();
    m_sorted.reserve(order.size());
    for (const auto &[rows, description] : order)
        m_sorted.append(description);
    m_sortedKnown = true;
    return m_sorted;
}

std::optional<DescriptionHistory::UsualEntry>
DescriptionHistory::usualEntry(const QString &description) const
{
    prepare();
    const auto it = m_uses.constFind(description);
    if (it == m_uses.cend() || it->rows < 2 || !it->usages.isEmpty())
        return std::nullopt;
    return UsualEntry{it->onlyAmount, it->onlyIncome};
}

int DescriptionHistory::count(const QString &description) const
{
    prepare();
    const auto it = m_uses.constFind(description);
    return it == m_uses.cend() ? 0 : it->rows;
}

QString DescriptionHistory::usualCategory(const QString &description) const
{
    prepare();
    if (isBlank(description) || !m_uses.contains(description))
        return {};
    // The ledger runs in date order: the last row with it is the latest.
    for (qsizetype i = m_rowUses.size() - 1; i >= 0; --i) {
        if (m_rowUses.at(i).description == description)
            return categoryOf(m_table.TextMatrix(static_cast<int>(i) + 1, ColDetail)).toString();
    }
    return {};
}

} // namespace pokori
