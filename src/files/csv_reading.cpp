// A reading the user chose for a file layout, kept as a text and read back.
#include "files/csv_cells.h"
#include "files/csv_import.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace pokori {

using namespace csvcells;

// Cleans each header cell with plainName and joins the results with U+001F, which keeps cells
// "ab", "c" apart from "a", "bc". A headerRecord of -1 or past the last record gives an empty key.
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

// Both directions walk this one table, so a column is written and read under the same key.
// Changing a key makes texts already kept unreadable, because csvReadingFromText refuses a text
// that lacks one of these seven. The category is handled apart since it alone may be missing.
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

// Lays the kept reading over a copy of base, so encoding, separator, headerRecord, skipDuplicates
// and openingBalance stay as base has them. A bad column anywhere rejects the whole text rather
// than giving a half-applied reading.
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
        // toInt gives its default for a number that is not whole, so 1.5 becomes -2 and fails the
        // range check below, while -1 (no such column) passes.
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
    // A missing key, or one that is not a boolean, reads as false: PlusIsDeposit here, and not
    // asWritten below.
    s.sign = o.value(QLatin1StringView("plusIsPayment")).toBool() ? CsvSign::PlusIsPayment
                                                                  : CsvSign::PlusIsDeposit;
    s.asWritten = o.value(QLatin1StringView("asWritten")).toBool();
    // The kept list replaces the one in base; without this the rows left out would pile up from
    // both.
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
    // Each column may be in range and the set still make no sense, such as a signed amount in
    // column 2 together with a payment in column 3.
    if (!s.columns.usable())
        return std::nullopt;
    return s;
}

} // namespace pokori
