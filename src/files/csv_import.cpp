// The rows of a CSV file read with the settings: each record once, its
// cells as they stand in the text, into the entries the import posts.
#include "files/csv_import.h"
#include "files/csv_cells.h"
#include "files/ledger_csv.h"
#include "ledger/amount.h"
#include "ledger/categories.h"
#include "ledger/japanese_dates.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace pokori {

using namespace csvcells;

std::optional<QString> csvAmountCell(QStringView cell) { return amountCell(cell); }

QString csvTextCell(QStringView cell) { return csvWithoutNeutralising(cell); }

QString csvDetailWithCategory(QStringView category, QStringView description, bool asWritten)
{
    const QStringView name = category.trimmed();
    if (name.isEmpty())
        return description.toString();
    // A money app's own word for "none": no 費目. Our export writes a 費目
    // named so only for an entry that has one.
    if (!asWritten &&
        (name == u"未分類" || name == u"-" || name == u"－" || name == u"ー" || name == u"―"))
        return description.toString();
    if (isCategoryName(name))
        return joinCategory(name, description);
    // Not a name a 費目 can have (a blank inside, too long): kept as text
    // before the description, as a second description column is joined.
    if (description.isEmpty())
        return name.toString();
    QString text;
    text.reserve(name.size() + 1 + description.size());
    text.append(name).append(u'\u3000').append(description);
    return text;
}

namespace {

QString withoutSign(const QString &amount)
{
    if (amount.startsWith(u'-') || amount.startsWith(u'+'))
        return amount.sliced(1);
    return amount;
}

// The date, the amount and its side of a record, or why it has none;
// cellAt(column) is the record's cell in the column (empty past its last).
template <typename Cells>
void readEntry(const Cells &cellAt, const CsvImportSettings &settings, CsvRow &row)
{
    const CsvColumns &columns = settings.columns;
    const QStringView dateCell = cellAt(columns.date);
    const std::optional<QDate> date = readWrittenDate(textCell(dateCell));
    if (!date) {
        row.skip = CsvSkipReason::NotADate;
        row.cell = dateCell.left(80).toString();
        return;
    }
    EntryValues entry;
    entry.date = *date;
    // The description as a view where it stands in the text; the entry's
    // 内訳 is made from it in one go.
    QString joined;
    QStringView description;
    if (settings.asWritten) {
        description = textCell(cellAt(columns.description));
    } else {
        const QStringView first = textCell(cellAt(columns.description)).trimmed();
        const QStringView second = textCell(cellAt(columns.description2)).trimmed();
        if (second.isEmpty() || first.isEmpty()) {
            description = first.isEmpty() ? second : first;
        } else {
            joined.reserve(first.size() + second.size() + 1);
            joined.append(first).append(u'\u3000').append(second);
            description = joined;
        }
    }
    entry.description = columns.category >= 0
                            ? csvDetailWithCategory(textCell(cellAt(columns.category)), description,
                                                    settings.asWritten)
                            : description.toString();

    // An amount cell: empty, a number, or not a number (then the row is left
    // out); `value` is what a number is worth.
    const auto amountIn = [&](int column, std::optional<QString> &amount, double &value) {
        const QStringView cell = cellAt(column);
        if (cell.trimmed().isEmpty())
            return true;
        amount = csvAmountCell(textCell(cell));
        if (!amount) {
            row.skip = CsvSkipReason::NotAnAmount;
            row.cell = cell.left(80).toString();
            return false;
        }
        value = ParseAmount(*amount);
        return true;
    };

    if (columns.signedAmount >= 0) {
        std::optional<QString> amount;
        double value = 0;
        if (!amountIn(columns.signedAmount, amount, value))
            return;
        if (!amount) {
            row.skip = CsvSkipReason::NoAmount;
            return;
        }
        const bool plus = !amount->startsWith(u'-');
        entry.amountText = withoutSign(*amount);
        if (settings.asWritten) {
            entry.income = plus && value != 0;
        } else {
            if (value == 0) {
                row.skip = CsvSkipReason::ZeroAmount;
                return;
            }
            entry.income = plus == (settings.sign == CsvSign::PlusIsDeposit);
        }
        row.entry = std::move(entry);
        return;
    }

    std::optional<QString> payment, deposit;
    double paymentValue = 0, depositValue = 0;
    if (!amountIn(columns.payment, payment, paymentValue) ||
        !amountIn(columns.deposit, deposit, depositValue))
        return;
    if (!payment && !deposit) {
        row.skip = CsvSkipReason::NoAmount;
        return;
    }
    const bool paymentZero = !payment || paymentValue == 0;
    const bool depositZero = !deposit || depositValue == 0;
    if (!paymentZero && !depositZero) {
        row.skip = CsvSkipReason::BothAmounts;
        return;
    }
    if (settings.asWritten) {
        // As the ledger wrote it: an empty column is the other side, a zero
        // is an entry of zero.
        if (payment && deposit) {
            if (paymentZero && !depositZero)
                payment.reset();
            else
                deposit.reset();
        }
        entry.income = deposit.has_value();
        entry.amountText = entry.income ? *deposit : *payment;
        row.entry = std::move(entry);
        return;
    }
    if (paymentZero && depositZero) {
        row.skip = CsvSkipReason::ZeroAmount;
        return;
    }
    // A minus in the payment column is money coming back (a refund, a
    // charge of a card), in the deposit column money going out.
    const QString &amount = paymentZero ? *deposit : *payment;
    const bool negative = amount.startsWith(u'-');
    entry.income = paymentZero != negative;
    entry.amountText = withoutSign(amount);
    row.entry = std::move(entry);
}

} // namespace

namespace {

template <typename Cells>
CsvRow readRow(int line, const Cells &cellAt, const CsvImportSettings &settings)
{
    CsvRow row;
    row.line = line;
    readEntry(cellAt, settings, row);
    if (settings.columns.balance >= 0)
        row.balance = amountValue(cellAt(settings.columns.balance));
    for (const CsvLeaveOut &out : settings.leaveOut) {
        const QStringView cell = cellAt(out.column).trimmed();
        if (out.column >= 0 && out.values.contains(cell)) {
            row.skip = CsvSkipReason::LeftOutByValue;
            row.cell = cell.left(80).toString();
            break;
        }
    }
    return row;
}

} // namespace

CsvRow readCsvRow(const CsvRecord &record, const CsvImportSettings &settings)
{
    return readRow(
        record.line, [&](int column) { return cellAt(record, column); }, settings);
}

CsvImportRead readCsvImport(QByteArrayView bytes, const CsvImportSettings &settings,
                            qsizetype capacity)
{
    const std::optional<QString> text = decodeCsvText(bytes, settings.encoding);
    if (!text) {
        CsvImportRead read;
        read.refusal = CsvRefusal::NoEncoding;
        return read;
    }
    return readCsvImportText(*text, settings, capacity);
}

CsvImportRead readCsvImportText(QStringView text, const CsvImportSettings &settings,
                                qsizetype capacity)
{
    CsvImportRead read;
    // Room for the rows at once (a ledger's line is some 30 to 60
    // characters), up to the most that reading ever keeps.
    read.rows.reserve(std::min<qsizetype>(text.size() / 32 + 16, 2 * MaxDataRows + 1));
    // Each record's cells are read where they stand: only what an entry
    // keeps is copied.
    CsvFieldReader reader(text, settings.separator);
    const auto cellAt = [&](int column) { return reader.at(column); };
    for (int index = 0; reader.next(); ++index) {
        if (index <= settings.headerRecord)
            continue;
        CsvRow row = readRow(reader.line(), cellAt, settings);
        if ((row.posted() && read.posted > capacity) || read.rows.size() >= 2 * MaxDataRows) {
            read.stopped = true;
            break;
        }
        read.posted += row.posted() ? 1 : 0;
        read.rows.append(std::move(row));
    }
    if (reader.status() != CsvRecords::Status::Ok) {
        read.refusal = reader.status() == CsvRecords::Status::UnclosedQuote
                           ? CsvRefusal::UnclosedQuote
                           : CsvRefusal::CellTooLong;
        read.line = reader.faultLine();
        read.rows.clear();
        read.posted = 0;
        return read;
    }
    // Newest first when the dates never go up and do go down.
    std::optional<QDate> previous;
    bool up = false, down = false;
    for (const CsvRow &r : read.rows) {
        if (!r.entry)
            continue;
        if (previous) {
            up = up || r.entry->date > *previous;
            down = down || r.entry->date < *previous;
        }
        previous = r.entry->date;
    }
    if (down && !up) {
        read.newestFirst = true;
        // Moved into a new list rather than swapped in place: GCC 12 takes
        // a swapped row's empty entry for an uninitialised one.
        QList<CsvRow> reversed;
        reversed.reserve(read.rows.size());
        for (qsizetype i = read.rows.size(); i-- > 0;)
            reversed.append(std::move(read.rows[i]));
        read.rows = std::move(reversed);
    }
    return read;
}

namespace {

QString amountKey(const QString &amount)
{
    if (!IsNumericText(amount))
        return amount;
    return QString::number(ParseAmount(amount), 'f', 4);
}

QString entryKey(const QString &date, bool income, const QString &amount,
                 const QString &description)
{
    return date + u'\x1f' + (income ? u'+' : u'-') + amountKey(amount) + u'\x1f' + description;
}

} // namespace

void markCsvDuplicates(CsvImportRead &read, const LedgerTable &table)
{
    QHash<QString, int> inLedger;
    for (int r = 1; r < table.Rows(); ++r) {
        const QString deposit = table.TextMatrix(r, ColDeposit);
        const bool income = !deposit.isEmpty();
        ++inLedger[entryKey(table.TextMatrix(r, ColDate), income,
                            income ? deposit : table.TextMatrix(r, ColPayment),
                            table.TextMatrix(r, ColDetail))];
    }
    if (inLedger.isEmpty())
        return;
    for (CsvRow &row : read.rows) {
        if (!row.posted())
            continue;
        const EntryValues &e = *row.entry;
        const auto it =
            inLedger.find(entryKey(dateText(e.date), e.income, e.amountText, e.description));
        if (it == inLedger.end() || it.value() == 0)
            continue;
        --it.value();
        row.skip = CsvSkipReason::AlreadyInLedger;
        --read.posted;
    }
}

std::optional<EntryValues> csvOpeningEntry(const CsvImportRead &read)
{
    const auto first = std::find_if(read.rows.cbegin(), read.rows.cend(),
                                    [](const CsvRow &r) { return r.posted(); });
    if (first == read.rows.cend() || !first->balance)
        return std::nullopt;
    const EntryValues &e = *first->entry;
    const double amount = ParseAmount(e.amountText);
    const double opening = *first->balance - (e.income ? amount : -amount);
    if (opening == 0 || !std::isfinite(opening))
        return std::nullopt;
    EntryValues entry;
    entry.date = e.date.addDays(-1);
    entry.income = opening > 0;
    const double size = std::abs(opening);
    entry.amountText = size == std::floor(size) && size < 1e15
                           ? QString::number(static_cast<qint64>(size))
                           : QString::number(size, 'f', 2);
    entry.description = CsvOpeningDescription;
    return entry;
}

QList<CsvWarning> csvImportWarnings(const CsvImportRead &read, QStringView fileName)
{
    QList<CsvWarning> warnings;
    qsizetype unreadable = 0;
    qsizetype deposits = 0;
    std::optional<double> firstAmount;
    bool allEqual = true;
    for (const CsvRow &row : read.rows) {
        if (!row.entry && row.skip != CsvSkipReason::ZeroAmount) {
            ++unreadable;
            continue;
        }
        if (!row.posted())
            continue;
        deposits += row.entry->income ? 1 : 0;
        const double v = ParseAmount(row.entry->amountText);
        if (!firstAmount)
            firstAmount = v;
        else if (*firstAmount != v)
            allEqual = false;
    }
    if (unreadable > read.posted && read.rows.size() >= 3)
        warnings.append(CsvWarning::MostRowsLeftOut);
    if (read.posted >= 5 && allEqual)
        warnings.append(CsvWarning::AmountsAllEqual);
    const QString name = fileName.toString().normalized(QString::NormalizationForm_KC).toLower();
    const bool card =
        name.contains(u"カード") || name.contains(u"card") || name.contains(u"利用明細");
    if (card && read.posted >= 2 && deposits == read.posted)
        warnings.append(CsvWarning::CardAllDeposits);
    return warnings;
}

} // namespace pokori
