/*
 * Resolves a help file's name against the folder of the running program and opens it in the help
 * viewer, after a check that turns a missing file into a warning box.
 */
#include "ui/help/help_topics.h"

#include "commands/messages.h"
#include "ui/common/message_box.h"
#include "ui/help/help_viewer.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pokori {

namespace {

// %1: the full path of the help file.
const QString HelpFileMissing = QStringLiteral("ヘルプファイルが見つかりません。\n%1");

} // namespace

QString helpFilePath(const QString &programFolder, const QString &helpFileName)
{
    QString path = programFolder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + helpFileName;
}

void showHelpTopic(QWidget *parent, const QString &helpFileName)
{
    showHelpFile(parent, helpFilePath(QCoreApplication::applicationDirPath(), helpFileName));
}

void showHelpFile(QWidget *parent, const QString &path)
{
    const QFileInfo file(path);
    // isFile() is false for a folder as well as for a path that does not exist, so the viewer is
    // given neither.
    if (!file.isFile() || !file.isReadable()) {
        showMessageBox(parent, HelpFileMissing.arg(path), msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    openHelpViewer(path);
}

} // namespace pokori
