#include "ledger/posting.h"

#include "ledger/balances.h"
#include "ledger/ledger_table.h"

#include <QStringList>

#include <algorithm>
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

// Where a row dated `date` goes among rows 1 .. count, each dated dateAt(j): in
// front of the first row, from the top, whose date text is greater (ordinal
// comparison, code unit by code unit); count + 1 when there is none. In a
// table in date order that first row is found by halving.
template <typename DateAt>
int insertionIndex(const QString &date, int count, bool inOrder, DateAt dateAt)
{
    const auto after = [&](int j) { return QStringView(dateAt(j)).compare(date) > 0; };
    if (!inOrder) {
        for (int j = 1; j <= count; ++j)
            if (after(j))
                return j;
        return count + 1;
    }
    // Most entries are dated on or after the last row: they go at the end,
    // found without a search through the ledger.
    if (count == 0 || !after(count))
        return count + 1;
    int lo = 1, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (after(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// One change to the data rows: remove `removeCount` rows from `removeFirst`,
// then insert whole rows at `insertAt` of what is left (or, for an entry, at
// its place in date order). The new balances are worked out on the future order
// of rows before anything is touched, so a refusal leaves the table exactly as
// it was. With `balances` given, that column is written instead of computed.
// Otherwise only the balances from the first row the change reaches are worked
// out, from the running sums the table keeps above it, and the pass stops where
// the sums meet those the rows below already have.
struct Edit {
    int removeFirst = 1;
    int removeCount = 0;
    const EntryValues *entry = nullptr; // posted at its place in date order
    int insertAt = 0;                   // where `rows` go when there is no entry
    QList<LedgerRow> rows;
    const QStringList *balances = nullptr;
    QList<LedgerRow> *removed = nullptr; // receives the rows taken out
};

EditResult applyEdit(LedgerTable &table, Edit edit, int *insertedAt = nullptr)
{
    const int n = table.Rows() - 1;
    const int remaining = n - edit.removeCount;
    if (edit.entry) {
        const QString newDate = dateText(edit.entry->date);
        LedgerRow row;
        row[ColDate] = newDate;
        row[ColDetail] = edit.entry->description;
        row[edit.entry->income ? ColDeposit : ColPayment] = edit.entry->amountText;
        edit.rows = {row};
    }
    const int added = static_cast<int>(edit.rows.size());
    if (added > 0 && remaining + added > MaxDataRows)
        return EditResult::LedgerFull;

    // Row of the table that holds row j (1-based) of what the removal leaves.
    const auto keptRow = [&](int j) { return j < edit.removeFirst ? j : j + edit.removeCount; };

    if (edit.entry) {
        edit.insertAt = insertionIndex(
            edit.rows.constFirst()[ColDate], remaining, table.datesInOrder(),
            [&](int j) -> const QString & { return table.TextMatrix(keptRow(j), ColDate); });
    }
    Q_ASSERT(edit.insertAt >= 1 || added == 0);

    const int total = remaining + added;
    // Row j of what the removal leaves that becomes row k, for rows not new.
    const auto remainingRow = [&](int k) {
        return added > 0 && k >= edit.insertAt ? k - added : k;
    };
    std::optional<QStringList> givenBalances;
    std::optional<BalanceRun> run;
    int start = 1;
    if (edit.balances) {
        Q_ASSERT(edit.balances->size() == total);
        givenBalances = *edit.balances;
    } else {
        // The first row, in the order after the change, that is not what it was.
        int changed = total + 1;
        if (edit.removeCount > 0)
            changed = edit.removeFirst;
        if (added > 0)
            changed = std::min(changed, edit.insertAt);
        const int known = table.balancesKnownThrough();
        start = std::min(changed, known + 1);
        run = computeBalanceRun(
            table.runningSums(start - 1), start, total,
            [&](int k) {
                if (added > 0 && k >= edit.insertAt && k < edit.insertAt + added) {
                    const LedgerRow &row = edit.rows.at(k - edit.insertAt);
                    return readRowAmount(row[ColPayment], row[ColDeposit]);
                }
                const int r = keptRow(remainingRow(k));
                return readRowAmount(table.TextMatrix(r, ColPayment),
                                     table.TextMatrix(r, ColDeposit));
            },
            [&](int k, const RunningSums &sums) {
                // Past the change, rows follow as before: once the sums agree
                // with those a row had, every balance from there on is what it
                // was, as long as the table knew every row's balance.
                const int j = remainingRow(k);
                const bool pastChange = (added == 0 || k >= edit.insertAt + added) &&
                                        (edit.removeCount == 0 || j >= edit.removeFirst);
                return known == n && pastChange && table.runningSums(keptRow(j)) == sums;
            });
        if (!run)
            return EditResult::AmountsTooLarge;
    }

    if (edit.removeCount > 0)
        table.removeRows(edit.removeFirst, edit.removeCount, edit.removed);
    if (added > 0)
        table.insertRows(edit.insertAt, std::move(edit.rows));
    if (givenBalances)
        table.setColumnTexts(ColBalance, 1, *givenBalances);
    else
        table.setBalances(start, run->texts, run->sums, total);
    if (insertedAt)
        *insertedAt = edit.insertAt;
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

QString dateText(const QDate &date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (!date.isValid() || y < 1000 || y > 9999)
        return date.toString(u"yyyy/MM/dd");
    // Written by hand: a format string is parsed anew on every call, and an
    // import formats tens of thousands of dates.
    const char16_t text[10] = {char16_t(u'0' + y / 1000),
                               char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),
                               u'/',
                               char16_t(u'0' + m / 10),
                               char16_t(u'0' + m % 10),
                               u'/',
                               char16_t(u'0' + d / 10),
                               char16_t(u'0' + d % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QDate parseDateText(const QString &text) { return parseDateText(QStringView(text)); }

QDate parseDateText(QStringView text)
{
    // Exactly four, two and two ASCII digits with slashes between them.
    if (text.size() != 10 || text[4] != u'/' || text[7] != u'/')
        return {};
    int digits[10] = {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < u'0' || text[i] > u'9')
            return {};
        digits[i] = text[i].unicode() - u'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const QDate date(year, digits[5] * 10 + digits[6], digits[8] * 10 + digits[9]);
    // Years before 1601 (a first digit of 0) are no date of this format.
    if (!date.isValid() || year < 1601)
        return {};
    return date;
}

EditResult PostEntry(LedgerTable &table, const EntryValues &values, int *postedRow)
{
    Edit edit;
    edit.entry = &values;
    return applyEdit(table, std::move(edit), postedRow);
}

EditResult RemoveEntryRow(LedgerTable &table, int row)
{
    Edit edit;
    edit.removeFirst = row;
    edit.removeCount = 1;
    return applyEdit(table, std::move(edit));
}

EditResult removeEntryRows(LedgerTable &table, int first, int last, QList<LedgerRow> *removed)
{
    Q_ASSERT(first >= 1 && first <= last && last <= table.Rows() - 1);
    Edit edit;
    edit.removeFirst = first;
    edit.removeCount = last - first + 1;
    edit.removed = removed;
    return applyEdit(table, std::move(edit));
}

EditResult replaceEntry(LedgerTable &table, int row, const EntryValues &values, int *postedRow)
{
    Edit edit;
    edit.removeFirst = row;
    edit.removeCount = 1;
    edit.entry = &values;
    return applyEdit(table, std::move(edit), postedRow);
}

EditResult replaceEntryRows(LedgerTable &table, int removeFirst, int removeCount, int insertAt,
                            QList<LedgerRow> rows, const QStringList *balances)
{
    Q_ASSERT(removeCount >= 0 && removeFirst >= 1 && removeFirst + removeCount <= table.Rows());
    Q_ASSERT(rows.isEmpty() || (insertAt >= 1 && insertAt <= table.Rows() - removeCount));
    Edit edit;
    edit.removeFirst = removeFirst;
    edit.removeCount = removeCount;
    edit.insertAt = insertAt;
    edit.rows = std::move(rows);
    edit.balances = balances;
    return applyEdit(table, std::move(edit));
}

int entryInsertionIndex(const LedgerTable &table, const QString &date)
{
    return insertionIndex(date, table.Rows() - 1, table.datesInOrder(),
                          [&](int j) -> const QString & { return table.TextMatrix(j, ColDate); });
}

EditResult postEntries(LedgerTable &table, const QList<EntryValues> &entries, int *firstChanged)
{
    const int n = table.Rows() - 1;
    if (entries.isEmpty()) {
        if (firstChanged)
            *firstChanged = n + 1;
        return EditResult::Done;
    }
    if (n + entries.size() > MaxDataRows)
        return EditResult::LedgerFull;
    QList<LedgerRow> posted;
    posted.reserve(entries.size());
    for (const EntryValues &e : entries) {
        LedgerRow &row = posted.emplace_back();
        row[ColDate] = dateText(e.date);
        row[ColDetail] = e.description;
        row[e.income ? ColDeposit : ColPayment] = e.amountText;
    }
    const auto earlier = [](const LedgerRow &a, const LedgerRow &b) {
        return a[ColDate] < b[ColDate];
    };
    // A statement or an export comes in date order already: a look through
    // it is cheaper than sorting what is sorted.
    if (!std::is_sorted(posted.cbegin(), posted.cend(), earlier))
        std::stable_sort(posted.begin(), posted.end(), earlier);
    // Posting the entries one by one in this order, each goes in front of the
    // first row of the table as it was whose date is greater than its own (an
    // entry posted before it never has a greater date). That row is the first
    // whose running maximum of dates from the top is greater, and those
    // maxima never go down: one merge places them all.
    const int first = entryInsertionIndex(table, posted.constFirst()[ColDate]);
    QList<LedgerRow> merged;
    merged.reserve(n - first + 1 + posted.size());
    // The rows above `first` are dated no later than any entry, so the maxima
    // may start from there.
    QString highest;
    qsizetype next = 0;
    for (int r = first; r <= n; ++r) {
        const QString &date = table.TextMatrix(r, ColDate);
        if (QStringView(date).compare(highest) > 0)
            highest = date;
        while (next < posted.size() && QStringView(highest).compare(posted.at(next)[ColDate]) > 0)
            merged.append(std::move(posted[next++]));
        merged.append(table.rowCells(r));
    }
    while (next < posted.size())
        merged.append(std::move(posted[next++]));
    const EditResult result =
        replaceEntryRows(table, first, n - first + 1, first, std::move(merged));
    if (result == EditResult::Done && firstChanged)
        *firstChanged = first;
    return result;
}

QList<LedgerRow> entryRows(const LedgerTable &table, int first, int count)
{
    QList<LedgerRow> rows;
    rows.reserve(count);
    for (int r = first; r < first + count; ++r)
        rows.append(table.rowCells(r));
    return rows;
}

QStringList balanceTexts(const LedgerTable &table)
{
    QStringList texts;
    texts.reserve(table.Rows() - 1);
    for (int r = 1; r < table.Rows(); ++r)
        texts.append(table.TextMatrix(r, ColBalance));
    return texts;
}

void SelectAllData(LedgerTable &table)
{
    table.SetRow(1);
    table.SetCol(0);
    table.SetRowSel(table.Rows() - 1);
    table.SetColSel(table.Cols() - 1);
}

} // namespace pokori
