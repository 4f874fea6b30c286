#include "ledger/ledger_table.h"
#include "ledger/passbook_pages.h"
#include "ledger/posting.h"
#include "ui/printing/passbook_painter.h"
#include "ui/printing/passbook_printing.h"
#include "ui/printing/print_options.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// The texts of one entry as written in the ledger. They must be null-terminated, since
// QString::fromUtf16 is given no length; an empty string means no amount in that column.
struct Row {
    const char16_t *date, *payment, *deposit, *detail;
};

// Appends after whatever the table already holds, so it can be called again on the same table to
// put further entries behind others.
void fill(LedgerTable &table, std::initializer_list<Row> rows)
{
    for (const Row &r : rows) {
        // Taken before AddItem: the old row count is the index of the row about to be added, and
        // the cell texts below go to that same row.
        const int at = table.Rows();
        table.AddItem(QString::fromUtf16(r.date), at);
        table.SetTextMatrix(at, ColPayment, QString::fromUtf16(r.payment));
        table.SetTextMatrix(at, ColDeposit, QString::fromUtf16(r.deposit));
        table.SetTextMatrix(at, ColDetail, QString::fromUtf16(r.detail));
    }
}

// Runs a tool to its end and returns its standard output. A tool that cannot be started, takes
// longer than 60 seconds or exits with an error gives an empty string, so callers must treat empty
// output as a failure and not as an empty document.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text line by line, blanks squeezed, empty lines dropped.
QStringList pdfLines(const QString &path)
{
    // With -layout the cells of one table row come out on one text line, which lets a test match
    // date, description and amounts together; the last "-" sends the text to standard output.
    const QString text = run(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        // Column gaps shrink to one blank, so expected lines need no knowledge of the spacing. The
        // form feed pdftotext puts between pages is white space too and goes with it.
        line = line.simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// Where each of `wanted` stands among the lines, each after the one before;
// -1 for the first one not found in order.
int findInOrder(const QStringList &lines, const QStringList &wanted)
{
    int at = 0;
    for (const QString &w : wanted) {
        // A match is a substring, so text before or after the wanted words on the line is
        // accepted.
        while (at < lines.size() && !lines[at].contains(w))
            ++at;
        if (at == lines.size()) {
            qWarning() << "not found in order:" << w;
            return -1;
        }
        // Steps past the matched line, so two wanted texts cannot be met by the same line. With
        // lines a, b, c and wanted a, c: a matches at 0, the search goes on at 1, c matches at 2
        // and the result is 3.
        ++at;
    }
    // One past the last matched line. An empty wanted list gives 0, so the callers' test for > 0
    // rejects that as well as -1.
    return at;
}

// A word of the PDF's first page and its box, in points from the page's top left.
struct Word {
    QString text;
    QRectF box;
};

// Lets pdftotext write its word boxes as markup and picks them out with a pattern. The texts keep
// the markup's escapes, so a word holding & or < would have to be looked up in its escaped form.
QList<Word> pdfWords(const QString &path)
{
    const QString html =
        run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s});
    static const QRegularExpression word(
        uR"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"_s);
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // yMin is measured from the top of the page, so in these boxes top() is smaller than
        // bottom() and a larger y lies further down.
        words.append(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Compares whole words, in the order pdftotext lists them, so of a word that every month repeats
// the first month's is returned. A missing word gives a null rectangle, which callers must check
// before measuring from it.
QRectF firstWord(const QList<Word> &words, const QString &text)
{
    for (const Word &w : words)
        if (w.text == text)
            return w.box;
    return {};
}

// The first page drawn by pdftoppm at `dpi`.
QImage pdfPage(const QString &pdf, int dpi)
{
    // Cuts off ".pdf", so the path passed in must end in a suffix of four characters. With
    // -singlefile pdftoppm adds no page number to the name, and the image lands beside the PDF as
    // base.png.
    QString base = pdf;
    base.chop(4);
    run(u"pdftoppm"_s, {u"-r"_s, QString::number(dpi), u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s,
                        u"-singlefile"_s, pdf, base});
    // If pdftoppm failed there is no file to load and the image is null.
    return QImage(base + u".png"_s);
}

// Needs a strong red that also stands well clear of green: (200, 60, 60) passes, white fails on
// its green, and (160, 90, 90) fails because the difference is 70.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 120 &&
           qRed(pixel) - qGreen(pixel) > 80;
}

// How many separate red rules cross the columns from x0 to x1 (points) between
// y0 and y1 (points): runs of pixel rows red across most of that width.
int redRules(const QImage &page, qreal scale, qreal x0, qreal x1, qreal y0, qreal y1)
{
    int rules = 0;
    // Carries over from row to row, so a rule several pixels thick counts once. A double rule
    // counts as two because the rows between its strokes reset this.
    bool inRule = false;
    for (int y = int(y0 * scale); y <= int(y1 * scale) && y < page.height(); ++y) {
        int red = 0;
        int all = 0;
        for (int x = int(x0 * scale); x <= int(x1 * scale) && x < page.width(); ++x, ++all)
            red += isRed(page.pixel(x, y)) ? 1 : 0;
        // A fifth of the width may be of another colour. At 100 pixels a row needs at least 81 red
        // ones; a strip with no pixels on the page is not counted.
        const bool across = all > 0 && red > all * 8 / 10;
        if (across && !inRule)
            ++rules;
        inRule = across;
    }
    return rules;
}

// Everything but the date style stays at its default, which the tests here expect to print all
// months.
PrintOptions options(DateStyle style = DateStyle::Gregorian)
{
    PrintOptions o;
    o.dateStyle = style;
    return o;
}

} // namespace

class TestPassbookPdf : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void twoMonthsInOrder();
    void fontsEmbeddedAndTitle();
    void chosenTitleHeadsThePage();
    void closingRulesAreRed();
    void closingRulesClearOfThePageFrame();
    void monthOfHalf();
    void categoryTotalsAfterEachMonth();
    void noCategoryTotalsUnlessChosen();
    void japaneseEraDates();
    void pageCarry();
    void chosenMonthsOnly();
    void printerPageRange();
    void layoutFollowsThePageSize();
    void keptTextsDrawAsFreshOnes();
    void cancelledLeavesNoFile();
    void unwritableFolderFails();
    void hostileTextIsPrintedAsText_data();
    void hostileTextIsPrintedAsText();
};

// Follows the running balance over a month's end: 5000 - 120 - 1200 = 3680 is carried into May,
// and 3680 + 5000 - 350.5 = 8329.5 is shown as 8,330, halves going to the even neighbour. The
// month's payment sum keeps its fraction, 350.5.
void TestPassbookPdf::twoMonthsInOrder()
{
    LedgerTable table;
    fill(table, {{u"2026/04/01", u"", u"5000", u"おこづかい"},
                 {u"2026/04/03", u"120", u"", u"ジュース"},
                 {u"2026/04/10", u"1,200", u"", u"友だちの誕生日プレゼント"},
                 {u"2026/05/01", u"", u"5000", u"おこづかい"},
                 {u"2026/05/05", u"350.5", u"", u"こどもの日のおかし"}});
    const auto source = passbookSource(table, dir.filePath(u"こづかい.m&m"_s), options());
    // The source is dereferenced below, so this check has to come first; QVERIFY leaves the test
    // function when it fails.
    QVERIFY(source);
    const QString pdf = dir.filePath(u"two.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);

    const QStringList lines = pdfLines(pdf);
    QVERIFY2(!lines.isEmpty(), "pdftotext gave no text");
    // Blanks are taken out so that spacing around the slash does not matter. The line must end in
    // 1/1, which also says that both months fit on one page.
    QVERIFY2(QString(lines.first()).remove(u' ').endsWith(u"1/1"_s), qPrintable(lines.first()));
    // Headers, then each month: carry in, entries with running balances, the
    // month's payment and deposit sums, carry out.
    QVERIFY2(findInOrder(
                 lines, {u"ホロミ式のポコリ帳 こづかい.m&m"_s, u"こづかい"_s,
                         u"期間：すべての月（2026年4月〜2026年5月）"_s,
                         u"日付 内訳 支払金額 入金金額 差引残高"_s, u"2026年4月 前月より繰越 0"_s,
                         u"2026/04/01 おこづかい 5,000 5,000"_s, u"2026/04/03 ジュース 120 4,880"_s,
                         u"2026/04/10 友だちの誕生日プレゼント 1,200 3,680"_s,
                         u"月計 1,320 5,000"_s, u"次月繰越 3,680"_s,
                         u"2026年5月 前月より繰越 3,680"_s, u"2026/05/01 おこづかい 5,000 8,680"_s,
                         u"2026/05/05 こどもの日のおかし 350.5 8,330"_s, u"月計 350.5 5,000"_s,
                         u"次月繰越 8,330"_s}) > 0,
             qPrintable(lines.join(u'\n')));
}

// With no title chosen, the PDF's title is expected to be the ledger's file name without its
// folder and suffix.
void TestPassbookPdf::fontsEmbeddedAndTitle()
{
    LedgerTable table;
    fill(table, {{u"2026/04/01", u"", u"100", u"お年玉"}});
    const auto source = passbookSource(table, u"/home/a/おこづかい帳.m&m"_s, options());
    QVERIFY(source);
    const QString pdf = dir.filePath(u"fonts.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);

    // pdffonts: name type encoding emb sub uni object ID; two heading lines.
    const QStringList fonts = run(u"pdffonts"_s, {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!fonts.isEmpty(), "no fonts listed");
    for (const QString &font : fonts) {
        const QStringList cols = font.simplified().split(u' ');
        QVERIFY2(cols.size() >= 6, qPrintable(font));
        // Counted from the end because a type such as "CID TrueType" holds a blank and shifts the
        // columns from the left. The last five are emb, sub, uni and the two numbers of the object
        // ID: of 9 columns, emb is at index 4.
        QCOMPARE(cols[cols.size() - 5], u"yes"_s); // emb
        QVERIFY2(font.contains(u"IPA"_s), qPrintable(font));
    }
    const QString info = run(u"pdfinfo"_s, {pdf});
    // The multiline option makes ^ and $ match at each line of pdfinfo's output; without it the
    // title would have to be the whole output.
    QVERIFY2(info.contains(QRegularExpression(u"^Title: +おこづかい帳$"_s,
                                              QRegularExpression::MultilineOption)),
             qPrintable(info));
}

void TestPassbookPdf::chosenTitleHeadsThePage()
{
    LedgerTable table;
    fill(table, {{u"2026/04/01", u"", u"100", u"お年玉"}});
    PrintOptions o = options();
    // Set here, it replaces the name taken from the file both on the page and in the PDF's
    // metadata, while the header line goes on naming pocket.m&m.
    o.title = u"花子のおこづかい帳 2026年"_s;
    const auto source = passbookSource(table, u"/home/a/pocket.m&m"_s, o);
    QVERIFY(source);
    const QString pdf = dir.filePath(u"title.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    // The file's name stays small in the header line; the title stands under it.
    QVERIFY2(lines.value(0).startsWith(u"ホロミ式のポコリ帳 pocket.m&m"_s),
             qPrintable(lines.value(0)));
    // value() gives an empty string for a line that is not there, so a short page fails the
    // comparison instead of stopping the program.
    QCOMPARE(lines.value(1), u"花子のおこづかい帳 2026年"_s);
    QVERIFY(run(u"pdfinfo"_s, {pdf})
                .contains(QRegularExpression(u"^Title: +花子のおこづかい帳 2026年$"_s,
                                             QRegularExpression::MultilineOption)));
}

// A month is closed as a cash book closes it: a single red rule over 月計 across
// the payment, deposit and balance columns, and a red double rule under
// 次月繰越 across the date and the figures; the description column stays open.
void TestPassbookPdf::closingRulesAreRed()
{
    LedgerTable table;
    fill(table, {{u"2026/04/01", u"", u"5000", u"おこづかい"},
                 {u"2026/04/03", u"120", u"", u"ジュース"},
                 {u"2026/05/01", u"", u"5000", u"おこづかい"}});
    const auto source = passbookSource(table, QString(), options());
    QVERIFY(source);
    const QString pdf = dir.filePath(u"rules.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QList<Word> words = pdfWords(pdf);
    const QRectF total = firstWord(words, u"月計"_s);
    const QRectF carried = firstWord(words, u"次月繰越"_s);
    const QRectF date = firstWord(words, u"日付"_s);
    const QRectF detail = firstWord(words, u"内訳"_s);
    const QRectF payment = firstWord(words, u"支払金額"_s);
    const QRectF balance = firstWord(words, u"差引残高"_s);
    for (const QRectF &box : {total, carried, date, detail, payment, balance})
        QVERIFY2(!box.isNull(), "a word is missing from the page");
    constexpr int Dpi = 200;
    const qreal scale = Dpi / 72.0;
    const QImage page = pdfPage(pdf, Dpi);
    QVERIFY(!page.isNull());

    const qreal h = total.height();
    const qreal aboveTotal = total.top() - 1.2 * h;
    const qreal belowCarried = carried.bottom() + 1.2 * h;
    // Over 月計: one red rule over the figures, none over the description.
    QCOMPARE(redRules(page, scale, payment.left(), balance.right(), aboveTotal, total.top()), 1);
    QCOMPARE(redRules(page, scale, detail.left(), detail.right(), aboveTotal, total.top()), 0);
    // Under 次月繰越: two red rules over the figures and the date, none over
    // the description.
    QCOMPARE(redRules(page, scale, payment.left(), balance.right(), carried.bottom(), belowCarried),
             2);
    QCOMPARE(redRules(page, scale, date.left(), date.right(), carried.bottom(), belowCarried), 2);
    QCOMPARE(redRules(page, scale, detail.left(), detail.right(), carried.bottom(), belowCarried),
             0);
    // An entry's line is ruled in the grid's green, not red (the month's
    // first entry: the last one stands over the red rule of 月計).
    const QRectF entry = firstWord(words, u"おこづかい"_s);
    QVERIFY(!entry.isNull());
    QCOMPARE(redRules(page, scale, payment.left(), balance.right(), entry.bottom(),
                      entry.bottom() + 1.2 * h),
             0);
}

// A month that closes on the page's last line keeps both red rules under
// 次月繰越, each apart from the other and from the frame's bottom edge.
void TestPassbookPdf::closingRulesClearOfThePageFrame()
{
    const auto april = [](int entries) {
        auto table = std::make_unique<LedgerTable>();
        for (int i = 0; i < entries; ++i) {
            const int at = table->Rows();
            table->AddItem(u"2026/04/%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0')), at);
            table->SetTextMatrix(at, ColDeposit, u"10"_s);
            table->SetTextMatrix(at, ColDetail, u"お手伝い"_s);
        }
        return table;
    };
    // How many lines a page holds: a long month's first page is 前月より繰越,
    // its entries and 次頁へ繰越.
    int linesPerPage = 0;
    {
        const auto table = april(200);
        const auto source = passbookSource(*table, QString(), options());
        QVERIFY(source);
        const QString pdf = dir.filePath(u"long-month.pdf"_s);
        QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
        const QString firstPage = run(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, u"-f"_s,
                                                       u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s});
        linesPerPage = int(firstPage.count(u"お手伝い"_s)) + 2;
        QVERIFY2(linesPerPage > MinLinesPerPage, qPrintable(firstPage));
    }
    // 前月より繰越, the entries, 月計 and 次月繰越 fill the page exactly.
    const auto table = april(linesPerPage - 3);
    const auto source = passbookSource(*table, QString(), options());
    QVERIFY(source);
    const QString pdf = dir.filePath(u"full-page.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    QVERIFY2(!lines.join(u'\n').contains(u"次頁へ繰越"_s), qPrintable(lines.join(u'\n')));
    const QList<Word> words = pdfWords(pdf);
    const QRectF carried = firstWord(words, u"次月繰越"_s);
    const QRectF date = firstWord(words, u"日付"_s);
    const QRectF balance = firstWord(words, u"差引残高"_s);
    for (const QRectF &box : {carried, date, balance})
        QVERIFY2(!box.isNull(), "a word is missing from the page");
    constexpr int Dpi = 200;
    const qreal scale = Dpi / 72.0;
    const QImage page = pdfPage(pdf, Dpi);
    QVERIFY(!page.isNull());
    const qreal below = carried.bottom() + 1.2 * carried.height();
    QCOMPARE(redRules(page, scale, date.left(), date.right(), carried.bottom(), below), 2);
    QCOMPARE(redRules(page, scale, balance.left(), balance.right(), carried.bottom(), below), 2);
    // The frame's edge below them, with white between: the last red row of
    // pixels, then a light one, then the frame's green.
    const int x = int((date.left() + date.right()) / 2 * scale);
    int lastRed = -1;
    int frame = -1;
    for (int y = int(carried.bottom() * scale); y <= int(below * scale) && y < page.height(); ++y) {
        const QRgb pixel = page.pixel(x, y);
        if (isRed(pixel))
            lastRed = y;
        else if (lastRed >= 0 && qGreen(pixel) > qRed(pixel) + 30 && qGreen(pixel) < 160) {
            frame = y;
            break;
        }
    }
    QVERIFY2(lastRed >= 0 && frame > lastRed + 1, qPrintable(u"%1 %2"_s.arg(lastRed).arg(frame)));
    bool light = false;
    for (int y = lastRed + 1; y < frame; ++y)
        light = light || qGray(page.pixel(x, y)) > 200;
    QVERIFY(light);
}

// 月計 is the sum of the amounts as written: a month of one payment of 0.5
// shows 0.5, though the running balance (rounded, halves to even) stays 0.
void TestPassbookPdf::monthOfHalf()
{
    LedgerTable table;
    fill(table, {{u"2026/06/10", u"0.5", u"", u"あめ"}});
    const auto source = passbookSource(table, QString(), options());
    QVERIFY(source);
    const QString pdf = dir.filePath(u"half.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    QVERIFY2(findInOrder(lines, {u"2026/06/10 あめ 0.5 0"_s, u"月計 0.5 0"_s, u"次月繰越 0"_s}) > 0,
             qPrintable(lines.join(u'\n')));
}

// With 費目別の集計を付ける each month's 次月繰越 is followed by its 費目
// totals, biggest first and 未分類 last; the entries keep their 内訳 as written.
void TestPassbookPdf::categoryTotalsAfterEachMonth()
{
    LedgerTable table;
    fill(table, {{u"2026/04/01", u"", u"5000", u"【おこづかい】4月分"},
                 {u"2026/04/03", u"120", u"", u"【おやつ】ジュース"},
                 {u"2026/04/04", u"80.5", u"", u"【おやつ】あめ"},
                 {u"2026/04/10", u"1,200", u"", u"【プレゼント】誕生日"},
                 {u"2026/04/11", u"60", u"", u"消しゴム"},
                 {u"2026/05/01", u"", u"5000", u"【おこづかい】5月分"}});
    PrintOptions o = options();
    o.categoryTotals = true;
    const auto source = passbookSource(table, QString(), o);
    QVERIFY(source);
    QVERIFY(source->categoryTotals);
    const QString pdf = dir.filePath(u"categories.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    QVERIFY2(findInOrder(lines, {u"2026/04/03 【おやつ】ジュース 120"_s, u"月計 1,460.5 5,000"_s,
                                 u"次月繰越"_s, u"2026年4月 費目別の集計"_s, u"おこづかい 5,000"_s,
                                 u"プレゼント 1,200"_s, u"おやつ 200.5"_s, u"未分類 60"_s,
                                 u"2026年5月 前月より繰越"_s, u"次月繰越"_s,
                                 u"2026年5月 費目別の集計"_s, u"おこづかい 5,000"_s}) > 0,
             qPrintable(lines.join(u'\n')));
    // A month's block names only what the month holds.
    const qsizetype may = lines.indexOf(u"2026年5月 費目別の集計"_s);
    QVERIFY(may > 0);
    for (const QString &line : lines.mid(may + 1))
        QVERIFY2(!line.contains(u"未分類"_s) && !line.contains(u"おやつ"_s), qPrintable(line));
}

void TestPassbookPdf::noCategoryTotalsUnlessChosen()
{
    LedgerTable table;
    fill(table, {{u"2026/04/03", u"120", u"", u"【おやつ】ジュース"}});
    const auto source = passbookSource(table, QString(), options());
    QVERIFY(source);
    QVERIFY(!source->categoryTotals);
    const QString pdf = dir.filePath(u"no-categories.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    QVERIFY(findInOrder(lines, {u"【おやつ】ジュース"_s, u"次月繰越"_s}) > 0);
    QVERIFY2(!lines.join(u'\n').contains(u"費目別の集計"_s), qPrintable(lines.join(u'\n')));
}

void TestPassbookPdf::japaneseEraDates()
{
    LedgerTable table;
    fill(table, {{u"2019/04/30", u"", u"100", u"平成さいご"},
                 {u"2019/05/01", u"10", u"", u"令和さいしょ"}});
    const auto source = passbookSource(table, QString(), options(DateStyle::JapaneseEra));
    QVERIFY(source);
    const QString pdf = dir.filePath(u"era.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    QVERIFY2(findInOrder(lines,
                         {u"おこづかい帳"_s, u"期間：すべての月（平成31年4月〜令和元年5月）"_s,
                          u"平成31年4月 前月より繰越 0"_s, u"平成31年4月30日 平成さいご 100 100"_s,
                          u"次月繰越 100"_s, u"令和元年5月 前月より繰越 100"_s,
                          u"令和元年5月1日 令和さいしょ 10 90"_s, u"次月繰越 90"_s}) > 0,
             qPrintable(lines.join(u'\n')));
}

void TestPassbookPdf::pageCarry()
{
    LedgerTable table;
    for (int i = 0; i < 90; ++i) {
        const int at = table.Rows();
        table.AddItem(u"2026/04/%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0')), at);
        table.SetTextMatrix(at, ColDeposit, u"10"_s);
        table.SetTextMatrix(at, ColDetail, u"お手伝い%1"_s.arg(i + 1));
    }
    const auto source = passbookSource(table, QString(), options());
    QVERIFY(source);
    const QString pdf = dir.filePath(u"carry.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    // Whatever the page holds, the balance carried is that of the last entry
    // above it, and the next page takes up the same balance.
    int carries = 0;
    for (int i = 0; i < lines.size(); ++i) {
        static const QRegularExpression out(u"^次頁へ繰越 ([0-9,]+)$"_s);
        const auto m = out.match(lines[i]);
        if (!m.hasMatch())
            continue;
        ++carries;
        const QString balance = m.captured(1);
        QVERIFY2(lines[i - 1].endsWith(u' ' + balance), qPrintable(lines[i - 1]));
        const qsizetype next = lines.indexOf(u"前頁より繰越 "_s + balance, i);
        QVERIFY2(next > i, qPrintable(balance));
    }
    QVERIFY(carries >= 1);
    QVERIFY(findInOrder(lines, {u"お手伝い90 10 900"_s, u"月計 0 900"_s, u"次月繰越 900"_s}) > 0);
}

void TestPassbookPdf::chosenMonthsOnly()
{
    LedgerTable table;
    fill(table, {{u"2026/03/01", u"", u"100", u"三月"},
                 {u"2026/04/01", u"", u"200", u"四月"},
                 {u"2026/05/01", u"50", u"", u"五月"}});
    PrintOptions o = options();
    o.wholeLedger = false;
    o.from = {2026, 4};
    o.to = {2026, 5};
    const auto source = passbookSource(table, QString(), o);
    QVERIFY(source);
    const QString pdf = dir.filePath(u"range.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    QVERIFY(!lines.join(u'\n').contains(u"三月"_s));
    // The first month printed opens with the balance the earlier months left.
    QVERIFY2(findInOrder(lines, {u"期間：2026年4月〜2026年5月"_s, u"2026年4月 前月より繰越 100"_s,
                                 u"四月 200 300"_s, u"五月 50 250"_s, u"次月繰越 250"_s}) > 0,
             qPrintable(lines.join(u'\n')));
}

// A printer dialog may ask for some pages only: they keep their numbers.
void TestPassbookPdf::printerPageRange()
{
    LedgerTable table;
    for (int i = 0; i < 150; ++i) {
        const int at = table.Rows();
        table.AddItem(u"2026/04/01"_s, at);
        table.SetTextMatrix(at, ColDeposit, u"1"_s);
        table.SetTextMatrix(at, ColDetail, u"row%1"_s.arg(i + 1));
    }
    const auto source = passbookSource(table, QString(), options());
    QVERIFY(source);
    const QString path = dir.filePath(u"range2.pdf"_s);
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QCOMPARE(paintPassbook(writer, *source, {}, {}, {2, 2}), PaintOutcome::Done);
    }
    QVERIFY(run(u"pdfinfo"_s, {path}).contains(QRegularExpression(u"Pages: +1\\n"_s)));
    const QStringList lines = pdfLines(path);
    QVERIFY2(QString(lines.first()).remove(u' ').contains(u"2/"_s), qPrintable(lines.first()));
    QVERIFY(lines.first().contains(u"ホロミ式のポコリ帳"_s));
    QVERIFY(!lines.join(u'\n').contains(u"前月より繰越"_s)); // that stands on page 1
    QVERIFY(lines.join(u'\n').contains(u"前頁より繰越"_s));
}

// A printer dialog may choose another paper: the lines per page follow it.
void TestPassbookPdf::layoutFollowsThePageSize()
{
    LedgerTable table;
    for (int i = 0; i < 60; ++i) {
        const int at = table.Rows();
        table.AddItem(u"2026/04/01"_s, at);
        table.SetTextMatrix(at, ColPayment, u"1"_s);
        table.SetTextMatrix(at, ColDetail, u"row%1"_s.arg(i + 1));
    }
    const auto source = passbookSource(table, QString(), options());
    QVERIFY(source);
    const auto pagesOn = [&](const QPageSize &size, QPageLayout::Orientation orientation) {
        const QString path = dir.filePath(u"size.pdf"_s);
        {
            QPdfWriter writer(path);
            writer.setPageSize(size);
            writer.setPageOrientation(orientation);
            if (paintPassbook(writer, *source, {}, {}) != PaintOutcome::Done)
                return -1;
        }
        const QStringList lines = pdfLines(path);
        if (!lines.join(u'\n').contains(u"row60 1 -60"_s))
            return -2;
        const auto m = QRegularExpression(u"Pages: +(\\d+)"_s).match(run(u"pdfinfo"_s, {path}));
        return m.hasMatch() ? m.captured(1).toInt() : -3;
    };
    const int a4 = pagesOn(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    const int a5 = pagesOn(QPageSize(QPageSize::A5), QPageLayout::Landscape);
    QCOMPARE(a4, 2);
    QVERIFY2(a5 > a4, qPrintable(QString::number(a5)));
}

// The page keeps the texts it has shaped for the next document: one drawn
// from them has the same words in the same places as one shaped afresh, and
// a device of another resolution gets texts shaped for its own.
void TestPassbookPdf::keptTextsDrawAsFreshOnes()
{
    LedgerTable table;
    fill(table, {{u"2026/04/01", u"", u"5000", u"おこづかい"},
                 {u"2026/04/03", u"120", u"", u"ジュース"},
                 {u"2026/04/04", u"120", u"", u"ジュース"},
                 {u"2026/04/10", u"1,200", u"", u"友だちの誕生日プレゼント"}});
    const auto source = passbookSource(table, dir.filePath(u"kept.m&m"_s), options());
    QVERIFY(source);
    // Gives the path of the written file, or an empty string if painting failed. The writer is
    // destroyed on return, so the file is complete when the caller reads it.
    const auto write = [&](const QString &name, int dpi) {
        const QString path = dir.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(dpi);
        return paintPassbook(writer, *source, {}, {}) == PaintOutcome::Done ? path : QString();
    };
    // The words and where they stand; the head's creation time is left out.
    const auto boxes = [&](const QString &path) {
        QStringList words;
        for (const QString &line : run(u"pdftotext"_s, {u"-bbox"_s, path, u"-"_s}).split(u'\n'))
            if (line.contains(u"<word"_s) || line.contains(u"<page"_s))
                words.append(line.trimmed());
        return words;
    };
    // Tests run earlier in the same process may have left shaped texts behind. The order from here
    // matters: fresh is shaped anew, kept draws from what fresh left, and coarse asks for another
    // resolution while those texts are still held.
    forgetShapedTexts();
    const QString fresh = write(u"fresh.pdf"_s, 1200);
    const QString kept = write(u"kept.pdf"_s, 1200);
    const QString coarse = write(u"coarse.pdf"_s, 300);
    QVERIFY(!fresh.isEmpty() && !kept.isEmpty() && !coarse.isEmpty());
    // If pdftotext failed, both lists would be empty and compare equal, so one known word is
    // looked for first.
    QVERIFY(boxes(fresh).join(u'\n').contains(u"ジュース"_s));
    QCOMPARE(boxes(kept), boxes(fresh));
    // Across resolutions just the lines are compared, since word positions may differ slightly.
    // Positions are compared below, with a file of the same 300 dpi drawn from an emptied store.
    QCOMPARE(pdfLines(coarse), pdfLines(fresh));
    forgetShapedTexts();
    const QString coarseFresh = write(u"coarse-fresh.pdf"_s, 300);
    QCOMPARE(boxes(coarse), boxes(coarseFresh));
}

void TestPassbookPdf::cancelledLeavesNoFile()
{
    LedgerTable table;
    for (int i = 0; i < 200; ++i) {
        const int at = table.Rows();
        table.AddItem(u"2026/04/01"_s, at);
        table.SetTextMatrix(at, ColPayment, u"1"_s);
        table.SetTextMatrix(at, ColDetail, u"x"_s);
    }
    const auto source = passbookSource(table, QString(), options());
    QVERIFY(source);

    const QString fresh = dir.filePath(u"cancelled.pdf"_s);
    const auto stopAtSecond = [](int done, int) { return done < 2; };
    QCOMPARE(writePassbookPdf(fresh, *source, {}, stopAtSecond), PaintOutcome::Cancelled);
    QVERIFY(!QFile::exists(fresh));

    // An older file of the name stays as it was.
    const QString older = dir.filePath(u"older.pdf"_s);
    {
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    QCOMPARE(writePassbookPdf(older, *source, [](int, int) { return false; }),
             PaintOutcome::Cancelled);
    QFile f(older);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("older"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u"older"_s).size(), 1);
}

void TestPassbookPdf::unwritableFolderFails()
{
    LedgerTable table;
    fill(table, {{u"2026/04/01", u"", u"100", u"a"}});
    const auto source = passbookSource(table, QString(), options());
    QVERIFY(source);
    const QString path = dir.filePath(u"no/such/folder/a.pdf"_s);
    QCOMPARE(writePassbookPdf(path, *source), PaintOutcome::Failed);
    QVERIFY(!QFile::exists(path));
}

// Whatever a data file holds is drawn as the characters it holds, in their
// order, on pages of the paper's size with every word inside the page.
void TestPassbookPdf::hostileTextIsPrintedAsText_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("shown"); // found in the PDF's text, in order
    QTest::addColumn<QStringList>("notShown");
    // The tags and the &amp; must come out letter for letter, neither interpreted nor unescaped.
    QTest::newRow("markup") << u"<b>太字</b><img src=x>&amp;"_s
                            << QStringList{u"<b>太字</b><img src=x>&amp;"_s} << QStringList{};
    QTest::newRow("right-to-left override")
        << u"\u202Eabcdef\u202C \u2067ghi\u2069\u200F"_s << QStringList{u"abcdef ghi"_s}
        << QStringList{u"fedcba"_s};
    QTest::newRow("control characters") << u"a\u0001b\u0007c\u001Bd\u007Fe\u0085f\u2028g"_s
                                        << QStringList{u"a b c d e f g"_s} << QStringList{};
    // 5 * 1024 * 1024 characters of two bytes each make 10 MB. The expected texts are the
    // beginning, an ellipsis with text on both sides, and the end, so the middle is left out. As
    // findInOrder moves on a line after each match, the three must stand on different lines.
    QTest::newRow("10 MB description")
        << QString(5 * 1024 * 1024, u'長') + u"終わり"_s
        << QStringList{u"2026/04/02 長長長"_s, u"長…長"_s, u"終わり"_s} << QStringList{};
}

void TestPassbookPdf::hostileTextIsPrintedAsText()
{
    QFETCH(QString, detail);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    LedgerTable table;
    // Plain entries before and after the one under test show that it does not disturb its
    // neighbours.
    fill(table, {{u"2026/04/01", u"", u"5000", u"前"}});
    const int at = table.Rows();
    table.AddItem(u"2026/04/02"_s, at);
    table.SetTextMatrix(at, ColPayment, u"10"_s);
    table.SetTextMatrix(at, ColDetail, detail);
    fill(table, {{u"2026/04/03", u"20", u"", u"後"}});
    // The file name carries markup and a direction override as well; the header is expected to
    // show the markup as it is and to drop the override.
    const auto source = passbookSource(table, u"/tmp/<b>家計&amp;\u202Eabc.m&m"_s, options());
    QVERIFY(source);
    const QString pdf = dir.filePath(u"hostile.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);

    const QString info = run(u"pdfinfo"_s, {pdf});
    // Checks for A4 and keeps the width and height in points, which bound the word boxes further
    // down.
    const auto size =
        QRegularExpression(u"Page size: +([\\d.]+) x ([\\d.]+) pts \\(A4\\)"_s).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    const auto pages = QRegularExpression(u"Pages: +(\\d+)"_s).match(info);
    QVERIFY(pages.hasMatch());
    const int pageCount = pages.captured(1).toInt();

    QStringList wanted{u"<b>家計&amp;abc.m&m"_s, u"2026/04/01 前"_s};
    wanted += shown;
    wanted << u"後"_s;
    const QStringList lines = pdfLines(pdf);
    const QString all = lines.join(u'\n');
    // Cuts the text shown on failure to 2000 characters, as a description may be megabytes long.
    QVERIFY2(findInOrder(lines, wanted) > 0, qPrintable(all.left(2000)));
    for (const QString &text : notShown)
        QVERIFY2(!all.contains(text), qPrintable(text));

    // A description of megabytes takes a few pages, not thousands.
    QVERIFY2(pageCount <= 8, qPrintable(QString::number(pageCount)));
    // Every word of the first and the last page inside the paper.
    const qreal width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
    for (const int page : {1, pageCount}) {
        const QString boxes = run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, QString::number(page),
                                                   u"-l"_s, QString::number(page), pdf, u"-"_s});
        // Unlike the pattern in pdfWords this one admits a minus sign, so a word beyond the left
        // or top edge is found and fails the check instead of being passed over.
        const QRegularExpression word(
            u"<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\""_s);
        int words = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext(); ++words) {
            const auto m = it.next();
            QVERIFY2(m.captured(1).toDouble() >= 0 && m.captured(2).toDouble() >= 0 &&
                         m.captured(3).toDouble() <= width && m.captured(4).toDouble() <= height,
                     qPrintable(m.captured(0)));
        }
        // A page without a single match would otherwise pass, having had nothing to check.
        QVERIFY(words > 0);
    }
}

// The application object comes first because drawing text needs Qt's font support, which a GUI
// application sets up. qExec returns the number of failed tests, so the exit code is 0 when all
// pass.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestPassbookPdf test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_passbook_pdf.moc"
