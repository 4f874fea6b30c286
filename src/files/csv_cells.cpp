/*
 * Reads single CSV cells as amounts, dates or column names. Dates, amount values and names go
 * through textCell first; amountCell does not strip the leading apostrophe itself. The returned
 * views borrow the caller's text and must not outlive it.
 */
#include "files/csv_cells.h"

#include "files/ledger_csv.h"
#include "ledger/amount.h"
#include "ledger/japanese_dates.h"

namespace pokori::csvcells {

std::optional<QString> amountCell(QStringView cell)
{
    QString s = cell.trimmed().toString();
    if (IsNumericText(s))
        return s;
    // NFKC turns full-width digits, signs and ￥ into the plain forms tested below, but leaves −
    // (U+2212) and ▲ alone.
    s = s.normalized(QString::NormalizationForm_KC).trimmed();
    bool negative = false;
    bool signSeen = false;
    // Takes currency marks and one sign in either order: ▲¥500円 and ¥-500 both end as -500.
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
    // A second sign, as in ▲-500, is refused rather than prefixed again.
    if (s.startsWith(u'-') || s.startsWith(u'+'))
        return std::nullopt;
    if (negative)
        s.prepend(u'-');
    if (!IsNumericText(s))
        return std::nullopt;
    return s;
}

QStringView cellAt(const CsvRecord &record, int column)
{
    // An unset column (-1) reads as empty too.
    if (column < 0 || column >= record.cells.size())
        return {};
    return record.cells.at(column);
}

QStringView textCell(QStringView cell)
{
    // The apostrophe goes only where csvWithoutNeutralising would shorten the cell; others keep
    // theirs.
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
    const std::optional<QString> a = amountCell(text);
    if (!a)
        return std::nullopt;
    return ParseAmount(*a);
}

QString plainName(QStringView cell)
{
    // Normalizing first lets a full-width （円） match the ASCII-bracketed unit below.
    QString name = textCell(cell).toString().normalized(QString::NormalizationForm_KC).toLower();
    name.remove(u' ');
    name.remove(u'\u3000');
    for (const char16_t *unit : {u"(円)", u"[円]", u"<円>", u"「", u"」"})
        name.remove(QString::fromUtf16(unit));
    return name;
}

} // namespace pokori::csvcells
