// The guess of how a CSV file is read: its encoding and separator, the
// header among its first records, and the columns by what their names mean
// and their cells hold.
#include "files/csv_cells.h"
#include "files/csv_import.h"
#include "files/ledger_csv.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pokori {

using namespace csvcells;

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

} // namespace pokori
