#include "ui/desktop/application_setup.h"

#include "ui/common/accessibility.h"
#include "ui/common/icons.h"
#include "ui/common/program_style.h"
#include "ui/common/stand_in_fonts.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pokori {

namespace {

const QString LayoutFontFamily = QStringLiteral("ＭＳ Ｐゴシック");
// Its fixed-pitch sibling, which the grid takes where the proportional digits
// are too wide for its columns.
const QString FixedPitchFamily = QStringLiteral("ＭＳ ゴシック");

} // namespace

void prepareApplication(QApplication &app)
{
    // Names the folder of the user's data (the backups), whatever the binary is called.
    QCoreApplication::setApplicationName(QStringLiteral("pokori"));
    // The desktop entry's name: Wayland compositors match the windows to it
    // (their app_id) for the icon and the name in docks and task switchers.
    QGuiApplication::setDesktopFileName(QStringLiteral(POKORI_APP_ID));

    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;

    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    // Metric-compatible with the proportional Gothic the layouts name.
    QFont::insertSubstitutions(LayoutFontFamily,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(
        FixedPitchFamily, {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
    // The stand-in itself, so that Qt finds it without asking fontconfig.
    QApplication::setFont(withStandIn(QFont(LayoutFontFamily, 9)));
    // Before the first window: its menu bar asks the style for an icon.
    QApplication::setStyle(new ProgramStyle);
    QApplication::setWindowIcon(programIcon());
    installAccessibility();
}

} // namespace pokori
