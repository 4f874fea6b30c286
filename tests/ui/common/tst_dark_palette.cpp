/*
 * Builds the program's windows and dialogs under a dark application palette and checks that they
 * take its colours or stay legible against it. initTestCase installs the style and the palette for
 * the whole application, so the later tests see them and compare with a fresh darkPalette(). Two
 * kinds of check follow: palette roles read straight from widgets, and contrast ratios, worked out
 * from text formats or from the pixels of a grabbed picture and held to 4.5:1.
 */
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/backups/backups_dialog.h"
#include "ui/csv/csv_import_dialog.h"
#include "ui/entry/entry_dialog.h"
#include "ui/find/find_box.h"
#include "ui/help/help_viewer.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_chart.h"
#include "ui/months/monthly_totals_window.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/printing/print_options.h"
#include "ui/printing/print_options_dialog.h"

#include "top_level_window.h"

#include <QApplication>
#include <QCommonStyle>
#include <QDate>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

QPalette darkPalette()
{
    // The two-colour constructor works out the remaining roles from the button and window colours;
    // the text and base roles are then set outright. setColor without a group covers active,
    // inactive and disabled, so a disabled widget is held to the same colours.
    QPalette p(QColor(0x3a, 0x3a, 0x3a), QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    // Dark themes bring their own link colour.
    p.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    return p;
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            // Undoes the sRGB curve: a straight line near black, a power above it. A channel of
            // 128 is 0.502 and comes out as about 0.216.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, so the order of the arguments doesn't matter: 1 for equal colours, 1.05
    // / 0.05 = 21 for black and white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A style that draws an option's caption in the text box colour, as some
// desktop themes do (Adwaita-Dark): the options keep that black, for their
// round marks.
class CaptionsInTextColour : public QCommonStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override
    {
        if (element == CE_RadioButtonLabel) {
            if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
                // The option is const and the caller's, so the colour is changed in a copy. Only
                // the label is drawn with it; the round mark is drawn separately and keeps the
                // palette it was given.
                QStyleOptionButton caption = *button;
                caption.palette.setColor(QPalette::WindowText,
                                         caption.palette.color(QPalette::Text));
                QCommonStyle::drawControl(element, &caption, painter, widget);
                return;
            }
        }
        QCommonStyle::drawControl(element, option, painter, widget);
    }
};

// The best contrast between the background and any pixel of `area`: the
// caption's own colour where its strokes are solid.
double captionContrast(const QImage &picture, const QRect &area, const QColor &background)
{
    // 1 is the lowest ratio there is, so an empty area gives 1. Blended pixels at the strokes'
    // edges score lower than solid ones, hence the maximum. The area must lie inside the picture,
    // as pixelColor has no valid colour outside it.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(picture.pixelColor(x, y), background));
    return best;
}

} // namespace

// The windows the program adds follow the system's colours; under a dark
// palette they stay readable.
class TestDarkPalette : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void addedWindowsTakeTheSystemColours();
    void chartFollowsThePalette();
    void helpHeadingsStayReadable();
    void entryOptionsKeepTheirWhiteMarks();
    void entryOptionCaptionsReadableWhateverTheStyle();

private:
    QPalette m_original;
};

void TestDarkPalette::initTestCase()
{
    // Read before the style and palette are replaced. Fusion is set by name so that the checks
    // don't depend on the desktop's default style.
    m_original = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    QApplication::setPalette(darkPalette());
}

void TestDarkPalette::cleanupTestCase() { QApplication::setPalette(m_original); }

void TestDarkPalette::addedWindowsTakeTheSystemColours()
{
    LedgerWindow ledger;
    PostEntry(ledger.table(), {QDate(2024, 4, 1), true, u"3000"_s, u"おこづかい"_s});
    ledger.mnuMonthly_Click();
    ledger.mnuFind_Click();
    PrintOptionsDialog options({{2024, 4}}, PrintOptions{});
    PreferencesDialog preferences;
    // With the pages of the ledger's own data, the last one shown.
    PreferencesDialog ledgerPreferences(nullptr, &ledger.document());
    if (auto *pages = ledgerPreferences.findChild<QListWidget *>(u"pageList"_s))
        pages->setCurrentRow(pages->count() - 1);
    openHelpViewer(QStringLiteral(POKORI_BIN_DIR "/ADD.HLP"));
    const QList<QWidget *> windows = {ledger.monthlyTotalsWindow(), &options, &preferences,
                                      &ledgerPreferences, topLevelWindow<HelpViewer>()};
    for (QWidget *window : windows) {
        QVERIFY(window);
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        // findChildren goes through the whole tree but leaves out its root, so the window itself
        // is added.
        widgets << window;
        for (QWidget *widget : widgets) {
            const QPalette colours = widget->palette();
            for (QPalette::ColorRole role :
                 {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text}) {
                QVERIFY2(colours.color(role) == darkPalette().color(role),
                         qPrintable(u"%1 %2 role %3: %4"_s.arg(
                             QString::fromLatin1(widget->metaObject()->className()),
                             widget->objectName(), QString::number(int(role)),
                             colours.color(role).name())));
            }
        }
    }
    delete topLevelWindow<HelpViewer>();
}

void TestDarkPalette::chartFollowsThePalette()
{
    MonthlyChart chart;
    QCOMPARE(chart.colours().background, darkPalette().color(QPalette::Base));
    QCOMPARE(chart.colours().text, darkPalette().color(QPalette::Text));
    // The balance's green lightened, so that it stands out on the dark base.
    const QColor darkBalance = chart.colours().balance;
    // Back to a light desktop, back to light colours.
    QPalette light;
    // A default QPalette takes its unset roles from the application's, still dark here, so the two
    // roles the chart is checked on are set by hand.
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    chart.setPalette(light);
    QCOMPARE(chart.colours().background, QColor(Qt::white));
    QCOMPARE(chart.colours().text, QColor(Qt::black));
    QVERIFY(chart.colours().balance.lightness() < darkBalance.lightness());
}

void TestDarkPalette::helpHeadingsStayReadable()
{
    openHelpViewer(QStringLiteral(POKORI_BIN_DIR "/ADD.HLP"));
    HelpViewer *viewer = topLevelWindow<HelpViewer>();
    QVERIFY(viewer);
    auto *browser = viewer->findChild<QTextBrowser *>(u"HelpBrowser"_s);
    QVERIFY(browser);
    const QColor base = browser->palette().color(QPalette::Base);
    // Counted so that a document with no coloured text can't pass by skipping the loop's checks.
    int coloured = 0;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Text with no foreground of its own is drawn in the palette's text colour, so only
            // explicit colours need measuring.
            if (!format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            ++coloured;
            const QColor colour = format.foreground().color();
            // On a base of #1e1e1e, whose luminance is about 0.013, 4.5:1 asks for a luminance of
            // at least 4.5 * 0.063 - 0.05, about 0.233.
            QVERIFY2(
                contrast(colour, base) >= 4.5,
                qPrintable(
                    u"%1 on %2: %3"_s.arg(colour.name(), base.name()).arg(contrast(colour, base))));
        }
    QVERIFY(coloured > 0);
    delete viewer;
}

void TestDarkPalette::entryOptionsKeepTheirWhiteMarks()
{
    EntryDialog dialog;
    for (const QString &name : {u"In"_s, u"Out"_s}) {
        auto *option = dialog.findChild<QRadioButton *>(name);
        QVERIFY(option);
        QCOMPARE(option->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(option->palette().color(QPalette::Text), QColor(Qt::black));
        // The caption keeps the dialog's pale yellow.
        QCOMPARE(option->palette().color(QPalette::WindowText), QColor(255, 255, 128));
    }
}

// 収入 and 支出 read at 4.5:1 or better on the dialog's dark red, also under
// a style that would take the black of their round marks for their captions.
void TestDarkPalette::entryOptionCaptionsReadableWhateverTheStyle()
{
    const QColor darkRed(128, 0, 0);
    // What such a style does to an option without the program's help.
    {
        // A control: without the dialog's help the test style has to fall below the limit, or the
        // checks on the dialog would prove nothing. Black on this red is about 1.9:1, the pale
        // yellow about 10.4:1.
        QWidget plain;
        plain.setAutoFillBackground(true);
        QPalette colours = plain.palette();
        colours.setColor(QPalette::Window, darkRed);
        colours.setColor(QPalette::WindowText, QColor(255, 255, 128));
        colours.setColor(QPalette::Text, Qt::black);
        plain.setPalette(colours);
        CaptionsInTextColour style;
        auto *option = new QRadioButton(u"収入(&I)"_s, &plain);
        option->setStyle(&style);
        option->resize(65, 17);
        const QImage picture = plain.grab(QRect(0, 0, 65, 17)).toImage();
        // Starts 20 pixels in, past the round mark at the left, whose pixels would otherwise count
        // as caption.
        QVERIFY(captionContrast(picture, QRect(20, 0, 40, 17), darkRed) < 4.5);
    }
    EntryDialog dialog;
    for (const QString &name : {u"In"_s, u"Out"_s}) {
        auto *option = dialog.findChild<QRadioButton *>(name);
        QVERIFY(option);
        auto *proxy = qobject_cast<QProxyStyle *>(option->style());
        QVERIFY(proxy);
        // The test style goes in beneath the option's proxy style, so the proxy still has its say
        // on the caption. setBaseStyle takes ownership, hence a new one for each option.
        proxy->setBaseStyle(new CaptionsInTextColour);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage picture = dialog.grab().toImage();
    for (const QString &name : {u"In"_s, u"Out"_s}) {
        auto *option = dialog.findChild<QRadioButton *>(name);
        QStyleOptionButton look;
        look.initFrom(option);
        look.text = option->text();
        // The contents rectangle leaves out the round mark. It is in the option's coordinates, so
        // mapTo moves it to those of the dialog, which the picture covers.
        const QRect caption =
            option->style()->subElementRect(QStyle::SE_RadioButtonContents, &look, option);
        const QRect area(option->mapTo(&dialog, caption.topLeft()), caption.size());
        QVERIFY(!area.isEmpty());
        // Clipped to the picture, since captionContrast reads each pixel of the area it is given.
        const double seen = captionContrast(picture, area & picture.rect(), darkRed);
        QVERIFY2(seen >= 4.5, qPrintable(u"%1: %2:1"_s.arg(name).arg(seen)));
    }
}

QTEST_MAIN(TestDarkPalette)
#include "tst_dark_palette.moc"
