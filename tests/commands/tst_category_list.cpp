// The ledger's list of 費目: the defaults, every 費目 the entries use joined
// at the end of its side, the list the user made kept with the ledger's own
// data (never in the .m&m file), and the colours.
#include "commands/category_list.h"
#include "commands/ledger_document.h"
#include "commands/mdl_edit.h"
#include "files/cp932.h"
#include "ledger/categories.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

QStringList defaults() { return defaultPaymentCategories() + defaultDepositCategories(); }

// An entry as five cells: date, payment, deposit, detail, balance. The caller puts the amount in
// one of the two middle cells, and that decides the side; the balance stays empty because the list
// does not look at it.
QStringList row(const QString &payment, const QString &deposit, const QString &detail)
{
    return {u"2026/12/01"_s, payment, deposit, detail, u""_s};
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &c)
{
    // Turns an sRGB channel between 0 and 1 into linear light: a straight line for the darkest
    // values, a power curve above. For 0x1e, 30/255 = 0.118 lies above the bend and gives about
    // 0.013.
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, so the order of the arguments does not matter and the result runs from
    // 1 for equal luminance to 1.05 / 0.05 = 21 for white on black. The 0.05 also keeps black from
    // dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Qt Test finds the tests among the private slots, and a slot whose name ends in _data first fills
// the table of rows for the slot it is named after. Tests that need a ledger make their own
// FakeWindow and take the list from its document.
class TestCategoryList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The assignment destroys the previous folder with the files in it, so a test starts with
        // an empty one and the same file names can be used again.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void aNewLedgerOffersTheDefaults();
    void namesTheEntriesUseJoinTheList_data();
    void namesTheEntriesUseJoinTheList();
    void followsEveryChangeOfTheEntries();
    void theKeptListReplacesTheDefaults();
    void whatTheDataFileHoldsIsReadWithCare_data();
    void whatTheDataFileHoldsIsReadWithCare();
    void addPutsANameAtTheEndOfItsSide();
    void theListGoesWithTheLedgerAndNotIntoItsFile();
    void eachLedgerHasItsOwnList();
    void renameIsOneStepOfTheHistory();
    void removeIsOneStepOfTheHistory();
    void aNameNoEntryHasChangesOnlyTheList();
    void namesAreCheckedBeforeTheyAreTaken_data();
    void namesAreCheckedBeforeTheyAreTaken();
    void paletteReadsOnLightAndDark();
    void coloursStayWithTheirNames();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCategoryList::aNewLedgerOffersTheDefaults()
{
    FakeWindow w;
    CategoryList &list = CategoryList::of(w.document());
    QCOMPARE(&CategoryList::of(w.document()), &list); // one per document
    QCOMPARE(list.names(), defaults());
    QCOMPARE(list.names(CategoryKind::Payment), defaultPaymentCategories());
    QCOMPARE(list.names(CategoryKind::Deposit), defaultDepositCategories());
    QVERIFY(!list.isKept());
    QCOMPARE(list.kind(u"おこづかい"), std::optional(CategoryKind::Deposit));
    QCOMPARE(list.kind(u"文房具"), std::optional(CategoryKind::Payment));
    QCOMPARE(list.kind(u"ない"), std::nullopt);
    QCOMPARE(list.kind(u""), std::nullopt);
    // The defaults look apart from one another.
    QSet<QRgb> colours;
    for (const Category &c : list.categories())
        colours.insert(c.color.rgb());
    QCOMPARE(colours.size(), list.categories().size());
}

// The two columns hold just what the entries add; the test puts the defaults in front. The
// expected lists are therefore empty when the entries bring nothing new.
void TestCategoryList::namesTheEntriesUseJoinTheList_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("payments"); // after the defaults
    QTest::addColumn<QStringList>("deposits");

    QTest::newRow("none") << QList<QStringList>{row(u"100"_s, {}, u"ジュース"_s)} << QStringList()
                          << QStringList();
    QTest::newRow("a default is not listed twice")
        << QList<QStringList>{row(u"100"_s, {}, u"【文房具】ノート"_s),
                              row({}, u"500"_s, u"【おこづかい】12月"_s)}
        << QStringList() << QStringList();
    QTest::newRow("a payment's") << QList<QStringList>{row(u"300"_s, {}, u"【ガチャ】"_s)}
                                 << QStringList{u"ガチャ"_s} << QStringList();
    QTest::newRow("a deposit's") << QList<QStringList>{row({}, u"300"_s, u"【ポイント】返金"_s)}
                                 << QStringList() << QStringList{u"ポイント"_s};
    QTest::newRow("in the order first met")
        << QList<QStringList>{row(u"1"_s, {}, u"【b】"_s), row(u"1"_s, {}, u"【a】"_s),
                              row(u"1"_s, {}, u"【b】"_s)}
        << QStringList{u"b"_s, u"a"_s} << QStringList();
    QTest::newRow("the side most entries are on")
        << QList<QStringList>{row({}, u"1"_s, u"【貸し】"_s), row(u"1"_s, {}, u"【貸し】"_s),
                              row({}, u"1"_s, u"【貸し】"_s)}
        << QStringList() << QStringList{u"貸し"_s};
    // One against one. The deposit comes first here, so the expected payment side shows that the
    // tie is settled by rule and not by the first entry met.
    QTest::newRow("an even split counts as payments")
        << QList<QStringList>{row({}, u"1"_s, u"【貸し】"_s), row(u"1"_s, {}, u"【貸し】"_s)}
        << QStringList{u"貸し"_s} << QStringList();
    // Each detail misses one condition: nothing between the brackets, no closing bracket, a
    // bracket that is not at the start, eleven characters where ten is the limit, a half-width
    // blank, a full-width blank.
    QTest::newRow("not 費目")
        << QList<QStringList>{row(u"1"_s, {}, u"【】空"_s),
                              row(u"1"_s, {}, u"【未完"_s),
                              row(u"1"_s, {}, u"あと【おやつ】"_s),
                              row(u"1"_s, {}, u"【十一文字の名前ですよね】"_s),
                              row(u"1"_s, {}, u"【お やつ】"_s),
                              row(u"1"_s, {}, u"【お　やつ】"_s)}
        << QStringList() << QStringList();
}

void TestCategoryList::namesTheEntriesUseJoinTheList()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, payments);
    QFETCH(QStringList, deposits);

    // Rows there before the list is made, and rows added after.
    FakeWindow before;
    before.setRows(rows);
    // This list has to count entries that were there before it, while the one below starts from an
    // empty table and hears of them as changes; both ways must end in the same result.
    CategoryList &early = CategoryList::of(before.document());
    FakeWindow after;
    CategoryList &late = CategoryList::of(after.document());
    after.setRows(rows);

    for (CategoryList *list : {&early, &late}) {
        QCOMPARE(list->names(CategoryKind::Payment), defaultPaymentCategories() + payments);
        QCOMPARE(list->names(CategoryKind::Deposit), defaultDepositCategories() + deposits);
        QCOMPARE(list->names(),
                 defaultPaymentCategories() + payments + defaultDepositCategories() + deposits);
    }
}

// The checks build on one another: the rows and the count of signals carry on from step to step,
// so a step added or removed shifts the row numbers and counts after it.
void TestCategoryList::followsEveryChangeOfTheEntries()
{
    FakeWindow w;
    CategoryList &list = CategoryList::of(w.document());
    QSignalSpy changed(&list, &CategoryList::changed);
    LedgerTable &table = w.table();

    w.setRows({row(u"100"_s, {}, u"【ガチャ】"_s), row(u"100"_s, {}, u"【文房具】ペン"_s)});
    QCOMPARE(changed.count(), 1);
    QVERIFY(list.contains(u"ガチャ"));
    QCOMPARE(list.entryCount(u"ガチャ"), 1);
    QCOMPARE(list.entryCount(u"文房具"), 1);
    QCOMPARE(list.entryCount(u"おやつ"), 0);

    // A second entry with it changes nothing of the list.
    w.setRows({row(u"100"_s, {}, u"【ガチャ】2回目"_s)});
    // setRows adds to the rows that are there: the table now has its heading in row 0 and entries
    // in rows 1 to 3, which is why the new one is row 3 below.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list.entryCount(u"ガチャ"), 2);

    // Rewritten out of the 費目, then removed: it leaves the list with its last entry.
    table.SetTextMatrix(3, ColDetail, u"ガチャ"_s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list.entryCount(u"ガチャ"), 1);
    table.RemoveItem(1);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!list.contains(u"ガチャ"));
    QCOMPARE(list.names(), defaults());
    // What was row 3 now reads ガチャ without brackets, so it is the one entry counted under the
    // empty name; the other entry left is 文房具's.
    QCOMPARE(list.entryCount(u""), 1); // 未分類

    // Moving an entry to the other side moves a name only the entries hold.
    w.setRows({row(u"100"_s, {}, u"【貸し】"_s)});
    QCOMPARE(changed.count(), 3);
    QCOMPARE(list.kind(u"貸し"), std::optional(CategoryKind::Payment));
    const int r = table.Rows() - 1;
    // Between the two writes the entry has no amount on either side; the checks wait until both
    // are done.
    table.SetTextMatrix(r, ColPayment, u""_s);
    table.SetTextMatrix(r, ColDeposit, u"100"_s);
    QCOMPARE(list.kind(u"貸し"), std::optional(CategoryKind::Deposit));
    QCOMPARE(list.names().last(), u"貸し"_s);

    // Rows inserted in the middle and removed in blocks.
    table.insertRows(1, {{u"2026/11/30"_s, u"5"_s, u""_s, u"【駄菓子】"_s, u""_s},
                         {u"2026/11/30"_s, u"5"_s, u""_s, u"【駄菓子】"_s, u""_s}});
    QVERIFY(list.contains(u"駄菓子"));
    QCOMPARE(list.entryCount(u"駄菓子"), 2);
    table.removeRows(1, 2);
    QVERIFY(!list.contains(u"駄菓子"));

    // The balance column is no concern of the list.
    const int seen = static_cast<int>(changed.count());
    table.SetTextMatrix(1, ColBalance, u"【x】"_s);
    QCOMPARE(changed.count(), seen);

    // Emptied as a reload does.
    table.removeRows(1, table.Rows() - 1);
    QCOMPARE(list.names(), defaults());
    QCOMPARE(list.entryCount(u""), 0);
}

void TestCategoryList::theKeptListReplacesTheDefaults()
{
    FakeWindow w;
    CategoryList &list = CategoryList::of(w.document());
    QSignalSpy changed(&list, &CategoryList::changed);
    const QList<Category> mine = {{u"おこづかい"_s, CategoryKind::Deposit, QColor(u"#112233"_s)},
                                  {u"おやつ"_s, CategoryKind::Payment, QColor(u"#445566"_s)},
                                  {u"本"_s, CategoryKind::Payment, QColor()}};
    QVERIFY(list.setCategories(mine));
    QCOMPARE(changed.count(), 1);
    QVERIFY(list.isKept());
    // Payments first, each side in the order given; a colour is given where none was.
    QCOMPARE(list.names(), (QStringList{u"おやつ"_s, u"本"_s, u"おこづかい"_s}));
    QCOMPARE(list.color(u"おこづかい"), QColor(u"#112233"_s));
    QVERIFY(list.color(u"本").isValid());
    // setCategories stores the list as one value of the ledger's data: an object with an array for
    // each side. It is read here without going through the list, so this fixes the stored form.
    const QJsonObject kept = w.document().ledgerValue(CategoryListKey).toObject();
    QCOMPARE(kept.value(u"payments"_s).toArray().size(), 2);
    QCOMPARE(kept.value(u"deposits"_s).toArray().first().toObject().value(u"color"_s).toString(),
             u"#112233"_s);

    // Names the entries use still join it.
    w.setRows({row(u"100"_s, {}, u"【文房具】ペン"_s)});
    // 文房具 is a default, but a kept list replaces the defaults, so it counts as a new name and
    // joins at the end of the payments, before おこづかい.
    QCOMPARE(list.names(), (QStringList{u"おやつ"_s, u"本"_s, u"文房具"_s, u"おこづかい"_s}));

    // Setting the same list again tells nobody.
    const int seen = static_cast<int>(changed.count());
    QVERIFY(list.setCategories(list.categories()));
    QCOMPARE(changed.count(), seen);

    // Removed from the ledger's data: back to the defaults.
    w.document().setLedgerValue(CategoryListKey, QJsonValue());
    QVERIFY(!list.isKept());
    QCOMPARE(list.names(), defaults());
}

void TestCategoryList::whatTheDataFileHoldsIsReadWithCare_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("names and colours")
        << QByteArray(R"({"payments":[{"name":"a","color":"#ff0000"}],"deposits":[{"name":"b"}]})")
        << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("bare names") << QByteArray(R"({"payments":["a","b"]})")
                                << QStringList{u"a"_s, u"b"_s};
    // Of the payments only the first a is taken: a blank, brackets, no text, a number, null, a
    // repeat and eleven characters all fall out. In the deposits a is dropped because it is a
    // payment already, which leaves c.
    QTest::newRow("not names, twice, not text")
        << QByteArray(R"({"payments":["a","a b","【x】","",3,null,{"name":"a"},
                      "十一文字の名前ですよね"],"deposits":["a","c"]})")
        << QStringList{u"a"_s, u"c"_s};
    // An object without arrays is a kept list with no names in it, which is not the same as no
    // list: the defaults do not come back.
    QTest::newRow("an empty list") << QByteArray(R"({})") << QStringList();
    QTest::newRow("a bad colour") << QByteArray(R"({"payments":[{"name":"a","color":"pink-ish"}]})")
                                  << QStringList{u"a"_s};
}

void TestCategoryList::whatTheDataFileHoldsIsReadWithCare()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, names);

    FakeWindow w;
    const QJsonDocument parsed = QJsonDocument::fromJson(json);
    QVERIFY(parsed.isObject());
    w.document().setLedgerValue(CategoryListKey, parsed.object());
    CategoryList &list = CategoryList::of(w.document());
    QCOMPARE(list.names(), names);
    for (const Category &c : list.categories())
        QVERIFY(c.color.isValid());
}

void TestCategoryList::addPutsANameAtTheEndOfItsSide()
{
    FakeWindow w;
    CategoryList &list = CategoryList::of(w.document());
    QVERIFY(list.add(u"ガチャ"_s, CategoryKind::Payment));
    QVERIFY(list.add(u"ポイント"_s, CategoryKind::Deposit));
    QVERIFY(list.add(u"文房具"_s, CategoryKind::Deposit)); // there already: stays where it is
    // The call with Deposit for 文房具 returned true, yet the name is still a payment: adding a name
    // that is there does not move it to the other side.
    QCOMPARE(list.names(CategoryKind::Payment), defaultPaymentCategories() << u"ガチャ"_s);
    QCOMPARE(list.names(CategoryKind::Deposit), defaultDepositCategories() << u"ポイント"_s);
    QVERIFY(!list.add(u"お やつ"_s, CategoryKind::Payment));
    QVERIFY(!list.add(QString(), CategoryKind::Payment));
    QVERIFY(!list.contains(u"お やつ"));
}

void TestCategoryList::theListGoesWithTheLedgerAndNotIntoItsFile()
{
    const QString file = m_dir->filePath(u"pocket.m&m"_s);
    // The last cell is the running balance: 3000, then 3000 - 120 = 2880, 2880 - 500 = 2380 and
    // 2380 - 80 = 2300. It has to be right, because the file built from these cells is compared
    // byte for byte after the program saves it.
    const QList<QStringList> entries = {
        {u"2026/12/01"_s, u""_s, u"3000"_s, u"【おこづかい】12月"_s, u"3000"_s},
        {u"2026/12/02"_s, u"120"_s, u""_s, u"【食べもの・おやつ】ジュース"_s, u"2880"_s},
        {u"2026/12/03"_s, u"500"_s, u""_s, u"【ガチャ】"_s, u"2380"_s},
        {u"2026/12/04"_s, u"80"_s, u""_s, u"【】えんぴつ"_s, u"2300"_s},
    };
    QByteArray bytes = "4\r\n";
    for (const QStringList &cells : entries)
        bytes += cp932::encode(u"\"%1\",\"%2\",\"%3\",\"%4\",\"%5\"\r\n"_s.arg(
            cells[0], cells[1], cells[2], cells[3], cells[4]));
    QVERIFY(bytes.contains("\x81\x79\x83\x4b\x83\x60\x83\x83\x81\x7a")); // 【ガチャ】
    QVERIFY(samples::writeFile(file, bytes));

    const QString data = m_dir->filePath(u"ledgers"_s);
    {
        FakeWindow w;
        w.document().setDataFolder(data);
        mdlEdit::openFileCommand(w, file);
        QCOMPARE(w.rows(), entries);
        CategoryList &list = CategoryList::of(w.document());
        QCOMPARE(list.names(CategoryKind::Payment), defaultPaymentCategories() << u"ガチャ"_s);
        QList<Category> mine = list.categories();
        // ガチャ is the last payment, and the four default deposits come after it: with n names its
        // index is n - 1 - 4. The number has to follow the defaults if a deposit is added to them.
        mine.move(mine.size() - 1 - 4, 0); // ガチャ first
        mine[0].color = QColor(u"#123456"_s);
        QVERIFY(list.setCategories(mine));
        // Saved and read back, the file is byte for byte as it was.
        w.fileName = file;
        mdlEdit::saveCommand(w);
        QCOMPARE(samples::readAll(file), bytes);
    }
    FakeWindow again;
    again.document().setDataFolder(data);
    mdlEdit::openFileCommand(again, file);
    CategoryList &list = CategoryList::of(again.document());
    QVERIFY(list.isKept());
    QCOMPARE(list.names().first(), u"ガチャ"_s);
    QCOMPARE(list.color(u"ガチャ"), QColor(u"#123456"_s));
    QCOMPARE(again.rows(), entries);
}

void TestCategoryList::eachLedgerHasItsOwnList()
{
    const QString first = m_dir->filePath(u"a.m&m"_s);
    const QString second = m_dir->filePath(u"b.m&m"_s);
    QVERIFY(samples::writeFile(first, samples::exampleBytes()));
    QVERIFY(samples::writeFile(second, samples::exampleBytes()));
    FakeWindow w;
    CategoryList &list = CategoryList::of(w.document());
    mdlEdit::openFileCommand(w, first);
    QVERIFY(list.add(u"ガチャ"_s, CategoryKind::Payment));
    QSignalSpy changed(&list, &CategoryList::changed);
    mdlEdit::openFileCommand(w, second);
    // One object serves both ledgers, since it belongs to the document and not to the file.
    // Opening may signal more than once, so the check asks for at least one.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(list.names(), defaults());
    mdlEdit::openFileCommand(w, first);
    QVERIFY(list.contains(u"ガチャ"));
}

void TestCategoryList::paletteReadsOnLightAndDark()
{
    const QColor white(Qt::white);
    const QColor dark(0x1e, 0x1e, 0x1e);
    QVERIFY(categoryPalette().size() >= defaults().size());
    // A ratio of 3 against white needs a luminance of at most 1.05 / 3 - 0.05 = 0.30, and against
    // the dark ground, whose own is about 0.013, at least 3 x 0.063 - 0.05 = 0.139. A new colour
    // has to lie between the two, whatever its hue.
    for (const QColor &c : categoryPalette() + QList<QColor>{uncategorisedColor()}) {
        QVERIFY2(contrast(c, white) >= 3.0, qPrintable(c.name()));
        QVERIFY2(contrast(c, dark) >= 3.0, qPrintable(c.name()));
    }
}

void TestCategoryList::coloursStayWithTheirNames()
{
    FakeWindow a;
    FakeWindow b;
    a.setRows({row(u"1"_s, {}, u"【ガチャ】"_s)});
    // Here 駄菓子 comes first, so ガチャ stands at another place than in the first ledger; a colour
    // picked by position or by order of arrival could differ.
    b.setRows({row(u"1"_s, {}, u"【駄菓子】"_s), row(u"1"_s, {}, u"【ガチャ】"_s)});
    // A name with no colour of its own has the same one wherever it is listed.
    QCOMPARE(CategoryList::of(a.document()).color(u"ガチャ"),
             CategoryList::of(b.document()).color(u"ガチャ"));
    QCOMPARE(CategoryList::of(a.document()).color(u"どこにもない"),
             CategoryList::of(b.document()).color(u"どこにもない"));
    QCOMPARE(CategoryList::of(a.document()).color(u""), uncategorisedColor());
}

namespace {

// Two entries have 食べもの・おやつ, and the last has a second bracket that is part of its description;
// えんぴつ has no 費目, and ガチャ is not a default. The rename and remove tests count on these positions,
// for example detailsOf(w).at(2) for ガチャ.
const QList<QStringList> Edited = {
    {u"2026/12/01"_s, u""_s, u"3000"_s, u"【おこづかい】12月"_s, u""_s},
    {u"2026/12/02"_s, u"120"_s, u""_s, u"【食べもの・おやつ】ジュース"_s, u""_s},
    {u"2026/12/03"_s, u"500"_s, u""_s, u"【ガチャ】"_s, u""_s},
    {u"2026/12/04"_s, u"80"_s, u""_s, u"えんぴつ"_s, u""_s},
    {u"2026/12/05"_s, u"150"_s, u""_s, u"【食べもの・おやつ】【メモ】パン"_s, u""_s},
};

QStringList detailsOf(FakeWindow &w) { return samples::details(w.table()); }

} // namespace

void TestCategoryList::renameIsOneStepOfTheHistory()
{
    FakeWindow w;
    w.setRows(Edited);
    w.undoStack().setClean();
    CategoryList &list = CategoryList::of(w.document());
    const QStringList before = detailsOf(w);
    const QColor colour = list.color(u"食べもの・おやつ");
    const int position = list.indexOf(u"食べもの・おやつ");

    QCOMPARE(list.rename(u"食べもの・おやつ"_s, u"おやつ"_s), 2);
    const QStringList after = {u"【おこづかい】12月"_s, u"【おやつ】ジュース"_s, u"【ガチャ】"_s,
                               u"えんぴつ"_s, u"【おやつ】【メモ】パン"_s};
    QCOMPARE(detailsOf(w), after);
    // Both entries and the list change in one command; were they separate, one undo would leave
    // the list and the entries disagreeing.
    QCOMPARE(w.undoStack().count(), 1);
    QCOMPARE(w.undoStack().undoText(), u"費目の名前の変更 (2行)"_s);
    QVERIFY(!w.undoStack().isClean());
    // Where it stood, with its colour.
    QCOMPARE(list.indexOf(u"おやつ"), position);
    QCOMPARE(list.color(u"おやつ"), colour);
    QVERIFY(!list.contains(u"食べもの・おやつ"));

    w.undoStack().undo();
    QCOMPARE(detailsOf(w), before);
    QCOMPARE(list.indexOf(u"食べもの・おやつ"), position);
    QVERIFY(!list.contains(u"おやつ"));
    QVERIFY(w.undoStack().isClean());
    w.undoStack().redo();
    QCOMPARE(detailsOf(w), after);
    QCOMPARE(list.indexOf(u"おやつ"), position);

    // A name only the entries hold is renamed as well.
    QCOMPARE(list.rename(u"ガチャ"_s, u"ゲーム代"_s), 1);
    QCOMPARE(detailsOf(w).at(2), u"【ゲーム代】"_s);
    QVERIFY(list.contains(u"ゲーム代"));
    QVERIFY(!list.contains(u"ガチャ"));
    w.undoStack().undo();
    QCOMPARE(detailsOf(w).at(2), u"【ガチャ】"_s);
    QVERIFY(list.contains(u"ガチャ"));
}

void TestCategoryList::removeIsOneStepOfTheHistory()
{
    FakeWindow w;
    w.setRows(Edited);
    w.undoStack().setClean();
    CategoryList &list = CategoryList::of(w.document());
    const QStringList before = detailsOf(w);
    const QStringList names = list.names();
    const int position = list.indexOf(u"食べもの・おやつ");

    QCOMPARE(list.remove(u"食べもの・おやつ"_s), 2);
    // Their descriptions stay as written, a bracket in them too.
    const QStringList after = {u"【おこづかい】12月"_s, u"ジュース"_s, u"【ガチャ】"_s,
                               u"えんぴつ"_s, u"【メモ】パン"_s};
    QCOMPARE(detailsOf(w), after);
    QCOMPARE(w.undoStack().count(), 1);
    QCOMPARE(w.undoStack().undoText(), u"費目の削除 (2行)"_s);
    QVERIFY(!list.contains(u"食べもの・おやつ"));

    // Another change of the list in between stays through undo and redo.
    QList<Category> reordered = list.categories();
    // The first name goes to index 3 and the three after it move up by one. setCategories puts
    // nothing on the undo stack, so the undo below takes back the removal and not this.
    reordered.move(0, 3);
    QVERIFY(list.setCategories(reordered));
    const QString moved = reordered.at(3).name;

    w.undoStack().undo();
    QCOMPARE(detailsOf(w), before);
    QCOMPARE(list.indexOf(u"食べもの・おやつ"), position);
    // Undo puts the removed name back at its old index without restoring the whole old list. If
    // that index is 3 or less, the moved name is pushed from 3 to 4; otherwise it stays at 3.
    QCOMPARE(list.indexOf(moved), 3 + (position <= 3 ? 1 : 0));
    w.undoStack().redo();
    QCOMPARE(detailsOf(w), after);
    QVERIFY(!list.contains(u"食べもの・おやつ"));
    // The bracket that came first in a description is its 費目 now.
    QCOMPARE(list.names().size(), names.size());
    QVERIFY(list.contains(u"メモ"));
}

void TestCategoryList::aNameNoEntryHasChangesOnlyTheList()
{
    FakeWindow w;
    w.setRows(Edited);
    w.undoStack().setClean();
    CategoryList &list = CategoryList::of(w.document());
    // No entry is rewritten, so the result is 0 although the list has changed, and no undo step is
    // made.
    QCOMPARE(list.rename(u"文房具"_s, u"ノート類"_s), 0);
    QVERIFY(list.contains(u"ノート類"));
    QCOMPARE(list.remove(u"交通"_s), 0);
    QVERIFY(!list.contains(u"交通"));
    QCOMPARE(w.undoStack().count(), 0);
    QVERIFY(w.undoStack().isClean());
    // Not to a name that is there, nor to no name.
    QCOMPARE(list.rename(u"ノート類"_s, u"貯金"_s), 0);
    // A refusal gives 0 as well, so the result alone cannot tell it from a rename without entries;
    // the checks below look at the list.
    QCOMPARE(list.rename(u"ノート類"_s, u"お 金"_s), 0);
    QVERIFY(list.contains(u"ノート類"));
    QVERIFY(list.contains(u"貯金"));
}

void TestCategoryList::namesAreCheckedBeforeTheyAreTaken_data()
{
    // An empty refusal means the name is accepted. Otherwise it is a text the message has to
    // contain, the whole sentence or the part that does not depend on the name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a name") << u"おやつ"_s << QString();
    QTest::newRow("ten characters") << u"一二三四五六七八九十"_s << QString();
    QTest::newRow("empty") << QString() << u"費目の名前を入力してください。"_s;
    QTest::newRow("未分類") << u"未分類"_s << u"「未分類」は費目の名前にできません。"_s;
    QTest::newRow("a blank") << u"お やつ"_s << u"「お やつ」は費目の名前にできません。"_s;
    QTest::newRow("eleven") << u"一二三四五六七八九十一"_s << u"は費目の名前にできません"_s;
    QTest::newRow("a bracket") << u"【a"_s << u"は費目の名前にできません"_s;
    // Short enough and without blanks or brackets; it fails because the ledger file is CP932,
    // which has no code for it.
    QTest::newRow("not in CP932") << u"🍩"_s << u"ファイルに保存できない文字です"_s;
}

void TestCategoryList::namesAreCheckedBeforeTheyAreTaken()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    const std::optional<QString> refused = categoryNameRefusal(name);
    QCOMPARE(bool(refused), !refusal.isEmpty());
    if (refused)
        QVERIFY2(refused->contains(refusal), qPrintable(*refused));
}

QTEST_GUILESS_MAIN(TestCategoryList)
#include "tst_category_list.moc"
