/*
 * Turns the bytes of a CSV file into ledger entries in two separate passes. The guess refuses
 * blank or binary bytes, then settles encoding, separator, header and columns in that order, each
 * step working on what the one before produced. The read decodes and parses the bytes afresh with
 * the settings it is handed, so a changed setting needs no new guess. It gives one row per record
 * after the header, holding either an entry or the reason there is none. Nothing is kept between
 * the two calls.
 */
#include "files/csv_import.h"

#include "files/ledger_csv.h"
#include "ledger/amount.h"
#include "ledger/japanese_dates.h"

#include <array>

namespace pokori {

namespace {

enum class Role { None, Date, Payment, Deposit, SignedAmount, Description, Balance };

bool containsAny(QStringView name, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *w : words)
        if (name.contains(QStringView(w)))
            return true;
    return false;
}

// What a header cell names. The checks go from the most particular to the
// most general: 入出金額 is one signed amount, not a payment; 残高 is never read.
Role headerRole(QStringView cell)
{
    // NFKC folds full-width letters, brackets and the ideographic space, so 出金（円） becomes 出金(円)
    // here and loses its unit below.
    QString name = csvTextCell(cell).normalized(QString::NormalizationForm_KC).toLower();
    name.remove(u' ');
    name.remove(QStringLiteral("(円)"));
    if (name.isEmpty())
        return Role::None;
    // Must come first: お預り残高 also contains 預り and would otherwise be taken for a deposit.
    if (containsAny(name, {u"残高", u"balance"}))
        return Role::Balance;
    // Must come before the two one-way checks: 入出金 contains 出金, and 出入金 contains 入金.
    if (containsAny(name, {u"入出金", u"入払", u"出入金"}))
        return Role::SignedAmount;
    if (containsAny(name, {u"出金", u"支払", u"支出", u"引出", u"引き出", u"払出", u"払戻",
                           u"利用金額", u"debit", u"withdraw", u"payment"}))
        return Role::Payment;
    if (containsAny(name, {u"入金", u"預入", u"預け入", u"預り", u"預かり", u"収入", u"受取",
                           u"credit", u"deposit"}))
        return Role::Deposit;
    // The listed words match anywhere in the name, a bare 日 only at its end, so 日数 is no date.
    if (containsAny(name,
                    {u"日付", u"取引日", u"年月日", u"利用日", u"計上日", u"勘定日", u"date"}) ||
        name.endsWith(u'日'))
        return Role::Date;
    if (containsAny(name, {u"摘要", u"内訳", u"内容", u"明細", u"備考", u"メモ", u"店名", u"取引先",
                           u"説明", u"項目", u"description", u"memo"}))
        return Role::Description;
    // Last because 支払金額 and 入金金額 contain 金額 too; they have returned as payment and deposit by now.
    if (containsAny(name, {u"金額", u"amount"}))
        return Role::SignedAmount;
    return Role::None;
}

QStringView cellAt(const CsvRecord &record, int column)
{
    // A column nobody found (-1) and a record shorter than the others both read as an empty cell,
    // so callers need no check of their own. The view points into the record and must not outlive
    // it.
    if (column < 0 || column >= record.cells.size())
        return {};
    return record.cells.at(column);
}

bool readsAsDate(QStringView cell) { return readWrittenDate(csvTextCell(cell)).has_value(); }

// Columns from what the records hold: the first that is mostly dates, the
// number columns (the first two a payment and a deposit when most records
// fill one of them, else the first a signed amount) and the first of text.
CsvColumns columnsFromContent(const QList<CsvRecord> &records, qsizetype from)
{
    constexpr qsizetype Sample = 30;
    CsvColumns columns;
    // With a header and no other record, from equals end: no loop runs and every column stays -1.
    const qsizetype end = std::min(records.size(), from + Sample);
    qsizetype width = 0;
    for (qsizetype r = from; r < end; ++r)
        width = std::max(width, records.at(r).cells.size());
    QList<int> numbers;
    for (int c = 0; c < width; ++c) {
        qsizetype dates = 0, amounts = 0, texts = 0, filled = 0;
        for (qsizetype r = from; r < end; ++r) {
            const QStringView cell = cellAt(records.at(r), c);
            if (cell.trimmed().isEmpty())
                continue;
            ++filled;
            // The date is tried first, so a cell that reads both as a date and as a number counts
            // as a date.
            if (readsAsDate(cell))
                ++dates;
            else if (csvAmountCell(cell))
                ++amounts;
            else
                ++texts;
        }
        if (filled == 0)
            continue;
        // More than half of the filled cells must be dates: 6 of 10 will do, 5 will not. Blank
        // cells do not count. A single text cell, on the other hand, keeps a column out of the
        // number columns.
        if (columns.date < 0 && dates * 2 > filled)
            columns.date = c;
        else if (texts == 0 && amounts > 0)
            numbers.append(c);
        else if (columns.description < 0 && texts > 0)
            columns.description = c;
    }
    if (numbers.size() >= 2) {
        // A payment and a deposit when a record rarely fills both.
        qsizetype both = 0;
        for (qsizetype r = from; r < end; ++r) {
            const auto a = csvAmountCell(cellAt(records.at(r), numbers.at(0)));
            const auto b = csvAmountCell(cellAt(records.at(r), numbers.at(1)));
            if (a && b && ParseAmount(*a) != 0 && ParseAmount(*b) != 0)
                ++both;
        }
        // Up to half of the sampled records may fill both columns: of 30, 15 still make a pair and
        // 16 do not. An amount beside a running balance fills both in nearly every record, so it
        // falls through to the single signed column below.
        if (both * 2 <= end - from) {
            columns.payment = numbers.at(0);
            columns.deposit = numbers.at(1);
            return columns;
        }
    }
    if (!numbers.isEmpty())
        columns.signedAmount = numbers.at(0);
    return columns;
}

} // namespace

// Reads each cell of the first record both as a possible name and as a possible date, then decides
// whether the record is a header. Names go before content; content fills only what the names leave
// open. The header pointer is written at once and must not be null.
CsvColumns guessCsvColumns(const QList<CsvRecord> &records, bool *header)
{
    *header = false;
    if (records.isEmpty())
        return {};
    const CsvRecord &first = records.constFirst();
    CsvColumns named;
    bool anyDate = false;
    bool anyRole = false;
    for (int c = 0; c < first.cells.size(); ++c) {
        const QStringView cell = first.cells.at(c);
        anyDate = anyDate || readsAsDate(cell);
        const Role role = headerRole(cell);
        anyRole = anyRole || role != Role::None;
        // The first column with a role keeps it; later ones with the same role are passed over.
        const auto take = [c](int &column) {
            if (column < 0)
                column = c;
        };
        switch (role) {
        case Role::Date:
            take(named.date);
            break;
        case Role::Payment:
            take(named.payment);
            break;
        case Role::Deposit:
            take(named.deposit);
            break;
        case Role::SignedAmount:
            take(named.signedAmount);
            break;
        case Role::Description:
            take(named.description);
            break;
        // A balance column gets no index, but it has already counted towards anyRole, so it still
        // helps to mark the record as a header.
        case Role::None:
        case Role::Balance:
            break;
        }
    }
    // A date in the first record means it is data, even if a description there happens to contain
    // a word such as 入金. The columns found by name are then dropped.
    if (!anyRole || anyDate)
        return columnsFromContent(records, 0);
    *header = true;
    // Two columns where the header names both ways: the pair wins.
    if (named.payment >= 0 || named.deposit >= 0)
        named.signedAmount = -1;
    // usable() wants exactly one of the two amount ways, which is why the signed column was
    // cleared above when a payment or deposit was named.
    if (named.usable() && named.description >= 0)
        return named;
    // What the names leave open, from the content.
    const CsvColumns content = columnsFromContent(records, 1);
    if (named.date < 0)
        named.date = content.date;
    // A column named as the date may hold mostly text, and the content would then offer it as the
    // description; one column must not serve as both.
    if (named.description < 0 && content.description != named.date)
        named.description = content.description;
    // The amount columns are taken over together, and only when the header named none of them.
    // Mixing named and guessed ones could set both ways at once, which usable() rejects.
    if (named.signedAmount < 0 && named.payment < 0 && named.deposit < 0) {
        named.payment = content.payment;
        named.deposit = content.deposit;
        named.signedAmount = content.signedAmount;
    }
    return named;
}

std::optional<QString> csvAmountCell(QStringView cell)
{
    QString s = cell.trimmed().toString();
    // A cell that already reads as a number keeps its spelling; the steps below are for the
    // others.
    if (IsNumericText(s))
        return s;
    s = s.normalized(QString::NormalizationForm_KC).trimmed();
    bool negative = false;
    bool signSeen = false;
    // Takes currency marks and at most one sign off the front, in either order, so ¥-500 and -¥500
    // both give -500. For ▲ ￥1200円 the loop removes ▲, the blank and ¥, the 円 goes after it, and
    // the minus is put back to give -1200.
    for (;;) {
        // Checked on every turn, since a cell of nothing but marks, such as ¥ alone, runs empty
        // here and front() needs a character.
        if (s.isEmpty())
            return std::nullopt;
        const QChar c = s.front();
        if (c == u'¥' || c == u'\\') {
            s.remove(0, 1);
        } else if (!signSeen && (c == u'-' || c == u'\u2212' || c == u'▲' || c == u'△')) {
            negative = signSeen = true;
            s.remove(0, 1);
        } else if (!signSeen && c == u'+') {
            signSeen = true;
            s.remove(0, 1);
        } else {
            break;
        }
        s = s.trimmed();
    }
    if (s.endsWith(u'円'))
        s.chop(1);
    s = s.trimmed();
    // The loop has taken one sign, so another in front is a second: ▲-500 is refused instead of
    // becoming --500.
    if (s.startsWith(u'-') || s.startsWith(u'+'))
        return std::nullopt;
    if (negative)
        s.prepend(u'-');
    if (!IsNumericText(s))
        return std::nullopt;
    return s;
}

QString csvTextCell(QStringView cell) { return csvWithoutNeutralising(cell); }

// Stops at the first thing that keeps the record out, and sets entry only on success. Check entry
// before reason: a row that has an entry still carries the default reason, NotADate. If columns
// has a signed column, the payment and deposit columns are not looked at.
CsvRow readCsvRow(const CsvRecord &record, const CsvColumns &columns)
{
    CsvRow row;
    row.line = record.line;
    const QStringView dateCell = cellAt(record, columns.date);
    const std::optional<QDate> date = readWrittenDate(csvTextCell(dateCell));
    if (!date) {
        row.reason = CsvSkipReason::NotADate;
        row.cell = dateCell.toString();
        return row;
    }
    EntryValues entry;
    entry.date = *date;
    entry.description = csvTextCell(cellAt(record, columns.description));

    // An amount cell: empty, a number, or not a number (then the row is left out).
    const auto amountIn = [&](int column, std::optional<QString> &amount) {
        const QStringView cell = cellAt(record, column);
        // True with amount still unset means an empty cell, which is no failure by itself. A
        // column of -1 ends here too, so a file with only a payment column can be read.
        if (cell.trimmed().isEmpty())
            return true;
        amount = csvAmountCell(csvTextCell(cell));
        if (!amount) {
            row.reason = CsvSkipReason::NotAnAmount;
            row.cell = cell.toString();
            return false;
        }
        return true;
    };

    if (columns.signedAmount >= 0) {
        std::optional<QString> amount;
        if (!amountIn(columns.signedAmount, amount))
            return row;
        if (!amount) {
            row.reason = CsvSkipReason::NoAmount;
            return row;
        }
        // The sign moves into income and the text keeps the bare number: -1200 becomes a payment
        // of 1200, and 1200 a deposit of 1200.
        entry.income = !amount->startsWith(u'-');
        entry.amountText = entry.income ? *amount : amount->sliced(1);
        if (entry.income && entry.amountText.startsWith(u'+'))
            entry.amountText.remove(0, 1);
        // A zero has no direction of its own; it is kept as a payment.
        if (ParseAmount(entry.amountText) == 0)
            entry.income = false;
        row.entry = std::move(entry);
        return row;
    }

    std::optional<QString> payment, deposit;
    // The payment is read first, so when neither cell is a number the row reports the payment
    // cell.
    if (!amountIn(columns.payment, payment) || !amountIn(columns.deposit, deposit))
        return row;
    if (!payment && !deposit) {
        row.reason = CsvSkipReason::NoAmount;
        return row;
    }
    // An empty or zero column is the other side of the entry.
    if (payment && deposit) {
        const bool paymentZero = ParseAmount(*payment) == 0;
        const bool depositZero = ParseAmount(*deposit) == 0;
        if (!paymentZero && !depositZero) {
            row.reason = CsvSkipReason::BothAmounts;
            return row;
        }
        // With payment 0 and deposit 5000 the payment is dropped and the entry is income of 5000.
        // When both are zero the deposit goes, leaving a payment of 0.
        if (paymentZero && !depositZero)
            payment.reset();
        else
            deposit.reset();
    }
    // Exactly one of the two is set by now, so reading payment when there is no deposit is valid.
    entry.income = deposit.has_value();
    entry.amountText = entry.income ? *deposit : *payment;
    row.entry = std::move(entry);
    return row;
}

namespace {

bool onlyBlanks(QByteArrayView bytes)
{
    // No bytes at all also gives true, so an empty file is refused as Empty.
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

CsvRefusal refusalOf(const CsvRecords &parsed)
{
    switch (parsed.status) {
    case CsvRecords::Status::Ok:
        return CsvRefusal::None;
    case CsvRecords::Status::UnclosedQuote:
        return CsvRefusal::UnclosedQuote;
    case CsvRecords::Status::CellTooLong:
        return CsvRefusal::CellTooLong;
    }
    return CsvRefusal::None;
}

} // namespace

// Each refusal returns at once and leaves in settings what was settled before it.
CsvImportGuess guessCsvImport(QByteArrayView bytes)
{
    CsvImportGuess guess;
    // The byte-order mark is left off only for the next two checks, so a file holding just the
    // mark counts as empty. The calls after them get all the bytes, because guessCsvEncoding takes
    // the mark as proof of UTF-8.
    const QByteArrayView content = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    if (onlyBlanks(content)) {
        guess.refusal = CsvRefusal::Empty;
        return guess;
    }
    // Has to be asked of the bytes: a NUL or control character is valid UTF-8 and would decode
    // without an error.
    if (looksBinary(content)) {
        guess.refusal = CsvRefusal::Binary;
        return guess;
    }
    const std::optional<CsvTextEncoding> encoding = guessCsvEncoding(bytes);
    if (!encoding) {
        guess.refusal = CsvRefusal::NoEncoding;
        return guess;
    }
    guess.settings.encoding = *encoding;
    const std::optional<QString> text = decodeCsvText(bytes, *encoding);
    // Can still happen after a successful guess: a byte-order mark settles the encoding without a
    // look at the bytes behind it.
    if (!text) {
        guess.refusal = CsvRefusal::NoEncoding;
        return guess;
    }
    const std::optional<CsvSeparator> separator = guessCsvSeparator(*text);
    if (!separator) {
        // A cell too long or never closed keeps every separator from agreeing:
        // say that rather than "no CSV".
        const CsvRecords parsed = parseCsvRecords(*text, CsvSeparator::Comma);
        // When the comma parse succeeds, parsed.line is still 0 and the refusal carries no line.
        guess.refusal = parsed.ok() ? CsvRefusal::NotCsv : refusalOf(parsed);
        guess.line = parsed.line;
        return guess;
    }
    guess.settings.separator = *separator;
    const CsvRecords parsed = parseCsvRecords(*text, *separator);
    // The separator was judged on a sample of the first records, so an unclosed quote or overlong
    // cell further down shows up only in this full parse.
    if (!parsed.ok()) {
        guess.refusal = refusalOf(parsed);
        guess.line = parsed.line;
        return guess;
    }
    // Columns that are not usable() are no refusal: one that could not be found stays -1, and the
    // caller has to check.
    guess.settings.columns = guessCsvColumns(parsed.records, &guess.settings.header);
    return guess;
}

CsvImportRead readCsvImport(QByteArrayView bytes, const CsvImportSettings &settings)
{
    CsvImportRead read;
    const std::optional<QString> text = decodeCsvText(bytes, settings.encoding);
    if (!text) {
        read.refusal = CsvRefusal::NoEncoding;
        return read;
    }
    const CsvRecords parsed = parseCsvRecords(*text, settings.separator);
    if (!parsed.ok()) {
        read.refusal = refusalOf(parsed);
        read.line = parsed.line;
        return read;
    }
    read.rows.reserve(parsed.records.size());
    // The header is the first record, not the first line: blank lines above it are no records and
    // shift nothing. Left-out records get a row too, with their reason.
    for (qsizetype i = settings.header ? 1 : 0; i < parsed.records.size(); ++i)
        read.rows.append(readCsvRow(parsed.records.at(i), settings.columns));
    return read;
}

} // namespace pokori
