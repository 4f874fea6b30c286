#include "ledger/posting.h"

#include "ledger/balances.h"
#include "ledger/ledger_table.h"

#include <QStringList>

#include <optional>

namespace pokori {

namespace {

const QStringList &headerTexts()
{
    static const QStringList texts = {QStringLiteral("日付"), QStringLiteral("支払金額"),
                                      QStringLiteral("入金金額"), QStringLiteral("内訳"),
                                      QStringLiteral("差引残高")};
    return texts;
}

// One change to the data rows: remove `removeCount` rows from `removeFirst`, then
// optionally post `entry` into what is left. The new balances are worked out on
// the future order of rows before anything is touched, so a refusal leaves the
// table exactly as it was.
EditResult applyEdit(LedgerTable &table, int removeFirst, int removeCount, const EntryValues *entry)
{
    const int n = table.Rows() - 1;
    if (entry && removeCount == 0 && n >= MaxDataRows)
        return EditResult::LedgerFull;

    const int remaining = n - removeCount;
    // Row of the table that holds row j (1-based) of what the removal leaves.
    const auto keptRow = [&](int j) { return j < removeFirst ? j : j + removeCount; };

    int insertAt = remaining + 1;
    QString newDate;
    if (entry) {
        newDate = dateText(entry->date);
        for (int j = 1; j <= remaining; ++j) {
            // Ordinal comparison, code unit by code unit: strictly greater stops.
            if (QStringView(table.TextMatrix(keptRow(j), ColDate)).compare(newDate) > 0) {
                insertAt = j;
                break;
            }
        }
    }

    const int total = remaining + (entry ? 1 : 0);
    const QString empty;
    const auto balances = computeBalanceTexts(total, [&](int k) {
        if (entry && k == insertAt)
            return entry->income ? readRowAmount(empty, entry->amountText)
                                 : readRowAmount(entry->amountText, empty);
        const int r = keptRow(entry && k > insertAt ? k - 1 : k);
        return readRowAmount(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
    });
    if (!balances)
        return EditResult::AmountsTooLarge;

    if (removeCount > 0)
        table.removeRows(removeFirst, removeCount);
    if (entry) {
        table.AddItem(newDate, insertAt);
        table.SetTextMatrix(insertAt, ColDetail, entry->description);
        table.SetTextMatrix(insertAt, entry->income ? ColDeposit : ColPayment, entry->amountText);
    }
    table.setColumnTexts(ColBalance, 1, *balances);
    return EditResult::Done;
}

} // namespace

std::int16_t setUpLedgerTable(LedgerTable &table)
{
    table.SetColWidth(ColDate, DateColWidth);
    table.SetColWidth(ColDetail, DetailColWidth);
    for (int c = 0; c < LedgerTable::ColumnCount; ++c)
        table.SetTextMatrix(0, c, headerTexts().at(c));
    return static_cast<std::int16_t>(table.Rows() - 1);
}

std::int16_t resetLedgerTable(LedgerTable &table)
{
    if (table.Rows() > 1)
        table.removeRows(1, table.Rows() - 1);
    table.setSelection(0, 0, 0, 0);
    for (int c = 0; c < table.Cols(); ++c)
        table.SetColWidth(c, LedgerTable::DefaultColWidth);
    return setUpLedgerTable(table);
}

QString dateText(const QDate &date) { return date.toString(u"yyyy/MM/dd"); }

QDate parseDateText(const QString &text)
{
    // Exactly four, two and two ASCII digits with slashes between them.
    if (text.size() != 10 || text[4] != u'/' || text[7] != u'/')
        return {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < u'0' || text[i] > u'9')
            return {};
    const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!date.isValid() || date < QDate(1601, 1, 1) || date > QDate(9999, 12, 31))
        return {};
    return date;
}

EditResult PostEntry(LedgerTable &table, const EntryValues &values)
{
    return applyEdit(table, 1, 0, &values);
}

EditResult RemoveEntryRow(LedgerTable &table, int row) { return applyEdit(table, row, 1, nullptr); }

EditResult removeEntryRows(LedgerTable &table, int first, int last)
{
    Q_ASSERT(first >= 1 && first <= last && last <= table.Rows() - 1);
    return applyEdit(table, first, last - first + 1, nullptr);
}

EditResult replaceEntry(LedgerTable &table, int row, const EntryValues &values)
{
    return applyEdit(table, row, 1, &values);
}

void SelectAllData(LedgerTable &table)
{
    table.SetRow(1);
    table.SetCol(0);
    table.SetRowSel(table.Rows() - 1);
    table.SetColSel(table.Cols() - 1);
}

} // namespace pokori
