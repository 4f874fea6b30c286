/*
 * Builds fixed ledgers and moves them between literal rows, tables and files. appendRows and
 * dataRows mirror each other: both treat row 0 of a table as its header and work on the rows after
 * it. The file helpers report failure through their return value only.
 */
#include "ledger_samples.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace samples {

QByteArray exampleBytes()
{
    // The first line is the row count, then one quoted line for each entry. The balance runs
    // along: 1000, less 350 is 650, less 120 is 530.
    return QByteArray("3\r\n"
                      "\"2004/04/01\",\"\",\"1000\",\"\x82\xa8\x94\x4e\x8b\xca\",\"1000\"\r\n"
                      "\"2004/04/03\",\"350\",\"\",\"\x83\x6d\x81\x5b\x83\x67\",\"650\"\r\n"
                      "\"2004/04/10\",\"120\",\"\",\"\x83\x57\x83\x85\x81\x5b\x83\x58\","
                      "\"530\"\r\n");
}

QList<QStringList> exampleRows()
{
    return {{u"2004/04/01"_s, u""_s, u"1000"_s, u"お年玉"_s, u"1000"_s},
            {u"2004/04/03"_s, u"350"_s, u""_s, u"ノート"_s, u"650"_s},
            {u"2004/04/10"_s, u"120"_s, u""_s, u"ジュース"_s, u"530"_s}};
}

void appendRows(pokori::LedgerTable &table, const QList<QStringList> &rows)
{
    for (const QStringList &cells : rows) {
        // The row count before the insert is the index of the new last row. A list with too few
        // cells leaves the rest empty, as value() gives an empty string.
        const int r = table.Rows();
        table.AddItem(cells.value(0), r);
        for (int c = 1; c < pokori::LedgerTable::ColumnCount; ++c)
            table.SetTextMatrix(r, c, cells.value(c));
    }
}

QList<QStringList> dataRows(const pokori::LedgerTable &table)
{
    QList<QStringList> out;
    for (int r = 1; r < table.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < pokori::LedgerTable::ColumnCount; ++c)
            cells.append(table.TextMatrix(r, c));
        out.append(cells);
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList details(const pokori::LedgerTable &table)
{
    QStringList out;
    for (int r = 1; r < table.Rows(); ++r)
        out.append(table.TextMatrix(r, pokori::ColDetail));
    return out;
}

QList<QStringList> spelledRows()
{
    return {
        {u"2026/01/05"_s, u"120"_s, u""_s, u"ジュース"_s, u"-120"_s},
        {u"2026/01/06"_s, u""_s, u"5,000"_s, u"おこづかい"_s, u"4880"_s},
        {u"2026/01/10"_s, u"1,500"_s, u""_s, u"自販機のジュース"_s, u"3380"_s},
        {u"2026/02/01"_s, u"１２０"_s, u""_s, u"ｼﾞｭｰｽ"_s, u"3260"_s},
        {u"2026/02/03"_s, u"15,000"_s, u""_s, u"Book Off"_s, u"-11740"_s},
        {u"2026/02/14"_s, u"300"_s, u""_s, u"ＢＯＯＫ　ＯＦＦ"_s, u"-12040"_s},
    };
}

} // namespace samples
