// What the program sets up before its first window: the fonts that stand in
// for the layouts' fonts, given to Qt directly, and the style's icons drawn
// without image plugins.
#include "ui/common/program_style.h"
#include "ui/common/stand_in_fonts.h"
#include "ui/desktop/application_setup.h"

#include "ledger/ledger_window_fixture.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

const QString LayoutFamily = u"ＭＳ Ｐゴシック"_s;
const QString FixedPitchFamily = u"ＭＳ ゴシック"_s;

// Some family the font database has, whatever is installed.
QString anInstalledFamily()
{
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isSmoothlyScalable(family))
            return family;
    }
    return QString();
}

// The image format plugins this process has loaded.
QStringList loadedImagePlugins()
{
    QFile maps(u"/proc/self/maps"_s);
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0 && !found.contains(QString::fromUtf8(line.mid(at))))
            found << QString::fromUtf8(line.mid(at));
    }
    return found;
}

int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace

class TestApplicationSetup : public QObject, LedgerWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything of the program is made: what it loads is seen.
        QVERIFY2(loadedImagePlugins().isEmpty(), qPrintable(loadedImagePlugins().join(u' ')));
        prepareApplication(*qApp);
    }

    // The ledger window, built and shown as at start, needs no image
    // plugin: its icons are pixels and drawings of the program's own.
    void firstWindowLoadsNoImagePlugin()
    {
        showWindow();
        QVERIFY2(loadedImagePlugins().isEmpty(), qPrintable(loadedImagePlugins().join(u' ')));
        auto *extension = window->menuBar()->findChild<QToolButton *>();
        QVERIFY(extension);
        QVERIFY(!extension->icon().isNull());
        window.reset();
    }

    // Whichever font stands in, the face shown is the one the layout's
    // family gave, at the same size and weight, and it is asked for by the
    // stand-in's own name: one family, the layout's where it is installed,
    // else one of its substitutes.
    void standInShowsTheSameFace_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("layout font") << LayoutFamily << 9 << false;
        QTest::newRow("layout font, bold and larger") << LayoutFamily << 10 << true;
        QTest::newRow("fixed-pitch sibling") << FixedPitchFamily << 9 << false;
        QTest::newRow("fixed-pitch sibling, bold") << FixedPitchFamily << 9 << true;
    }
    void standInShowsTheSameFace()
    {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        QFETCH(bool, bold);
        QFont font(family, pointSize);
        font.setBold(bold);
        const QFont standIn = withStandIn(font);
        QCOMPARE(QFontInfo(standIn).family(), QFontInfo(font).family());
        QCOMPARE(QFontInfo(standIn).bold(), QFontInfo(font).bold());
        QCOMPARE(standIn.pointSize(), pointSize);
        QCOMPARE(standIn.bold(), bold);
        QCOMPARE(standIn.families().size(), 1);
        const QString given = standIn.families().constFirst();
        QVERIFY2(given == family || QFont::substitutes(family).contains(given, Qt::CaseInsensitive),
                 qPrintable(given));
    }

    // Which family the font is given: the first installed substitute of a
    // family that is not installed; otherwise the font as it is.
    void standInFamily_data()
    {
        const QString installed = anInstalledFamily();
        QVERIFY(!installed.isEmpty());
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("substitutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first substitute installed")
            << u"pokori test family 1"_s << QStringList{installed, u"pokori no such font"_s}
            << installed;
        QTest::newRow("second substitute installed")
            << u"pokori test family 2"_s << QStringList{u"pokori no such font"_s, installed}
            << installed;
        QTest::newRow("no substitute installed")
            << u"pokori test family 3"_s
            << QStringList{u"pokori no such font"_s, u"pokori nor this"_s}
            << u"pokori test family 3"_s;
        QTest::newRow("no substitutes")
            << u"pokori test family 4"_s << QStringList{} << u"pokori test family 4"_s;
        // Installed itself: Qt's matching takes it before any substitute.
        QTest::newRow("family installed")
            << installed << QStringList{u"pokori no such font"_s} << installed;
    }
    void standInFamily()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, substitutes);
        QFETCH(QString, expected);
        QFont::insertSubstitutions(family, substitutes);
        const QFont standIn = withStandIn(QFont(family, 9));
        QFont::removeSubstitutions(family);
        QCOMPARE(standIn.families().size(), 1);
        QCOMPARE(standIn.families().constFirst().toLower(), expected.toLower());
        QCOMPARE(standIn.pointSize(), 9);
    }

    // A font of several families is left to Qt's matching as it is.
    void severalFamiliesStayAsTheyAre()
    {
        QFont font;
        font.setFamilies({LayoutFamily, FixedPitchFamily});
        QCOMPARE(withStandIn(font).families(), font.families());
    }

    // The window, its grid and the grid's header show the faces the
    // layout's fonts give, asked for by the stand-ins' names.
    void windowFontsAreTheStandIns()
    {
        showWindow();
        const QString layoutFace = QFontInfo(QFont(LayoutFamily, 9)).family();
        QCOMPARE(QFontInfo(window->font()).family(), layoutFace);
        QCOMPARE(window->font().families(), withStandIn(QFont(LayoutFamily, 9)).families());
        QCOMPARE(window->font().pointSize(), 9);
        QCOMPARE(QFontInfo(window->menuBar()->font()).family(), layoutFace);
        QCOMPARE(QFontInfo(QApplication::font()).family(), layoutFace);
        // The grid shows the layout font or its fixed-pitch sibling.
        const QStringList faces{layoutFace, QFontInfo(QFont(FixedPitchFamily, 9)).family()};
        QVERIFY2(faces.contains(QFontInfo(grid()->font()).family()),
                 qPrintable(QFontInfo(grid()->font()).family()));
        QCOMPARE(grid()->font().families().size(), 1);
        QCOMPARE(grid()->horizontalHeader()->font(), grid()->font());
        QCOMPARE(grid()->font().pointSize(), 9);
        window.reset();
    }

    // The extension button's chevrons, drawn at every size asked for.
    void extensionIconsAreDrawn_data()
    {
        QTest::addColumn<int>("pixmap");
        QTest::addColumn<int>("side");
        QTest::newRow("horizontal, 16") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << 16;
        QTest::newRow("horizontal, 32") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << 32;
        QTest::newRow("vertical, 16") << int(QStyle::SP_ToolBarVerticalExtensionButton) << 16;
    }
    void extensionIconsAreDrawn()
    {
        QFETCH(int, pixmap);
        QFETCH(int, side);
        QVERIFY(qobject_cast<ProgramStyle *>(QApplication::style()));
        const QIcon icon = QApplication::style()->standardIcon(QStyle::StandardPixmap(pixmap));
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(side, side).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        const int painted = paintedPixels(image);
        QVERIFY2(painted > side && painted < side * side / 2, qPrintable(QString::number(painted)));
    }

    // The two directions differ: the vertical one points down.
    void extensionIconsPointTheirWay()
    {
        QStyle *style = QApplication::style();
        const QImage across =
            style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
        const QImage down =
            style->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(16).toImage();
        QVERIFY(across != down);
        QCOMPARE(paintedPixels(across.transformed(QTransform().rotate(90))), paintedPixels(down));
    }
};

QTEST_MAIN(TestApplicationSetup)
#include "tst_application_setup.moc"
