#include "files/csv_import.h"

#include "files/ledger_csv.h"
#include "ledger/amount.h"
#include "ledger/categories.h"
#include "ledger/japanese_dates.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>

namespace pokori {

namespace {

enum class Role {
    None,
    Date,
    Payment,
    Deposit,
    SignedAmount,
    SpentAmount, // a signed amount whose plus is money going out (利用額)
    Description,
    Balance,
    Category
};

struct RoleNames {
    Role role;
    // Best first: the earlier name wins between two columns that match alike.
    std::initializer_list<const char16_t *> names;
};

// The names of columns as our export, banks, cards and money apps write them,
// made plain (NFKC, lower case, no blanks, no (円)).
const std::array<RoleNames, 8> KnownNames{{
    {Role::Date,
     {u"日付", u"取引日", u"お取引日", u"年月日", u"取引年月日", u"利用日", u"ご利用日",
      u"利用年月日", u"ご利用年月日", u"計上日", u"勘定日", u"日時", u"利用日時", u"date"}},
    {Role::Payment, {u"支払金額",   u"お支払金額", u"支払い金額",   u"お支払い金額", u"出金",
                     u"出金金額",   u"お引出金額", u"お引出し金額", u"お引出し",     u"引出金額",
                     u"引出し",     u"払出金額",   u"お払出金額",   u"支出",         u"支出金額",
                     u"支払",       u"支払額",     u"利用金額",     u"ご利用金額",   u"引落金額",
                     u"お引落金額", u"引落額",     u"debit",        u"withdrawal",   u"payment"}},
    {Role::Deposit,
     {u"入金金額", u"入金", u"入金額", u"お預入金額", u"お預入れ金額", u"預入金額", u"お預り金額",
      u"お預かり金額", u"預かり金額", u"預り金額", u"受入金額", u"お受入金額", u"収入", u"収入金額",
      u"受取金額", u"credit", u"deposit"}},
    {Role::SpentAmount, {u"利用額", u"ご利用額"}},
    {Role::SignedAmount,
     {u"金額", u"入出金額", u"入出金", u"取引金額", u"お取引金額", u"出入金額", u"amount"}},
    {Role::Balance,
     {u"残高", u"差引残高", u"現在高", u"現在(貸付)高", u"残額", u"お預り残高", u"口座残高",
      u"balance"}},
    {Role::Description,
     {u"内訳",       u"摘要",     u"お取引内容", u"取引内容", u"内容",  u"利用店名・商品名",
      u"ご利用店名", u"利用店名", u"店名",       u"品目",     u"詳細1", u"詳細",
      u"種別",       u"利用駅",   u"お店",       u"摘要内容", u"詳細2", u"明細",
      u"取引先",     u"説明",     u"項目",       u"メモ",     u"備考",  u"description",
      u"memo"}},
    {Role::Category, {u"費目", u"カテゴリ", u"カテゴリー", u"大項目", u"category"}},
}};

// Names that hold a kind, a count or a number, never an amount, a date or a
// text to keep (支払方法, 支払回数, 利用者区分, 明細通番, 入出金明細ID, 残高調整, ...).
constexpr std::array<const char16_t *, 12> NotAColumnWords{
    u"id",   u"番号", u"通番", u"no.",  u"コード", u"区分",
    u"方法", u"回数", u"繰越", u"調整", u"手数料", u"カードid"};

// Two columns whose texts belong together in 内訳, as their files split them.
constexpr std::array<std::pair<const char16_t *, const char16_t *>, 3> JoinedNames{{
    {u"詳細1", u"詳細2"},
    {u"摘要", u"摘要内容"},
    {u"種別", u"利用駅"},
}};

// Our own export's header, the columns in their order, without and with
// the 費目 column.
const QStringList OurHeader{QStringLiteral("日付"), QStringLiteral("支払金額"),
                            QStringLiteral("入金金額"), QStringLiteral("内訳"),
                            QStringLiteral("差引残高")};
const QStringList OurHeaderWithCategory{QStringLiteral("日付"),     QStringLiteral("支払金額"),
                                        QStringLiteral("入金金額"), CsvCategoryHeader,
                                        QStringLiteral("内訳"),     QStringLiteral("差引残高")};

// How many records below the header the content checks look at.
constexpr qsizetype ContentSample = 60;

QString plainName(QStringView cell)
{
    QString name = csvTextCell(cell).normalized(QString::NormalizationForm_KC).toLower();
    name.remove(u' ');
    name.remove(u'\u3000');
    for (const char16_t *unit : {u"(円)", u"[円]", u"<円>", u"「", u"」"})
        name.remove(QString::fromUtf16(unit));
    return name;
}

// How well a plain name matches a known one: 3 the same, 2 the known name at
// its start or end (12月支払金額, お取引内容), 1 somewhere inside, 0 not at all.
int matchScore(QStringView name, QStringView known)
{
    if (name == known)
        return 3;
    if (name.startsWith(known) || name.endsWith(known))
        return 2;
    return name.contains(known) ? 1 : 0;
}

struct NameMatch {
    Role role = Role::None;
    int score = 0;
    int rank = 0; // the place of the name in its role's list
};

NameMatch matchName(QStringView name)
{
    NameMatch best;
    if (name.isEmpty())
        return best;
    for (const char16_t *w : NotAColumnWords)
        if (name.contains(QStringView(w)))
            return best;
    for (const RoleNames &r : KnownNames) {
        int rank = 0;
        for (const char16_t *known : r.names) {
            const int score = matchScore(name, QStringView(known));
            if (score > best.score || (score == best.score && score > 0 && rank < best.rank)) {
                best = {r.role, score, rank};
            }
            ++rank;
        }
    }
    // A lone 日 at the end names a date too (入金日, 振込日).
    if (best.score == 0 && name.endsWith(u'日'))
        best = {Role::Date, 1, 99};
    return best;
}

QStringView cellAt(const CsvRecord &record, int column)
{
    if (column < 0 || column >= record.cells.size())
        return {};
    return record.cells.at(column);
}

// A text cell as csvTextCell gives it, as a view: most cells need no copy.
QStringView textCell(QStringView cell)
{
    if (cell.startsWith(u'\'') && csvWithoutNeutralising(cell).size() < cell.size())
        return cell.sliced(1);
    return cell;
}

bool readsAsDate(QStringView cell) { return readWrittenDate(textCell(cell)).has_value(); }

std::optional<double> amountValue(QStringView cell)
{
    const QStringView text = textCell(cell).trimmed();
    // A plain number, the usual cell, is read where it stands.
    if (const std::optional<double> plain = readAmount(text))
        return plain;
    const std::optional<QString> a = csvAmountCell(text);
    if (!a)
        return std::nullopt;
    return ParseAmount(*a);
}

// What a column's cells in the records below the header hold.
struct ColumnContent {
    qsizetype filled = 0, dates = 0, amounts = 0, texts = 0;
    qsizetype atMostOne = 0; // amounts of 0, 1 or -1
    qsizetype negatives = 0, positives = 0;
    bool varies = false; // not every amount the same
    QStringList values;  // the distinct cells, trimmed (the first few)

    // Cells that read as amounts and, unless the name says so exactly, are
    // not a column of kinds or counts (１, 0).
    bool amountLike(bool named = false) const
    {
        if (filled == 0)
            return true;
        if (named)
            return amounts * 2 >= filled;
        if (amounts * 10 < filled * 9)
            return false;
        return !(amounts >= 2 && atMostOne == amounts);
    }
    bool dateLike() const { return filled > 0 && dates * 2 > filled; }
};

ColumnContent contentOf(const QList<CsvRecord> &records, qsizetype from, int column)
{
    ColumnContent c;
    std::optional<double> first;
    const qsizetype end = std::min(records.size(), from + ContentSample);
    for (qsizetype r = from; r < end; ++r) {
        const QStringView cell = cellAt(records.at(r), column).trimmed();
        if (cell.isEmpty())
            continue;
        ++c.filled;
        if (c.values.size() < 8 && !c.values.contains(cell))
            c.values.append(cell.toString());
        if (readsAsDate(cell)) {
            ++c.dates;
            continue;
        }
        const std::optional<double> v = amountValue(cell);
        if (!v) {
            ++c.texts;
            continue;
        }
        ++c.amounts;
        if (std::abs(*v) <= 1)
            ++c.atMostOne;
        if (*v < 0)
            ++c.negatives;
        else if (*v > 0)
            ++c.positives;
        if (!first)
            first = *v;
        else if (*first != *v)
            c.varies = true;
    }
    return c;
}

qsizetype widthOf(const QList<CsvRecord> &records, qsizetype from)
{
    qsizetype width = 0;
    const qsizetype end = std::min(records.size(), from + ContentSample);
    for (qsizetype r = from; r < end; ++r)
        width = std::max(width, records.at(r).cells.size());
    return width;
}

// Columns from what the records hold: the first that is mostly dates, the
// amount columns (those whose values vary and are more than 1s), the first of
// text. Two amount columns that a record rarely fills both are a payment and a
// deposit; one amount column mostly below zero is a signed amount, one
// mostly above holds payments (a card's statement, the usual headerless file).
CsvColumns columnsFromContent(const QList<CsvRecord> &records, qsizetype from)
{
    CsvColumns columns;
    const qsizetype width = widthOf(records, from);
    QList<int> numbers;
    QList<ColumnContent> contents;
    for (int c = 0; c < width; ++c) {
        const ColumnContent content = contentOf(records, from, c);
        contents.append(content);
        if (content.filled == 0)
            continue;
        if (columns.date < 0 && content.dateLike())
            columns.date = c;
        else if (content.texts == 0 && content.amounts > 0 && content.amountLike())
            numbers.append(c);
        else if (columns.description < 0 && content.texts > 0 &&
                 content.amounts * 2 < content.filled)
            columns.description = c;
    }
    // Columns whose values vary first: a price, not a count.
    std::stable_sort(numbers.begin(), numbers.end(),
                     [&](int a, int b) { return contents.at(a).varies && !contents.at(b).varies; });
    const qsizetype end = std::min(records.size(), from + ContentSample);
    if (numbers.size() >= 2) {
        const int a = std::min(numbers.at(0), numbers.at(1));
        const int b = std::max(numbers.at(0), numbers.at(1));
        qsizetype both = 0, either = 0;
        for (qsizetype r = from; r < end; ++r) {
            const auto x = amountValue(cellAt(records.at(r), a));
            const auto y = amountValue(cellAt(records.at(r), b));
            if (x && y && *x != 0 && *y != 0)
                ++both;
            else if ((x && *x != 0) || (y && *y != 0))
                ++either;
        }
        if (both * 4 <= either) {
            columns.payment = a;
            columns.deposit = b;
            return columns;
        }
    }
    if (!numbers.isEmpty()) {
        const ColumnContent &c = contents.at(numbers.at(0));
        // Mostly minus signs: spending written as negative. A few among
        // plus amounts: refunds on a card.
        if (c.negatives > 0 && c.negatives >= c.positives)
            columns.signedAmount = numbers.at(0);
        else
            columns.payment = numbers.at(0);
    }
    return columns;
}

struct HeaderReading {
    QList<NameMatch> matches; // per column
    int score = 0;
    bool date = false, amount = false;
};

HeaderReading readHeader(const CsvRecord &record)
{
    HeaderReading h;
    QList<Role> seen;
    for (const QString &cell : record.cells) {
        NameMatch m = matchName(plainName(cell));
        if (m.role != Role::None && (readsAsDate(cell) || amountValue(cell)))
            m = {};
        h.matches.append(m);
        if (m.role == Role::None)
            continue;
        h.score += m.score;
        if (!seen.contains(m.role))
            h.score += 2;
        seen.append(m.role);
        h.date = h.date || m.role == Role::Date;
        h.amount = h.amount || m.role == Role::Payment || m.role == Role::Deposit ||
                   m.role == Role::SignedAmount || m.role == Role::SpentAmount;
    }
    return h;
}

bool anyDateCell(const CsvRecord &record)
{
    return std::any_of(record.cells.cbegin(), record.cells.cend(),
                       [](const QString &c) { return readsAsDate(c); });
}

} // namespace

CsvHeadRecords csvHeadRecords(QStringView text, CsvSeparator separator, qsizetype count)
{
    CsvHeadRecords head;
    CsvRecordReader reader(text, separator);
    CsvRecord record;
    while (head.records.size() < count && reader.next(record))
        head.records.append(std::move(record));
    if (reader.status() == CsvRecords::Status::UnclosedQuote)
        head.refusal = CsvRefusal::UnclosedQuote;
    else if (reader.status() == CsvRecords::Status::CellTooLong)
        head.refusal = CsvRefusal::CellTooLong;
    if (head.refusal != CsvRefusal::None) {
        head.line = reader.faultLine();
        head.records.clear();
    }
    return head;
}

int findCsvHeader(const QList<CsvRecord> &records)
{
    int best = -1;
    int bestScore = 0;
    const qsizetype end = std::min<qsizetype>(records.size(), CsvHeaderSearchRecords);
    for (qsizetype r = 0; r < end; ++r) {
        const CsvRecord &record = records.at(r);
        if (record.cells.size() < 2 || anyDateCell(record))
            continue;
        const HeaderReading h = readHeader(record);
        // A header names a date or an amount, and at least two columns.
        if (!(h.date || h.amount))
            continue;
        qsizetype named = 0;
        for (const NameMatch &m : h.matches)
            named += m.role != Role::None ? 1 : 0;
        if (named < 2)
            continue;
        if (h.score > bestScore) {
            best = int(r);
            bestScore = h.score;
        }
    }
    return best;
}

CsvImportSettings guessCsvColumns(const QList<CsvRecord> &records, int headerRecord,
                                  const CsvImportSettings &base)
{
    CsvImportSettings s;
    s.encoding = base.encoding;
    s.separator = base.separator;
    s.headerRecord = headerRecord;
    const qsizetype from = headerRecord + 1;
    if (headerRecord < 0 || headerRecord >= records.size()) {
        s.headerRecord = -1;
        s.columns = columnsFromContent(records, 0);
        return s;
    }
    const CsvRecord &header = records.at(headerRecord);
    const HeaderReading h = readHeader(header);
    QStringList names;
    for (const QString &cell : header.cells)
        names.append(plainName(cell));

    // The best column for a role whose cells fit it, or -1.
    const auto best = [&](Role role, const auto &fits) {
        int column = -1;
        NameMatch chosen;
        for (int c = 0; c < h.matches.size(); ++c) {
            const NameMatch &m = h.matches.at(c);
            if (m.role != role)
                continue;
            if (column >= 0 &&
                (m.score < chosen.score || (m.score == chosen.score && m.rank >= chosen.rank)))
                continue;
            if (!fits(contentOf(records, from, c), m))
                continue;
            column = c;
            chosen = m;
        }
        return column;
    };
    const auto amountFits = [](const ColumnContent &c, const NameMatch &m) {
        return c.amountLike(m.score == 3);
    };
    const auto dateFits = [](const ColumnContent &c, const NameMatch &m) {
        return c.filled == 0 || c.dateLike() || m.score == 3;
    };
    const auto textFits = [](const ColumnContent &c, const NameMatch &) {
        return c.filled == 0 || c.amounts * 2 < c.filled || c.texts > 0;
    };

    CsvColumns &columns = s.columns;
    columns.date = best(Role::Date, dateFits);
    columns.payment = best(Role::Payment, amountFits);
    columns.deposit = best(Role::Deposit, amountFits);
    if (columns.payment < 0 && columns.deposit < 0) {
        columns.signedAmount = best(Role::SpentAmount, amountFits);
        if (columns.signedAmount >= 0)
            s.sign = CsvSign::PlusIsPayment;
        else
            columns.signedAmount = best(Role::SignedAmount, amountFits);
    }
    columns.balance = best(Role::Balance, amountFits);
    for (const auto &[first, second] : JoinedNames) {
        const int a = int(names.indexOf(QString::fromUtf16(first)));
        const int b = int(names.indexOf(QString::fromUtf16(second)));
        if (a >= 0 && b >= 0) {
            columns.description = a;
            columns.description2 = b;
            break;
        }
    }
    if (columns.description < 0)
        columns.description = best(Role::Description, textFits);
    columns.category = best(Role::Category, textFits);

    // What the names leave open, from the content.
    if (columns.date < 0 || !columns.usable()) {
        const CsvColumns content = columnsFromContent(records, from);
        if (columns.date < 0)
            columns.date = content.date;
        if (columns.description < 0 && content.description != columns.date)
            columns.description = content.description;
        if (columns.signedAmount < 0 && columns.payment < 0 && columns.deposit < 0) {
            columns.payment = content.payment;
            columns.deposit = content.deposit;
            columns.signedAmount = content.signedAmount;
        }
    }

    QStringList trimmed;
    for (const QString &cell : header.cells)
        trimmed.append(cell.trimmed());
    s.asWritten = trimmed == OurHeader || trimmed == OurHeaderWithCategory;

    // A money app's transfers between the user's own accounts (振替 = 1) and
    // the rows it leaves out of its own sums (計算対象 = 0) count twice.
    const auto zeroOrOne = [](const ColumnContent &c) {
        return c.filled > 0 && std::all_of(c.values.cbegin(), c.values.cend(),
                                           [](const QString &v) { return v == u"0" || v == u"1"; });
    };
    for (const auto &[name, value] : {std::pair{u"振替", u"1"}, std::pair{u"計算対象", u"0"}}) {
        const int c = int(names.indexOf(QString::fromUtf16(name)));
        if (c >= 0 && zeroOrOne(contentOf(records, from, c)))
            s.leaveOut.append({c, {QString::fromUtf16(value)}});
    }
    return s;
}

std::optional<QString> csvAmountCell(QStringView cell)
{
    QString s = cell.trimmed().toString();
    if (IsNumericText(s))
        return s;
    s = s.normalized(QString::NormalizationForm_KC).trimmed();
    bool negative = false;
    bool signSeen = false;
    for (;;) {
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
    if (s.startsWith(u'-') || s.startsWith(u'+'))
        return std::nullopt;
    if (negative)
        s.prepend(u'-');
    if (!IsNumericText(s))
        return std::nullopt;
    return s;
}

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

namespace {

bool onlyBlanks(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

} // namespace

CsvImportGuess guessCsvImport(QByteArrayView bytes)
{
    CsvImportGuess guess;
    const QByteArrayView content = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    if (onlyBlanks(content)) {
        guess.refusal = CsvRefusal::Empty;
        return guess;
    }
    if (looksBinary(content)) {
        guess.refusal = CsvRefusal::Binary;
        return guess;
    }
    // As guessCsvEncoding guesses, with the text decoded once: UTF-8 when
    // it has the byte-order mark or decodes as UTF-8, else CP932.
    guess.settings.encoding = CsvTextEncoding::Utf8;
    std::optional<QString> text = decodeCsvText(bytes, CsvTextEncoding::Utf8);
    if (!text && !bytes.startsWith("\xEF\xBB\xBF")) {
        guess.settings.encoding = CsvTextEncoding::Cp932;
        text = decodeCsvText(bytes, CsvTextEncoding::Cp932);
    }
    if (!text) {
        guess.refusal = CsvRefusal::NoEncoding;
        return guess;
    }
    const std::optional<CsvSeparator> separator = guessCsvSeparator(*text);
    // A cell too long or never closed keeps every separator from agreeing:
    // say that rather than "no CSV".
    const CsvHeadRecords head = csvHeadRecords(*text, separator.value_or(CsvSeparator::Comma),
                                               CsvHeaderSearchRecords + ContentSample);
    if (head.refusal != CsvRefusal::None || !separator) {
        guess.refusal = head.refusal != CsvRefusal::None ? head.refusal : CsvRefusal::NotCsv;
        guess.line = head.line;
        return guess;
    }
    guess.settings.separator = *separator;
    guess.settings = guessCsvColumns(head.records, findCsvHeader(head.records), guess.settings);
    return guess;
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
        std::reverse(read.rows.begin(), read.rows.end());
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

QString csvHeaderKey(const QList<CsvRecord> &records, int headerRecord)
{
    if (headerRecord < 0 || headerRecord >= records.size())
        return QString();
    QStringList names;
    for (const QString &cell : records.at(headerRecord).cells)
        names.append(plainName(cell));
    return names.join(u'\x1f');
}

namespace {

const std::array<std::pair<const char *, int CsvColumns::*>, 7> ColumnFields{{
    {"date", &CsvColumns::date},
    {"payment", &CsvColumns::payment},
    {"deposit", &CsvColumns::deposit},
    {"signed", &CsvColumns::signedAmount},
    {"description", &CsvColumns::description},
    {"description2", &CsvColumns::description2},
    {"balance", &CsvColumns::balance},
}};

} // namespace

QString csvReadingText(const CsvImportSettings &settings)
{
    QJsonObject o;
    for (const auto &[name, field] : ColumnFields)
        o.insert(QLatin1StringView(name), settings.columns.*field);
    o.insert(QLatin1StringView("category"), settings.columns.category);
    o.insert(QLatin1StringView("plusIsPayment"), settings.sign == CsvSign::PlusIsPayment);
    o.insert(QLatin1StringView("asWritten"), settings.asWritten);
    QJsonArray leaveOut;
    for (const CsvLeaveOut &out : settings.leaveOut)
        leaveOut.append(
            QJsonObject{{QLatin1StringView("column"), out.column},
                        {QLatin1StringView("values"), QJsonArray::fromStringList(out.values)}});
    o.insert(QLatin1StringView("leaveOut"), leaveOut);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<CsvImportSettings> csvReadingFromText(QStringView text, const CsvImportSettings &base)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // A column far past any file's width is no column of ours.
    constexpr int MaxColumn = 10000;
    const auto column = [&](const QJsonValue &v) -> std::optional<int> {
        if (!v.isDouble())
            return std::nullopt;
        const int c = v.toInt(-2);
        if (c < -1 || c > MaxColumn)
            return std::nullopt;
        return c;
    };
    CsvImportSettings s = base;
    for (const auto &[name, field] : ColumnFields) {
        const std::optional<int> c = column(o.value(QLatin1StringView(name)));
        if (!c)
            return std::nullopt;
        s.columns.*field = *c;
    }
    // A reading kept before the 費目 column existed has none.
    if (const QJsonValue category = o.value(QLatin1StringView("category"));
        category.isUndefined()) {
        s.columns.category = -1;
    } else {
        const std::optional<int> c = column(category);
        if (!c)
            return std::nullopt;
        s.columns.category = *c;
    }
    s.sign = o.value(QLatin1StringView("plusIsPayment")).toBool() ? CsvSign::PlusIsPayment
                                                                  : CsvSign::PlusIsDeposit;
    s.asWritten = o.value(QLatin1StringView("asWritten")).toBool();
    s.leaveOut.clear();
    for (const QJsonValue &v : o.value(QLatin1StringView("leaveOut")).toArray()) {
        const std::optional<int> c = column(v.toObject().value(QLatin1StringView("column")));
        if (!c)
            return std::nullopt;
        QStringList values;
        for (const QJsonValue &value : v.toObject().value(QLatin1StringView("values")).toArray())
            values.append(value.toString());
        s.leaveOut.append({*c, values});
    }
    if (!s.columns.usable())
        return std::nullopt;
    return s;
}

} // namespace pokori
