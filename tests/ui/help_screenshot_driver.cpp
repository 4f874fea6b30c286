// Shows one window of the Help menu and saves a picture of it, frame
// included, for the README: help_screenshot_driver <scene> <file.png>.
// Scenes: about_box, help_add, help_more. Run under an X server with a window manager
// (scripts/screenshot-help).
#include "ui/help/about_box.h"
#include "ui/help/help_topics.h"
#include "ui/help/help_viewer.h"

#include "top_level_window.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace pokori;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: help_screenshot_driver about_box|help_add|help_more FILE.png\n";
        return 2;
    }
    // As the program does at start-up.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    const QString scene = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);

    QWidget *window = nullptr;
    if (scene == QStringLiteral("about_box")) {
        showAboutBox();
        window = topLevelWindow<AboutBox>();
    } else if (scene == QStringLiteral("help_add")) {
        showHelpFile(nullptr, helpFilePath(QStringLiteral(POKORI_BIN_DIR), AddHelpFile));
        window = topLevelWindow<HelpViewer>();
    } else if (scene == QStringLiteral("help_more")) {
        showHelpFile(nullptr, helpFilePath(QStringLiteral(POKORI_BIN_DIR), MoreHelpFile));
        window = topLevelWindow<HelpViewer>();
    }
    if (!window) {
        err << "help_screenshot_driver: unknown scene or nothing shown: " << scene << "\n";
        return 2;
    }

    int rc = 1;
    // Give the window manager time to frame and paint the window.
    QTimer::singleShot(1500, &app, [&] {
        const QRect frame = window->frameGeometry();
        const QPixmap shot =
            window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        rc = shot.save(file) ? 0 : 1;
        if (rc != 0)
            err << "help_screenshot_driver: cannot write " << file << "\n";
        QCoreApplication::exit(rc);
    });
    QCoreApplication::exec();
    return rc;
}
