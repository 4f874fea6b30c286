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
#include <QChart>
#include <QDate>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QValueAxis>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

QPalette darkPalette()
{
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
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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

private:
    QPalette m_original;
};

void TestDarkPalette::initTestCase()
{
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
    openHelpViewer(QStringLiteral(POKORI_BIN_DIR "/ADD.HLP"));
    const QList<QWidget *> windows = {ledger.monthlyTotalsWindow(), &options, &preferences,
                                      topLevelWindow<HelpViewer>()};
    for (QWidget *window : windows) {
        QVERIFY(window);
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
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
    QChart *c = chart.chart();
    QCOMPARE(c->backgroundBrush().color(), darkPalette().color(QPalette::Base));
    QCOMPARE(c->legend()->labelColor(), darkPalette().color(QPalette::Text));
    const auto axes = c->axes();
    QVERIFY(!axes.isEmpty());
    for (QAbstractAxis *axis : axes)
        QCOMPARE(axis->labelsColor(), darkPalette().color(QPalette::Text));
    // Back to a light desktop, back to light colours.
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    chart.setPalette(light);
    QCOMPARE(c->backgroundBrush().color(), QColor(Qt::white));
    QCOMPARE(c->legend()->labelColor(), QColor(Qt::black));
}

void TestDarkPalette::helpHeadingsStayReadable()
{
    openHelpViewer(QStringLiteral(POKORI_BIN_DIR "/ADD.HLP"));
    HelpViewer *viewer = topLevelWindow<HelpViewer>();
    QVERIFY(viewer);
    auto *browser = viewer->findChild<QTextBrowser *>(u"HelpBrowser"_s);
    QVERIFY(browser);
    const QColor base = browser->palette().color(QPalette::Base);
    int coloured = 0;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            ++coloured;
            const QColor colour = format.foreground().color();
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

QTEST_MAIN(TestDarkPalette)
#include "tst_dark_palette.moc"
