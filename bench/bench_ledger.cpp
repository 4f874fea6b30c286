// Ledger operations at the limit of 32,767 rows, each against its anchor in the
// same loop: one plain pass over the amount texts (the least any balance pass
// does) and RecomputeBalances itself (one full pass).
#include "bench_ledgers.h"
#include "paired_timing.h"

#include "ledger/amount.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// A table at `rows` data rows, balances written.
struct Ledger {
    explicit Ledger(int rows)
    {
        setUpLedgerTable(table);
        fillBenchTable(table, rows);
    }
    LedgerTable table;
};

const EntryValues TopEntry{QDate(2003, 1, 1), true, u"1,200"_s, u"お手伝い"_s};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int full = MaxDataRows;
    std::printf("ledger operations at %d rows (medians; ratio: median of paired rounds)\n", full);

    Ledger a(full), b(full), c(full - 1);
    double sink = 0;
    const bench::Step parsePass{[&] {
        const LedgerTable &t = b.table;
        double sum = 0;
        for (int r = 1; r < t.Rows(); ++r)
            sum +=
                ParseAmount(t.TextMatrix(r, ColPayment)) + ParseAmount(t.TextMatrix(r, ColDeposit));
        sink += sum;
    }};
    const bench::Step recompute{[&] { RecomputeBalances(b.table, b.table.Rows() - 1); }};

    bench::reportTarget(
        "RecomputeBalances", "parse every amount once",
        bench::interleave({[&] { RecomputeBalances(a.table, a.table.Rows() - 1); }}, parsePass),
        5.0);

    {
        // Each round deletes every row of a table filled beforehand.
        Ledger *victim = nullptr;
        const bench::Step blockDelete{[&] { removeEntryRows(victim->table, 1, full); },
                                      [&] { victim = new Ledger(full); }, [&] { delete victim; }};
        bench::reportTarget("block Delete of every row", "parse every amount once",
                            bench::interleave(blockDelete, parsePass, 11), 1.0);
    }

    bench::reportTarget("Add at the top of 32,766 rows", "RecomputeBalances",
                        bench::interleave({[&] { PostEntry(c.table, TopEntry); }, [] {},
                                           [&] { RemoveEntryRow(c.table, 1); }},
                                          recompute),
                        1.3);
    bench::reportTarget("Delete of the first row", "RecomputeBalances",
                        bench::interleave({[&] { RemoveEntryRow(a.table, 1); }, [] {},
                                           [&] { PostEntry(a.table, TopEntry); }},
                                          recompute),
                        1.3);
    bench::reportTarget("Correct of the first row", "RecomputeBalances",
                        bench::interleave({[&] { replaceEntry(a.table, 1, TopEntry); }}, recompute),
                        1.3);
    // The same edits at the end, where they change one row: against the same
    // in a ledger of one row, so that the length of the ledger shows.
    Ledger d(full - 1), one(1);
    const EntryValues endEntry{QDate(2030, 1, 1), false, u"350"_s, u"ノート"_s};
    const auto atEnd = [&](Ledger &l, const std::function<void(LedgerTable &)> &edit,
                           const std::function<void(LedgerTable &)> &undo) {
        return bench::Step{[&l, edit] { edit(l.table); }, [] {}, [&l, undo] { undo(l.table); }};
    };
    const auto add = [&](LedgerTable &t) { PostEntry(t, endEntry); };
    const auto removeLast = [](LedgerTable &t) { RemoveEntryRow(t, t.Rows() - 1); };
    bench::reportTarget(
        "Add at the end of 32,766 rows (table)", "the same in a 1-row ledger",
        bench::interleave(atEnd(d, add, removeLast), atEnd(one, add, removeLast), 51), 1.3);
    // Undo of that Add and its redo, as the undo history does them: the row
    // taken out again and put back, balances worked out.
    const auto undoAdd = [](LedgerTable &t) { replaceEntryRows(t, t.Rows() - 1, 1, 0, {}); };
    const auto redoAdd = [&](LedgerTable &t) {
        replaceEntryRows(t, 0 + 1, 0, t.Rows(), {{u"2030/01/01"_s, u"350"_s, {}, u"ノート"_s, {}}});
    };
    bench::reportTarget("undo + redo of that Add (table)", "the same in a 1-row ledger",
                        bench::interleave(atEnd(
                                              d,
                                              [&](LedgerTable &t) {
                                                  add(t);
                                                  undoAdd(t);
                                                  redoAdd(t);
                                              },
                                              removeLast),
                                          atEnd(
                                              one,
                                              [&](LedgerTable &t) {
                                                  add(t);
                                                  undoAdd(t);
                                                  redoAdd(t);
                                              },
                                              removeLast),
                                          51),
                        1.3);
    if (sink == 42.0)
        std::puts("");
    return 0;
}
