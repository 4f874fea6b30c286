#include "files/ledger_csv.h"

#include "files/cp932.h"
#include "ledger/amount.h"
#include "ledger/categories.h"
#include "ledger/ledger_table.h"

namespace pokori {

namespace {

bool isAmountColumn(int col) { return col == ColPayment || col == ColDeposit || col == ColBalance; }

bool needsQuotes(QStringView field)
{
    for (QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

QString quoted(QStringView field)
{
    QString s;
    s.reserve(field.size() + 2);
    s.append(u'"');
    for (QChar c : field) {
        if (c == u'"')
            s.append(u'"');
        s.append(c);
    }
    s.append(u'"');
    return s;
}

// The first lone surrogate in text (UTF-8 cannot hold one), or 0.
char32_t loneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return c.unicode();
    }
    return 0;
}

bool appendEncoded(QStringView text, CsvEncoding encoding, QByteArray &out, char32_t *bad)
{
    if (encoding == CsvEncoding::Cp932)
        return cp932::append(text, out, bad);
    if (const char32_t c = loneSurrogate(text)) {
        *bad = c;
        return false;
    }
    out.append(text.toUtf8());
    return true;
}

bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether text is a run of "'" (length `quotes` or more) then a formula's first character.
bool formulaAfterQuotes(QStringView text, qsizetype quotes)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i >= quotes && i < text.size() && startsFormula(text[i]);
}

} // namespace

QString csvNeutralised(QStringView text)
{
    // Spreadsheets run a cell that begins so as a formula (OWASP's advice for
    // CSV injection); the "'" makes it text. A "'" already there gets one more,
    // so that a reader can take exactly one away again.
    if (formulaAfterQuotes(text, 0))
        return u'\'' + text.toString();
    return text.toString();
}

QString csvWithoutNeutralising(QStringView field)
{
    if (formulaAfterQuotes(field, 1))
        return field.mid(1).toString();
    return field.toString();
}

QString csvAmountText(QStringView cell)
{
    if (!IsNumericText(cell))
        return cell.toString();
    // The text reads as a number, so it is blanks, a sign, digits with
    // separators and at most one point: keep the sign, the digits and the point.
    QString plain;
    plain.reserve(cell.size() + 1);
    for (QChar c : cell) {
        if (c == u'-' || c == u'.' || c.isDigit())
            plain.append(c);
    }
    const qsizetype digitsStart = plain.startsWith(u'-') ? 1 : 0;
    if (plain.endsWith(u'.'))
        plain.chop(1);
    // Leading zeros go, one digit stays before the point.
    qsizetype zeros = 0;
    while (digitsStart + zeros < plain.size() && plain[digitsStart + zeros] == u'0')
        ++zeros;
    if (digitsStart + zeros == plain.size() || plain[digitsStart + zeros] == u'.') {
        if (zeros == 0)
            plain.insert(digitsStart, u'0');
        else
            --zeros;
    }
    plain.remove(digitsStart, zeros);
    return plain;
}

WriteResult encodeLedgerCsv(const LedgerTable &table, CsvEncoding encoding, QByteArray &out,
                            bool categoryColumn)
{
    WriteResult result;
    out.clear();
    if (encoding == CsvEncoding::Utf8WithBom)
        out.append("\xEF\xBB\xBF");
    QString field;
    // One field as written: c is the table's column it comes from.
    const auto append = [&](QStringView text, int r, int c, bool first) {
        // A number stands bare; every text, also a header, is made safe.
        if (r > 0 && isAmountColumn(c) && IsNumericText(text))
            field = csvAmountText(text);
        else
            field = csvNeutralised(text);
        if (needsQuotes(field))
            field = quoted(field);
        if (!first)
            out.append(',');
        char32_t bad = 0;
        if (appendEncoded(field, encoding, out, &bad))
            return true;
        out.clear();
        result.status = WriteResult::Status::Unencodable;
        result.row = r;
        result.column = c;
        result.character = bad;
        return false;
    };
    for (int r = 0; r < table.Rows(); ++r) {
        for (int c = 0; c < table.Cols(); ++c) {
            const QString &cell = table.TextMatrix(r, c);
            if (categoryColumn && c == ColDetail) {
                const CategorySplit split =
                    r == 0 ? CategorySplit{CsvCategoryHeader, cell} : splitCategory(cell);
                if (!append(split.category, r, c, false) || !append(split.description, r, c, false))
                    return result;
                continue;
            }
            if (!append(cell, r, c, c == 0))
                return result;
        }
        out.append("\r\n");
    }
    return result;
}

WriteResult writeLedgerCsv(const LedgerTable &table, const QString &path, CsvEncoding encoding,
                           bool categoryColumn)
{
    QByteArray bytes;
    const WriteResult result = encodeLedgerCsv(table, encoding, bytes, categoryColumn);
    if (!result.ok())
        return result;
    return writeBytesAtomically(path, bytes);
}

} // namespace pokori
