#pragma once

#include "ledger/posting.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// Small ledgers and file helpers shared by the tests.
namespace samples {

// An entry as the dialog hands it over, the date given as "yyyy/mm/dd".
inline pokori::EntryValues entry(const QString &date, bool income, const QString &amount,
                                 const QString &detail)
{
    return {QDate::fromString(date, u"yyyy/MM/dd"), income, amount, detail};
}

// The three-entry example ledger as its 121 bytes.
inline QByteArray exampleBytes()
{
    return QByteArray("3\r\n"
                      "\"2004/04/01\",\"\",\"1000\",\"\x82\xa8\x94\x4e\x8b\xca\",\"1000\"\r\n"
                      "\"2004/04/03\",\"350\",\"\",\"\x83\x6d\x81\x5b\x83\x67\",\"650\"\r\n"
                      "\"2004/04/10\",\"120\",\"\",\"\x83\x57\x83\x85\x81\x5b\x83\x58\","
                      "\"530\"\r\n");
}

// Its rows, cell by cell.
inline QList<QStringList> exampleRows()
{
    using namespace Qt::StringLiterals;
    return {{u"2004/04/01"_s, u""_s, u"1000"_s, u"お年玉"_s, u"1000"_s},
            {u"2004/04/03"_s, u"350"_s, u""_s, u"ノート"_s, u"650"_s},
            {u"2004/04/10"_s, u"120"_s, u""_s, u"ジュース"_s, u"530"_s}};
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace samples
