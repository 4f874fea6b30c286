#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace pokori {

// Stands in for the Windows Help viewer: a window of its own showing one help
// file (HTML) from its top. Not modal, no owner; it does not keep the program
// running once the program's own windows are closed. Escape closes it.
class HelpViewer : public QWidget {
    Q_OBJECT

public:
    HelpViewer();

    // Shows the file from its top; the caption names its topic.
    void showFile(const QString &path);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateTitle();
    void followPalette();

    QTextBrowser *m_browser;
};

// The title prefix of the viewer window; the topic's own title follows it.
inline const QString HelpViewerTitle = QStringLiteral("ポコリ帳 ヘルプ");

// Opens the help file in the viewer window and brings that window forward.
// One viewer serves every topic, as the Windows Help viewer did.
void openHelpViewer(const QString &path);

} // namespace pokori
