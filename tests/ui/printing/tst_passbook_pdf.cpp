#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/printing/passbook_printing.h"
#include "ui/printing/print_options.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

struct Row {
    const char16_t *date, *payment, *deposit, *detail;
};

void fill(LedgerTable &table, std::initializer_list<Row> rows)
{
    for (const Row &r : rows) {
        const int at = table.Rows();
        table.AddItem(QString::fromUtf16(r.date), at);
        table.SetTextMatrix(at, ColPayment, QString::fromUtf16(r.payment));
        table.SetTextMatrix(at, ColDeposit, QString::fromUtf16(r.deposit));
        table.SetTextMatrix(at, ColDetail, QString::fromUtf16(r.detail));
    }
}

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
    const QString text = run(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    QStringList lines;
    for (QString line : text.split(u'\n')) {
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
        while (at < lines.size() && !lines[at].contains(w))
            ++at;
        if (at == lines.size()) {
            qWarning() << "not found in order:" << w;
            return -1;
        }
        ++at;
    }
    return at;
}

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
    void japaneseEraDates();
    void pageCarry();
    void chosenMonthsOnly();
    void printerPageRange();
    void layoutFollowsThePageSize();
    void cancelledLeavesNoFile();
    void unwritableFolderFails();
};

void TestPassbookPdf::twoMonthsInOrder()
{
    LedgerTable table;
    fill(table, {{u"2026/04/01", u"", u"5000", u"おこづかい"},
                 {u"2026/04/03", u"120", u"", u"ジュース"},
                 {u"2026/04/10", u"1,200", u"", u"友だちの誕生日プレゼント"},
                 {u"2026/05/01", u"", u"5000", u"おこづかい"},
                 {u"2026/05/05", u"350.5", u"", u"こどもの日のおかし"}});
    const auto source = passbookSource(table, dir.filePath(u"こづかい.m&m"_s), options());
    QVERIFY(source);
    const QString pdf = dir.filePath(u"two.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);

    const QStringList lines = pdfLines(pdf);
    QVERIFY2(!lines.isEmpty(), "pdftotext gave no text");
    QVERIFY2(QString(lines.first()).remove(u' ').endsWith(u"1/1"_s), qPrintable(lines.first()));
    // Headers, then each month: carry in, entries with running balances, the
    // month's payment and deposit sums, carry out.
    QVERIFY2(findInOrder(
                 lines, {u"ホロミ式のポコリ帳"_s, u"こづかい.m&m"_s,
                         u"期間：すべての月（2026年4月〜2026年5月）"_s,
                         u"日付 内訳 支払金額 入金金額 差引残高"_s, u"2026年4月 前月より繰越 0"_s,
                         u"2026/04/01 おこづかい 5,000 5,000"_s, u"2026/04/03 ジュース 120 4,880"_s,
                         u"2026/04/10 友だちの誕生日プレゼント 1,200 3,680"_s,
                         u"月計 1,320 5,000"_s, u"次月繰越 3,680"_s,
                         u"2026年5月 前月より繰越 3,680"_s, u"2026/05/01 おこづかい 5,000 8,680"_s,
                         u"2026/05/05 こどもの日のおかし 350.5 8,330"_s, u"月計 350 5,000"_s,
                         u"次月繰越 8,330"_s}) > 0,
             qPrintable(lines.join(u'\n')));
}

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
        QCOMPARE(cols[cols.size() - 5], u"yes"_s); // emb
        QVERIFY2(font.contains(u"IPA"_s), qPrintable(font));
    }
    const QString info = run(u"pdfinfo"_s, {pdf});
    QVERIFY2(info.contains(QRegularExpression(u"^Title: +おこづかい帳\\.m&m$"_s,
                                              QRegularExpression::MultilineOption)),
             qPrintable(info));
}

void TestPassbookPdf::japaneseEraDates()
{
    LedgerTable table;
    fill(table, {{u"2019/04/30", u"", u"100", u"平成さいご"},
                 {u"2019/05/01", u"10", u"", u"令和さいしょ"}});
    const auto source =
        passbookSource(table, u"ホロミ式のポコリ帳"_s, options(DateStyle::JapaneseEra));
    QVERIFY(source);
    const QString pdf = dir.filePath(u"era.pdf"_s);
    QCOMPARE(writePassbookPdf(pdf, *source), PaintOutcome::Done);
    const QStringList lines = pdfLines(pdf);
    QVERIFY2(findInOrder(lines,
                         {u"無題"_s, u"期間：すべての月（平成31年4月〜令和元年5月）"_s,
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
    const auto source = passbookSource(table, u"ホロミ式のポコリ帳"_s, options());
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
    const auto source = passbookSource(table, u"ホロミ式のポコリ帳"_s, o);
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
    const auto source = passbookSource(table, u"ホロミ式のポコリ帳"_s, options());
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
    const auto source = passbookSource(table, u"ホロミ式のポコリ帳"_s, options());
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

void TestPassbookPdf::cancelledLeavesNoFile()
{
    LedgerTable table;
    for (int i = 0; i < 200; ++i) {
        const int at = table.Rows();
        table.AddItem(u"2026/04/01"_s, at);
        table.SetTextMatrix(at, ColPayment, u"1"_s);
        table.SetTextMatrix(at, ColDetail, u"x"_s);
    }
    const auto source = passbookSource(table, u"ホロミ式のポコリ帳"_s, options());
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
    const auto source = passbookSource(table, u"ホロミ式のポコリ帳"_s, options());
    QVERIFY(source);
    const QString path = dir.filePath(u"no/such/folder/a.pdf"_s);
    QCOMPARE(writePassbookPdf(path, *source), PaintOutcome::Failed);
    QVERIFY(!QFile::exists(path));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestPassbookPdf test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_passbook_pdf.moc"
