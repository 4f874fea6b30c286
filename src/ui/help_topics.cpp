/*
 * Opens a help file that lies beside the program's executable in the help viewer, or shows a
 * warning with the full path when it is not a readable file.
 */
#include "ui/help_topics.h"

#include "ledger/messages.h"
#include "ui/help_viewer.h"
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pokori {

namespace {

// %1: the full path of the help file.
const QString HelpFileMissing = QStringLiteral("ヘルプファイルが見つかりません。\n%1");

} // namespace

QString HelpFilePath(const QString &programFolder, const QString &helpFileName)
{
    QString path = programFolder;
    // A folder "C:/" gives "C:/ADD.HLP" and "C:/App" gives "C:/App/ADD.HLP", with a single slash
    // before the name in both.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + helpFileName;
}

void ShowHelpTopic(QWidget *parent, const QString &helpFileName)
{
    ShowHelpFile(parent, HelpFilePath(QCoreApplication::applicationDirPath(), helpFileName));
}

void ShowHelpFile(QWidget *parent, const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        ShowMessageBox(parent, HelpFileMissing.arg(path), msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    OpenHelpViewer(path);
}

} // namespace pokori
