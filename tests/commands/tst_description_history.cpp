/*
 * Checks how a history of descriptions is counted from a ledger table: the order by use, the usual
 * amount and side, and the last category. Some tests fill the table first and let the constructor
 * do the counting; others keep one history alive while the table changes under it, and
 * compareWithFresh holds it against a new one. Row 0 of a table is the header, so entries are
 * numbered from 1.
 */
#include "commands/description_history.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include "ledger_samples.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;
using Usual = DescriptionHistory::UsualEntry;

namespace {

// Cells run date, payment, deposit, description, balance. In the table ジュース stands at rows 1, 4
// and 6 with 120, 120 and 150, and おこづかい at 2, 5 and 7 with the same 5,000. The tests below rely
// on these positions and counts.
const QList<QStringList> Rows = {
    {u"2026/01/05"_s, u"120"_s, u""_s, u"ジュース"_s, u""_s},
    {u"2026/01/06"_s, u""_s, u"5,000"_s, u"おこづかい"_s, u""_s},
    {u"2026/01/07"_s, u"150"_s, u""_s, u"自販機のジュース"_s, u""_s},
    {u"2026/01/08"_s, u"120"_s, u""_s, u"ジュース"_s, u""_s},
    {u"2026/02/06"_s, u""_s, u"5,000"_s, u"おこづかい"_s, u""_s},
    {u"2026/02/07"_s, u"150"_s, u""_s, u"ジュース"_s, u""_s},
    {u"2026/03/06"_s, u""_s, u"5,000"_s, u"おこづかい"_s, u""_s},
    {u"2026/03/07"_s, u"  "_s, u""_s, u" "_s, u""_s},
    {u"2026/03/08"_s, u"980"_s, u""_s, u"本"_s, u""_s},
};

// The history built afresh from the table, to hold the one that followed it against.
void compareWithFresh(const DescriptionHistory &followed, const LedgerTable &table)
{
    const DescriptionHistory fresh(table);
    QCOMPARE(followed.mostUsedFirst(), fresh.mostUsedFirst());
    // The two lists are equal by now, so walking the fresh one also covers what the followed one
    // offers.
    for (const QString &d : fresh.mostUsedFirst()) {
        QCOMPARE(followed.count(d), fresh.count(d));
        QCOMPARE(followed.usualEntry(d), fresh.usualEntry(d));
    }
}

} // namespace

class TestDescriptionHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mostUsedFirst()
    {
        samples::SetUpTable t;
        t.setRows(Rows);
        const DescriptionHistory history(t.table());
        // Counts 3, 3, 1, 1; equal counts in text order; the blank one left out.
        QCOMPARE(history.mostUsedFirst(),
                 (QStringList{u"おこづかい"_s, u"ジュース"_s, u"本"_s, u"自販機のジュース"_s}));
    }

    void offeredWithoutTheirCategory()
    {
        samples::SetUpTable t;
        t.setRows({{u"2026/01/05"_s, u"120"_s, u""_s, u"【おやつ】ジュース"_s, u""_s},
                   {u"2026/01/06"_s, u"120"_s, u""_s, u"ジュース"_s, u""_s},
                   {u"2026/01/07"_s, u"300"_s, u""_s, u"【本・マンガ】"_s, u""_s},
                   {u"2026/01/08"_s, u"80"_s, u""_s, u"【】ペン"_s, u""_s}});
        const DescriptionHistory history(t.table());
        // A 費目 alone leaves no description; an empty bracket is no 費目.
        QCOMPARE(history.mostUsedFirst(), (QStringList{u"ジュース"_s, u"【】ペン"_s}));
        // 【おやつ】ジュース is stripped to ジュース and counted with the plain one, which gives 2. Both are
        // payments of 120, so there is a usual entry too.
        QCOMPARE(history.count(u"ジュース"_s), 2);
        QCOMPARE(history.usualEntry(u"ジュース"_s), std::optional(Usual{u"120"_s, false}));
    }

    void usualCategory_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("category");
        // Date and amount are the same in these rows, so the latest use is decided by its position
        // in the table.
        const auto r = [](const QString &detail) {
            return QStringList{u"2026/01/05"_s, u"120"_s, u""_s, detail, u""_s};
        };
        QTest::newRow("the only one")
            << QList<QStringList>{r(u"【おやつ】ジュース"_s)} << u"ジュース"_s << u"おやつ"_s;
        QTest::newRow("the latest")
            << QList<QStringList>{r(u"【おやつ】ジュース"_s), r(u"【食べもの】ジュース"_s),
                                  r(u"ほか"_s)}
            << u"ジュース"_s << u"食べもの"_s;
        // A later use without a category wins over an earlier one with it; the answer does not go
        // back to おやつ.
        QTest::newRow("the latest had none")
            << QList<QStringList>{r(u"【おやつ】ジュース"_s), r(u"ジュース"_s)} << u"ジュース"_s
            << QString();
        QTest::newRow("not written")
            << QList<QStringList>{r(u"【おやつ】ジュース"_s)} << u"パン"_s << QString();
        QTest::newRow("another description's")
            << QList<QStringList>{r(u"【おやつ】ジュース"_s)} << u"ジュ"_s << QString();
    }
    void usualCategory()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, description);
        QFETCH(QString, category);
        samples::SetUpTable t;
        // Built on the table before it has entries, so the category has to come in through the
        // change that setRows makes.
        DescriptionHistory history(t.table());
        t.setRows(rows);
        QCOMPARE(history.usualCategory(description), category);
    }

    void usualEntry_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("income");
        QTest::newRow("always the same deposit") << u"おこづかい"_s << true << u"5,000"_s << true;
        // 120 twice and 150 once: a majority is not enough. Where no entry is expected, the amount
        // and side are placeholders and are not compared.
        QTest::newRow("two amounts: none") << u"ジュース"_s << false << QString() << false;
        QTest::newRow("used once: none") << u"本"_s << false << QString() << false;
        QTest::newRow("never used: none") << u"パン"_s << false << QString() << false;
    }
    void usualEntry()
    {
        QFETCH(QString, description);
        QFETCH(bool, known);
        QFETCH(QString, amount);
        QFETCH(bool, income);
        samples::SetUpTable t;
        t.setRows(Rows);
        const DescriptionHistory history(t.table());
        const std::optional<Usual> usual = history.usualEntry(description);
        QCOMPARE(bool(usual), known);
        if (usual)
            QCOMPARE(*usual, (Usual{amount, income}));
    }

    // The same amount on the other side is not the same entry.
    void sideCounts()
    {
        samples::SetUpTable t;
        t.setRows({{u"2026/01/01"_s, u"500"_s, u""_s, u"返金"_s, u""_s},
                   {u"2026/01/02"_s, u""_s, u"500"_s, u"返金"_s, u""_s}});
        QVERIFY(!DescriptionHistory(t.table()).usualEntry(u"返金"_s));
        // Moves the 500 of row 2 from deposit to payment, so both uses are payments of 500. Each
        // check in this test builds a new history, so it tests the counting and not the following.
        t.table().SetTextMatrix(2, ColPayment, u"500"_s);
        t.table().SetTextMatrix(2, ColDeposit, QString());
        QCOMPARE(DescriptionHistory(t.table()).usualEntry(u"返金"_s), (Usual{u"500"_s, false}));
    }

    // Posting, removal, correction and a new ledger keep it as a fresh count
    // would have it.
    void followsTheTable()
    {
        samples::SetUpTable t;
        t.setRows(Rows);
        LedgerTable &table = t.table();
        DescriptionHistory history(table);

        // The date comes before the others, so the entry goes in at row 1 and pushes the rest down
        // by one; the 150 juice moves from row 6 to row 7.
        QCOMPARE(PostEntry(table, samples::entry(u"2026/01/01"_s, false, u"120"_s, u"本"_s)),
                 EditResult::Done);
        QCOMPARE(history.count(u"本"_s), 2);
        QCOMPARE(history.usualEntry(u"本"_s), std::nullopt);
        compareWithFresh(history, table);

        // The 150 juice goes: the juice is always 120 now.
        RemoveEntryRow(table, 7);
        QCOMPARE(history.usualEntry(u"ジュース"_s), (Usual{u"120"_s, false}));
        compareWithFresh(history, table);

        // A description corrected in place.
        table.SetTextMatrix(1, ColDetail, u"文庫本"_s);
        // Row 1 is the 本 posted above, so the count of 本 falls from 2 to 1 as the new wording
        // gains one.
        QCOMPARE(history.count(u"文庫本"_s), 1);
        QCOMPARE(history.count(u"本"_s), 1);
        compareWithFresh(history, table);

        // Rows() counts the header, hence the minus one: the entries go and the header stays.
        table.removeRows(1, table.Rows() - 1);
        QVERIFY(history.mostUsedFirst().isEmpty());
        t.setRows(Rows);
        compareWithFresh(history, table);
    }

    // Many random changes, each held against a fresh count.
    void followsRandomChanges()
    {
        samples::SetUpTable t;
        LedgerTable &table = t.table();
        DescriptionHistory history(table);
        // A fixed seed gives the same sequence on each run, so a failing step can be met again.
        QRandomGenerator random(20261220);
        const QStringList words = {u"ジュース"_s, u"本"_s, u"パン"_s, u"おこづかい"_s};
        for (int step = 0; step < 300; ++step) {
            const int rows = table.Rows() - 1;
            // An empty ledger has no row to remove or edit, so the step must post. Otherwise 0 and
            // 1 post, 2 removes and 3 edits, and the table tends to grow.
            const int choice = rows == 0 ? 0 : random.bounded(4);
            const QString word = words.at(random.bounded(words.size()));
            const QString amount = QString::number(100 * (1 + random.bounded(3)));
            if (choice <= 1) {
                PostEntry(table, samples::entry(u"2026/01/%1"_s.arg(1 + random.bounded(28), 2, 10,
                                                                    QLatin1Char('0')),
                                                random.bounded(2) == 0, amount, word));
            } else if (choice == 2) {
                RemoveEntryRow(table, 1 + random.bounded(rows));
            } else {
                const int row = 1 + random.bounded(rows);
                // Column and text are drawn separately, so a word can land in the payment column
                // or a number in the description. The history must follow those cells too.
                table.SetTextMatrix(row, random.bounded(2) ? ColDetail : ColPayment,
                                    random.bounded(2) ? word : amount);
            }
            compareWithFresh(history, table);
        }
    }
};

QTEST_GUILESS_MAIN(TestDescriptionHistory)
#include "tst_description_history.moc"
