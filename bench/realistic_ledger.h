#pragma once

// Ledgers as users keep them, for the benchmarks that measure what a user's
// command does: a few entries a day in date order, about 1,000 distinct
// descriptions that come back again and again (the most common far more often
// than the rest), some with a 費目, amounts that differ from entry to entry,
// a deposit now and then, the balances written. The same rows every run.

#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace bench {

// The distinct descriptions of a realistic ledger: what was bought, where or
// for what, and for some a 費目 in front.
inline const QStringList &realisticDescriptions()
{
    using namespace Qt::StringLiterals;
    static const QStringList all = [] {
        const QStringList things{
            u"ジュース"_s,     u"お菓子"_s, u"ノート"_s,       u"えんぴつ"_s,   u"消しゴム"_s,
            u"マンガ"_s,       u"雑誌"_s,   u"アイス"_s,       u"パン"_s,       u"おにぎり"_s,
            u"ガチャガチャ"_s, u"シール"_s, u"電車"_s,         u"バス"_s,       u"文房具"_s,
            u"プレゼント"_s,   u"カード"_s, u"ゲーム"_s,       u"本"_s,         u"CD"_s,
            u"映画"_s,         u"お祭り"_s, u"たこ焼き"_s,     u"クレープ"_s,   u"ハンカチ"_s,
            u"くつした"_s,     u"髪どめ"_s, u"キーホルダー"_s, u"ペン"_s,       u"色えんぴつ"_s,
            u"絵の具"_s,       u"折り紙"_s, u"電池"_s,         u"手紙の切手"_s, u"お茶"_s,
            u"チョコ"_s,       u"ガム"_s,   u"グミ"_s,         u"ポテト"_s,     u"からあげ"_s};
        const QStringList where{u""_s,
                                u"（コンビニ）"_s,
                                u"（駅前）"_s,
                                u"（学校の帰り）"_s,
                                u"（スーパー）"_s,
                                u"（本屋）"_s,
                                u"（友だちと）"_s,
                                u"（100円ショップ）"_s,
                                u"（公園）"_s,
                                u"（おばあちゃん家）"_s,
                                u"（遠足）"_s,
                                u"（夏休み）"_s,
                                u"（塾の前）"_s,
                                u"（土曜日）"_s,
                                u"（日曜日）"_s,
                                u"（お店）"_s,
                                u"（自販機）"_s,
                                u"（デパート）"_s,
                                u"（商店街）"_s,
                                u"（通販）"_s,
                                u"（お祭り）"_s,
                                u"（誕生日）"_s,
                                u"（旅行）"_s,
                                u"（帰り道）"_s,
                                u"（ついで）"_s};
        const QStringList categories{u"【おやつ】"_s, u"【文房具】"_s, u"【あそび】"_s, u"【本】"_s,
                                     u"【のりもの】"_s};
        QStringList list;
        for (int w = 0; w < where.size(); ++w)
            for (int t = 0; t < things.size(); ++t) {
                QString text = things.at(t) + where.at(w);
                // Every third description carries a 費目.
                if ((t + w) % 3 == 0)
                    text.prepend(categories.at((t + w) % categories.size()));
                list.append(text);
            }
        return list; // 1,000
    }();
    return all;
}

// The rows of a realistic ledger of `rows` entries, balances not yet written.
inline QList<pokori::LedgerRow> realisticRows(int rows)
{
    using namespace Qt::StringLiterals;
    const QStringList &descriptions = realisticDescriptions();
    QList<pokori::LedgerRow> data;
    data.reserve(rows);
    std::uint32_t seed = 20260101u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    QDate day(2004, 4, 1);
    for (int i = 0; i < rows; ++i) {
        // About four entries a day.
        if (next() % 4 == 0)
            day = day.addDays(1 + int(next() % 2));
        pokori::LedgerRow row;
        row[pokori::ColDate] = pokori::dateText(day);
        if (next() % 9 == 0) {
            static const QStringList deposits{u"おこづかい"_s, u"お手伝い"_s, u"お年玉"_s,
                                              u"【おこづかい】今月の分"_s};
            static const QStringList amounts{u"5,000"_s, u"300"_s, u"10,000"_s, u"5000"_s};
            const int d = int(next() % 4);
            row[pokori::ColDeposit] = amounts.at(d);
            row[pokori::ColDetail] = deposits.at(d);
        } else {
            // A skewed pick: small indices far more often than large ones.
            const std::uint32_t a = next() % 1000, b = next() % 1000;
            const int index = int(a * b / 1000);
            const int amount = 30 + (index * 37) % 700 + int(next() % 4) * 10;
            row[pokori::ColPayment] = QString::number(amount);
            row[pokori::ColDetail] = descriptions.at(index);
        }
        data.append(row);
    }
    return data;
}

// Fills a table holding only its header row with a realistic ledger.
inline void fillRealisticTable(pokori::LedgerTable &table, int rows)
{
    table.appendRows(realisticRows(rows));
    pokori::RecomputeBalances(table, table.Rows() - 1);
}

// Writes a realistic ledger of `rows` entries to a .m&m file at path.
inline bool writeRealisticLedger(const QString &path, int rows)
{
    pokori::LedgerTable table;
    pokori::setUpLedgerTable(table);
    fillRealisticTable(table, rows);
    return pokori::WriteLedgerRecords(table, path).ok();
}

} // namespace bench
