#include "ui/printing/passbook_painter.h"

#include "commands/program_title.h"
#include "ledger/amount_format.h"
#include "ledger/ledger_table.h"
#include "ledger/passbook_pages.h"
#include "ui/common/plain_text.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>

namespace pokori {

namespace {

// The page's texts, in one place.
const QString RangeLabel = QStringLiteral("期間：");
const QString MonthBroughtInText = QStringLiteral("前月より繰越");
const QString MonthTotalText = QStringLiteral("月計");
const QString MonthCarriedOutText = QStringLiteral("次月繰越");
const QString PageCarriedOutText = QStringLiteral("次頁へ繰越");
const QString PageBroughtInText = QStringLiteral("前頁より繰越");
const QString CategoryHeadingText = QStringLiteral("費目別の集計");
const QString UncategorisedText = QStringLiteral("未分類");
const std::array<QString, 5> ColumnTitles{QStringLiteral("日付"), QStringLiteral("内訳"),
                                          QStringLiteral("支払金額"), QStringLiteral("入金金額"),
                                          QStringLiteral("差引残高")};

// The page's columns, left to right.
enum PageColumn { PDate, PDetail, PPayment, PDeposit, PBalance, PColumnCount };

// A cash book's colours: green ruling on white; 次月繰越 and the closing rules
// in red, as a 現金出納帳 is closed.
const QColor FrameColour(0x2f, 0x6b, 0x4a);
const QColor RuleColour(0xa8, 0xc8, 0xb4);
const QColor HeaderFill(0xe4, 0xf0, 0xe8);
const QColor TextColour(0x1a, 0x1a, 0x1a);
const QColor FaintText(0x55, 0x55, 0x55);
const QColor CarryRed(0xc0, 0x00, 0x1a);

QFont pageFont(const QStringList &families, qreal points)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setStyleHint(QFont::SansSerif);
    // Outlines rather than hinted pixels: the PDF and the printer scale them.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Control characters (a data file may hold them) would draw as boxes, and
// direction controls would reorder the text: a cell is printed as the
// characters it holds, in their order.
QString printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isDirectionControl(c))
            continue;
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
        out.append(c);
    }
    return out;
}

// A description is printed up to this many characters, its start and its end
// around a "…", as the grid shows it: a passbook line is for reading, and a
// description of megabytes would otherwise fill thousands of pages.
constexpr qsizetype MaxPrintedDetail = 4096;

QString printedDetail(const QString &text)
{
    if (text.size() <= MaxPrintedDetail)
        return printable(text);
    qsizetype head = MaxPrintedDetail / 2;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = MaxPrintedDetail / 2;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return printable(text.left(head) + QChar(0x2026) + text.right(tail));
}

// A single line of text as the page draws it, shaped once: its glyphs placed
// from the line's top left, its width and height.
struct ShapedText {
    QList<QGlyphRun> runs;
    qreal width = 0;
    qreal height = 0;
};

// A ledger repeats its dates, amounts and descriptions thousands of times:
// each text is shaped once for a font and a device resolution, and drawn from
// its glyphs after that, across pages and documents (a preview paints its
// pages again). Bounded by the glyphs it keeps; the least recently used go.
class ShapedTexts {
public:
    static ShapedTexts &instance()
    {
        static ShapedTexts texts;
        return texts;
    }

    // What tells a font at a resolution apart in the keys.
    // One character for each font and resolution met, so that the keys of
    // tens of thousands of texts hold little more than the texts themselves.
    QString fontKey(const QFont &font, const QPaintDevice &device)
    {
        const QString whole = font.key() + QChar(0x1f) + QString::number(device.logicalDpiX());
        auto found = m_fontKeys.constFind(whole);
        if (found != m_fontKeys.cend())
            return *found;
        // (The private-use area holds 6,400 of them; past that, the whole key.)
        if (m_fontKeys.size() >= 6000)
            return whole + QChar(0x1f);
        return *m_fontKeys.insert(whole, QString(QChar(0xE000 + int(m_fontKeys.size()))));
    }

    ShapedText get(const QFont &font, const QString &fontKey, QPaintDevice *device,
                   const QString &text)
    {
        const QString key = fontKey + text;
        if (const ShapedText *kept = m_cache.object(key))
            return *kept;
        ShapedText shaped;
        QTextLayout layout(text, font, device);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setNumColumns(int(text.size()));
            shaped.width = line.naturalTextWidth();
            shaped.height = line.height();
        }
        layout.endLayout();
        shaped.runs = layout.glyphRuns();
        qsizetype glyphs = 1;
        for (const QGlyphRun &run : shaped.runs)
            glyphs += run.glyphIndexes().size();
        m_cache.insert(key, new ShapedText(shaped), glyphs);
        return shaped;
    }

    void clear() { m_cache.clear(); }

private:
    // Every text of a full ledger, dates included (most of them differ), in
    // some tens of MB at most.
    QCache<QString, ShapedText> m_cache{600'000};
    QHash<QString, QString> m_fontKeys;
};

class PassbookLayout {
    // Descriptions up to this long are kept shaped; longer ones are wrapped
    // into lines first.
    static constexpr qsizetype ShortText = 200;

public:
    PassbookLayout(QPagedPaintDevice &device, const PassbookSource &source)
        : m_device(device), m_source(source),
          m_body(pageFont({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                           QStringLiteral("Noto Sans CJK JP")},
                          9.5)),
          m_figures(pageFont({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                              QStringLiteral("Noto Sans CJK JP")},
                             9.5)),
          m_small(pageFont({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")}, 8)),
          m_title(pageFont({QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"),
                            QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPGothic")},
                           16))
    {
        m_mm = device.logicalDpiY() / 25.4;
        ShapedTexts &shaped = ShapedTexts::instance();
        m_bodyKey = shaped.fontKey(m_body, device);
        m_figuresKey = shaped.fontKey(m_figures, device);
        m_smallKey = shaped.fontKey(m_small, device);
        m_titleKey = shaped.fontKey(m_title, device);
        const QFontMetricsF body(m_body, &device);
        const QFontMetricsF figures(m_figures, &device);
        const QFontMetricsF small(m_small, &device);
        const QFontMetricsF title(m_title, &device);
        m_pad = 1.6 * m_mm;
        m_lineHeight = std::ceil(body.height() * 1.75);

        m_headerTop = 0;
        m_titleTop = small.height() + 1.0 * m_mm;
        m_rangeTop = m_titleTop + title.height() + 1.0 * m_mm;
        m_tableTop = m_rangeTop + body.height() + 2.5 * m_mm;
        m_columnHeaderHeight = std::ceil(m_lineHeight * 1.15);
        m_bodyTop = m_tableTop + m_columnHeaderHeight;
        const qreal bodyHeight = device.height() - m_bodyTop - 1;
        m_linesPerPage = std::max(MinLinesPerPage, int(bodyHeight / m_lineHeight));

        // Amount columns wide enough for any sum; the date column for the widest
        // date of its style; the description takes the rest.
        const qreal amountWidth =
            figures.horizontalAdvance(QStringLiteral("-4,294,967,296")) + 2 * m_pad;
        qreal dateWidth = std::max({figures.horizontalAdvance(QStringLiteral("0000/00/00")),
                                    body.horizontalAdvance(ColumnTitles[PDate])});
        if (source.dateStyle == DateStyle::JapaneseEra)
            dateWidth =
                std::max(dateWidth, figures.horizontalAdvance(QStringLiteral("平成30年12月30日")));
        for (const MonthSum &m : source.months)
            dateWidth = std::max(dateWidth, figures.horizontalAdvance(monthLabel(m)));
        dateWidth += 2 * m_pad;
        const qreal width = device.width() - 1;
        const qreal detailWidth = std::max(width - dateWidth - 3 * amountWidth, 12 * m_mm);
        const std::array<qreal, PColumnCount> widths{dateWidth, detailWidth, amountWidth,
                                                     amountWidth, amountWidth};
        qreal x = 0;
        for (int c = 0; c < PColumnCount; ++c) {
            m_columnLeft[c] = x;
            x += widths[c];
        }
        m_tableRight = x;
        m_detailTextWidth = detailWidth - 2 * m_pad;
    }

    // Wraps every description and cuts the months into pages.
    bool layOut(const PassbookProgress &progress)
    {
        const LedgerTable &table = *m_source.table;
        const QFontMetricsF body(m_body, &m_device);
        int total = 0;
        for (const MonthSum &m : m_source.months)
            total += m.lastRow - m.firstRow + 1;
        m_wrapped.resize(table.Rows());
        int done = 0;
        for (const MonthSum &m : m_source.months) {
            for (int row = m.firstRow; row <= m.lastRow; ++row) {
                m_wrapped[row] = wrap(printedDetail(table.TextMatrix(row, ColDetail)), body);
                if (++done % 512 == 0 && progress && !progress(done, total))
                    return false;
            }
        }
        if (progress && !progress(total, total))
            return false;
        QList<QList<CategoryTotal>> categoryTotals;
        if (m_source.categoryTotals) {
            categoryTotals.reserve(m_source.months.size());
            for (const MonthSum &m : m_source.months)
                categoryTotals.append(monthCategoryTotals(table, m));
        }
        m_pages = passbookPages(
            m_source.months, m_source.sums.balances, m_linesPerPage,
            [this](int row) { return int(m_wrapped[row].size()); }, categoryTotals);
        return true;
    }

    int pageCount() const { return int(m_pages.size()); }

    void paintPage(QPainter &p, int index) const
    {
        paintHeader(p, index);
        paintColumnHeader(p);
        const qreal bottom = m_bodyTop + m_linesPerPage * m_lineHeight;
        qreal y = m_bodyTop;
        for (const PageLine &line : m_pages[index].lines) {
            paintLine(p, line, y);
            y += line.lineCount * m_lineHeight;
            p.setPen(QPen(RuleColour, ruleWidth()));
            p.drawLine(QLineF(0, y, m_tableRight, y));
            if (line.kind == PageLineKind::MonthCarriedOut)
                paintClosingRule(p, y, y > bottom - m_lineHeight / 2);
        }
        // The rest of the page ruled as empty lines, like a printed cash book.
        p.setPen(QPen(RuleColour, ruleWidth()));
        for (qreal ruled = y + m_lineHeight; ruled <= bottom + 0.5; ruled += m_lineHeight)
            p.drawLine(QLineF(0, ruled, m_tableRight, ruled));
        paintFrame(p, bottom);
    }

private:
    qreal ruleWidth() const { return 0.12 * m_mm; }
    qreal redRuleWidth() const { return ruleWidth() * 2; }

    // The month is closed: a red double rule under its last line, across the
    // date and the figures; the description column stays open, as a cash book
    // draws it. On the page's last line the frame's bottom edge stands where
    // the lower rule would: both rules go up within the line, clear of it.
    void paintClosingRule(QPainter &p, qreal y, bool onTheFrame) const
    {
        const qreal apart = 0.7 * m_mm;
        const qreal lower = onTheFrame ? y - apart : y;
        p.setPen(QPen(CarryRed, redRuleWidth(), Qt::SolidLine, Qt::FlatCap));
        for (const qreal at : {lower - apart, lower}) {
            p.drawLine(QLineF(0, at, m_columnLeft[PDetail], at));
            p.drawLine(QLineF(m_columnLeft[PPayment], at, m_tableRight, at));
        }
    }

    QString monthLabel(const MonthSum &m) const
    {
        return m.year == 0 ? QString() : formatYearMonth(m.year, m.month, m_source.dateStyle);
    }

    QStringList wrap(const QString &text, const QFontMetricsF &metrics) const
    {
        // Short enough for one line: the usual case, and the text is then
        // shaped once for the measuring and the drawing alike.
        if (text.size() <= ShortText &&
            ShapedTexts::instance().get(m_body, m_bodyKey, &m_device, text).width <=
                m_detailTextWidth)
            return {text};
        if (text.size() > ShortText && metrics.horizontalAdvance(text) <= m_detailTextWidth)
            return {text};
        QTextLayout layout(text, m_body, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_detailTextWidth);
            lines.append(text.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        return lines.isEmpty() ? QStringList{QString()} : lines;
    }

    QRectF cell(int column, qreal top, int lines = 1) const
    {
        const qreal right = column + 1 < PColumnCount ? m_columnLeft[column + 1] : m_tableRight;
        return QRectF(m_columnLeft[column] + m_pad, top, right - m_columnLeft[column] - 2 * m_pad,
                      lines * m_lineHeight);
    }

    void text(QPainter &p, const QFont &font, const QRectF &rect, Qt::Alignment align,
              const QString &s) const
    {
        const QString &key = &font == &m_figures ? m_figuresKey
                             : &font == &m_small ? m_smallKey
                             : &font == &m_title ? m_titleKey
                                                 : m_bodyKey;
        const ShapedText shaped = ShapedTexts::instance().get(font, key, &m_device, s);
        if (shaped.width > rect.width() + 0.5) {
            // Only a broken data file brings a date or amount wider than its column.
            p.setFont(font);
            const QFontMetricsF metrics(font, &m_device);
            p.drawText(rect, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                       metrics.elidedText(s, Qt::ElideRight, rect.width()));
            return;
        }
        drawShaped(p, shaped, rect, align);
    }

    // Where drawText would put a single line in rect: centred in its height,
    // placed across by the alignment.
    static void drawShaped(QPainter &p, const ShapedText &shaped, const QRectF &rect,
                           Qt::Alignment align)
    {
        qreal x = rect.left();
        if (align & Qt::AlignRight)
            x = rect.right() - shaped.width;
        else if (align & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - shaped.width) / 2;
        const QPointF at(x, rect.top() + (rect.height() - shaped.height) / 2);
        for (const QGlyphRun &run : shaped.runs)
            p.drawGlyphRun(at, run);
    }

    void paintHeader(QPainter &p, int index) const
    {
        const QFontMetricsF small(m_small, &m_device);
        p.setPen(FaintText);
        const QString source = m_source.fileName.isEmpty() ? programTitle()
                                                           : programTitle() + QStringLiteral("　") +
                                                                 printable(m_source.fileName);
        text(p, m_small, QRectF(0, m_headerTop, m_tableRight * 0.75, small.height()), Qt::AlignLeft,
             source);
        text(p, m_small,
             QRectF(m_tableRight * 0.75, m_headerTop, m_tableRight * 0.25, small.height()),
             Qt::AlignRight, QStringLiteral("%1 / %2").arg(index + 1).arg(pageCount()));
        p.setPen(TextColour);
        const QFontMetricsF title(m_title, &m_device);
        p.setFont(m_title);
        p.drawText(QRectF(0, m_titleTop, m_tableRight, title.height()),
                   int(Qt::AlignHCenter | Qt::AlignVCenter) | Qt::TextSingleLine,
                   title.elidedText(printable(m_source.title), Qt::ElideMiddle, m_tableRight));
        const QFontMetricsF body(m_body, &m_device);
        p.setFont(m_body);
        p.drawText(QRectF(0, m_rangeTop, m_tableRight, body.height()),
                   int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                   RangeLabel + m_source.rangeText);
    }

    void paintColumnHeader(QPainter &p) const
    {
        const QRectF band(0, m_tableTop, m_tableRight, m_columnHeaderHeight);
        p.fillRect(band, HeaderFill);
        p.setPen(TextColour);
        for (int c = 0; c < PColumnCount; ++c) {
            QRectF r = cell(c, m_tableTop);
            r.setHeight(m_columnHeaderHeight);
            text(p, m_body, r, Qt::AlignHCenter, ColumnTitles[c]);
        }
    }

    void paintFrame(QPainter &p, qreal bottom) const
    {
        p.setPen(QPen(FrameColour, ruleWidth() * 1.5));
        for (int c = 1; c < PColumnCount; ++c)
            p.drawLine(QLineF(m_columnLeft[c], m_tableTop, m_columnLeft[c], bottom));
        p.drawLine(QLineF(0, m_bodyTop, m_tableRight, m_bodyTop));
        p.setPen(QPen(FrameColour, ruleWidth() * 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, m_tableTop, m_tableRight, bottom - m_tableTop));
    }

    void paintLine(QPainter &p, const PageLine &line, qreal top) const
    {
        const MonthSum &month = m_source.months[line.month];
        switch (line.kind) {
        case PageLineKind::Entry:
            paintEntry(p, line, top);
            return;
        case PageLineKind::MonthBroughtIn:
            p.setPen(TextColour);
            text(p, m_figures, cell(PDate, top), Qt::AlignLeft, monthLabel(month));
            text(p, m_body, cell(PDetail, top), Qt::AlignLeft, MonthBroughtInText);
            text(p, m_figures, cell(PBalance, top), Qt::AlignRight, groupedAmount(line.balance));
            return;
        case PageLineKind::MonthTotal:
            p.setPen(TextColour);
            text(p, m_body, cell(PDetail, top), Qt::AlignHCenter, MonthTotalText);
            text(p, m_figures, cell(PPayment, top), Qt::AlignRight, line.payments.groupedText());
            text(p, m_figures, cell(PDeposit, top), Qt::AlignRight, line.deposits.groupedText());
            // The sums stand under a single red rule across the figures, as
            // added figures do in a cash book.
            p.setPen(QPen(CarryRed, redRuleWidth(), Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QLineF(m_columnLeft[PPayment], top, m_tableRight, top));
            return;
        case PageLineKind::MonthCarriedOut:
            p.setPen(CarryRed);
            text(p, m_body, cell(PDetail, top), Qt::AlignLeft, MonthCarriedOutText);
            text(p, m_figures, cell(PBalance, top), Qt::AlignRight, groupedAmount(line.balance));
            return;
        case PageLineKind::PageCarriedOut:
        case PageLineKind::PageBroughtIn:
            p.setPen(TextColour);
            text(p, m_body, cell(PDetail, top), Qt::AlignLeft,
                 line.kind == PageLineKind::PageCarriedOut ? PageCarriedOutText
                                                           : PageBroughtInText);
            text(p, m_figures, cell(PBalance, top), Qt::AlignRight, groupedAmount(line.balance));
            return;
        case PageLineKind::CategoryHeading:
            // The block is set off from the month's lines as the column
            // header is from the page.
            p.fillRect(QRectF(0, top, m_tableRight, m_lineHeight), HeaderFill);
            p.setPen(TextColour);
            text(p, m_figures, cell(PDate, top), Qt::AlignLeft, monthLabel(month));
            text(p, m_body, cell(PDetail, top), Qt::AlignLeft, CategoryHeadingText);
            return;
        case PageLineKind::CategoryTotal:
            p.setPen(TextColour);
            text(p, m_body, cell(PDetail, top), Qt::AlignLeft,
                 QStringLiteral("　") +
                     (line.category.isEmpty() ? UncategorisedText : printable(line.category)));
            // A side the 費目 has nothing on stays blank, as an entry's does.
            if (line.payments != DecimalSum())
                text(p, m_figures, cell(PPayment, top), Qt::AlignRight,
                     line.payments.groupedText());
            if (line.deposits != DecimalSum())
                text(p, m_figures, cell(PDeposit, top), Qt::AlignRight,
                     line.deposits.groupedText());
            return;
        }
    }

    void paintEntry(QPainter &p, const PageLine &line, qreal top) const
    {
        const LedgerTable &table = *m_source.table;
        p.setPen(TextColour);
        if (!line.continued()) {
            text(p, m_figures, cell(PDate, top), Qt::AlignLeft,
                 formatEntryDate(printable(table.TextMatrix(line.row, ColDate)),
                                 m_source.dateStyle));
            text(p, m_figures, cell(PPayment, top), Qt::AlignRight,
                 groupedAmountText(printable(table.TextMatrix(line.row, ColPayment))));
            text(p, m_figures, cell(PDeposit, top), Qt::AlignRight,
                 groupedAmountText(printable(table.TextMatrix(line.row, ColDeposit))));
            text(p, m_figures, cell(PBalance, top), Qt::AlignRight, groupedAmount(line.balance));
        }
        const QStringList &wrapped = m_wrapped[line.row];
        for (int i = 0; i < line.lineCount; ++i) {
            const QRectF r = cell(PDetail, top + i * m_lineHeight);
            drawShaped(p,
                       ShapedTexts::instance().get(m_body, m_bodyKey, &m_device,
                                                   wrapped.value(line.firstTextLine + i)),
                       r, Qt::AlignLeft);
        }
    }

    QPagedPaintDevice &m_device;
    const PassbookSource &m_source;
    QFont m_body, m_figures, m_small, m_title;
    QString m_bodyKey, m_figuresKey, m_smallKey, m_titleKey;
    qreal m_mm = 1;
    qreal m_pad = 0;
    qreal m_lineHeight = 1;
    qreal m_headerTop = 0, m_titleTop = 0, m_rangeTop = 0, m_tableTop = 0;
    qreal m_columnHeaderHeight = 0, m_bodyTop = 0;
    int m_linesPerPage = MinLinesPerPage;
    std::array<qreal, PColumnCount> m_columnLeft{};
    qreal m_tableRight = 0;
    qreal m_detailTextWidth = 0;
    QList<QStringList> m_wrapped;
    QList<PassbookPage> m_pages;
};

} // namespace

void forgetShapedTexts() { ShapedTexts::instance().clear(); }

PaintOutcome paintPassbook(QPagedPaintDevice &device, const PassbookSource &source,
                           const PassbookProgress &layoutProgress,
                           const PassbookProgress &pageProgress, PageRange range, int *pagesPainted)
{
    if (pagesPainted)
        *pagesPainted = 0;
    PassbookLayout layout(device, source);
    if (!layout.layOut(layoutProgress))
        return PaintOutcome::Cancelled;
    QPainter painter;
    if (!painter.begin(&device))
        return PaintOutcome::Failed;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int first = std::max(range.from, 1) - 1;
    const int last = range.to > 0 ? std::min(range.to, layout.pageCount()) : layout.pageCount();
    const int pages = std::max(last - first, 0);
    for (int page = first; page < last; ++page) {
        if (page > first && !device.newPage()) {
            painter.end();
            return PaintOutcome::Failed;
        }
        layout.paintPage(painter, page);
        if (pagesPainted)
            *pagesPainted = page - first + 1;
        if (pageProgress && !pageProgress(page - first + 1, pages)) {
            painter.end();
            return PaintOutcome::Cancelled;
        }
    }
    return painter.end() ? PaintOutcome::Done : PaintOutcome::Failed;
}

} // namespace pokori
