// Find at the ledger's limit of 32,767 rows, against one balance pass over the
// same table: a find that has its folded texts (every find after the first)
// must cost less than the pass, and even the first, which folds every cell,
// must answer within a frame (16 ms).
#include "bench_ledgers.h"
#include "paired_timing.h"
#include "realistic_ledger.h"

#include "commands/ledger_find.h"
#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Descriptions as people write them, half-width kana and Latin among them.
const QStringList Descriptions = {u"自販機のジュース"_s, u"ｺﾝﾋﾞﾆ ｵﾆｷﾞﾘ"_s, u"おこづかい"_s,
                                  u"Book Off 文庫本"_s,  u"電車賃"_s,      u"ジュース"_s,
                                  u"昼ごはん"_s,         u"ＣＤ"_s};

struct Ledger {
    Ledger()
    {
        setUpLedgerTable(table);
        fillBenchTable(table, MaxDataRows);
        QStringList details;
        details.reserve(MaxDataRows);
        for (int i = 0; i < MaxDataRows; ++i)
            details.append(u"%1 %2"_s.arg(Descriptions.at(i % Descriptions.size())).arg(i % 97));
        table.setColumnTexts(ColDetail, 1, details);
    }
    LedgerTable table;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Ledger ledger;
    LedgerTable &table = ledger.table;
    std::printf("rows: %d\n", table.Rows() - 1);

    const bench::Step pass{[&] { RecomputeBalances(table, table.Rows() - 1); }};
    const FindQuery juice{u"ｼﾞｭｰｽ"_s};
    qsizetype found = 0;

    LedgerFinder finder(table);
    finder.findRows(juice);
    bench::reportTarget("find ｼﾞｭｰｽ in 内訳 (folded texts known)", "RecomputeBalances",
                        bench::interleave({[&] { found = finder.findRows(juice).size(); }}, pass),
                        1.0);
    const FindQuery amount{u"５，０００"_s, FindField::Amount};
    bench::reportTarget("find ５，０００ in 金額 (folded texts known)", "RecomputeBalances",
                        bench::interleave({[&] { finder.findRows(amount); }}, pass), 1.0);
    const FindQuery date{u"2010/06"_s, FindField::Date};
    bench::reportTarget("find 2010/06 in 日付 (folded texts known)", "RecomputeBalances",
                        bench::interleave({[&] { finder.findRows(date); }}, pass), 1.0);

    // The first find after a ledger is opened folds every cell it reads.
    std::unique_ptr<LedgerFinder> fresh;
    const bench::Paired first = bench::interleave(
        {[&] { fresh->findRows(juice); }, [&] { fresh = std::make_unique<LedgerFinder>(table); }},
        pass);
    bench::reportTarget("first find after Open (folds its column)", "RecomputeBalances", first, 0);
    bench::reportFigure("  the same, against one frame (16 ms)", first.opMs);

    // The same first find in a realistic ledger as ﾌｧｲﾙ → 開く reads it
    // (about a thousand descriptions, repeated), against its own pass.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"realistic.m&m"_s);
    LedgerTable opened;
    if (!bench::writeRealisticLedger(path, MaxDataRows) ||
        !ReadLedgerRecords(path, opened).complete())
        return 1;
    const FindQuery realisticJuice{u"ｼﾞｭｰｽ"_s};
    bench::reportTarget("first find after Open, a realistic ledger", "RecomputeBalances",
                        bench::interleave({[&] { fresh->findRows(realisticJuice); },
                                           [&] { fresh = std::make_unique<LedgerFinder>(opened); }},
                                          {[&] { RecomputeBalances(opened, opened.Rows() - 1); }}),
                        0);
    std::printf("  rows found: %lld\n", static_cast<long long>(found));
    return first.opMs <= 16.0 ? 0 : 1;
}
