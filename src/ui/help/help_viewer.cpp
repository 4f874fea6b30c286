/*
 * Shows help topics in a single window that openHelpViewer creates on demand and reuses while it
 * is open. Each topic goes through showFile, which loads the HTML, recolours its headings for the
 * current palette, returns to the top and sets the caption. A palette change recolours the loaded
 * document in place. Closing the window deletes it, and the next topic then gets a new one.
 */
#include "ui/help/help_viewer.h"

#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/window_placement.h"

#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace pokori {

namespace {

// The QPointer turns null by itself when the closed viewer is deleted, so a test of it tells
// whether a viewer still exists.
QPointer<HelpViewer> &theViewer()
{
    static QPointer<HelpViewer> viewer;
    return viewer;
}

const QString HelpTextName = QStringLiteral("ヘルプの本文");

} // namespace

HelpViewer::HelpViewer() : QWidget(nullptr, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Windows Help ran apart from the program and never held it open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(programIcon());
    setWindowTitle(HelpViewerTitle);

    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(false);
    m_browser->setAccessibleName(HelpTextName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(600, 640);

    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::updateTitle);
    // Escape closes it, as it closes the program's other secondary windows.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Works wherever the focus is in the window, the text included.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpViewer::showFile(const QString &path)
{
    // The files end in .HLP, so say what they hold rather than let the suffix decide.
    m_browser->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
    // Must follow setSource, since loading brings back the colours written in the file.
    followPalette();
    // The topic already on show may be asked for again after scrolling, so the cursor and both
    // scroll bars are put back explicitly.
    m_browser->moveCursor(QTextCursor::Start);
    m_browser->verticalScrollBar()->setValue(0);
    m_browser->horizontalScrollBar()->setValue(0);
    updateTitle();
}

void HelpViewer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

void HelpViewer::followPalette()
{
    // The topics colour their headings dark green, which a dark background
    // swallows; there they are drawn in a lighter green.
    const QColor heading(0x00, 0x80, 0x00);
    const QColor onDark = heading.lighter(180);
    const bool dark = m_browser->palette().color(QPalette::Base).lightness() < 128;
    QTextDocument *document = m_browser->document();
    // The runs are gathered first and changed afterwards, because merging a format alters the
    // fragments that the loop above it would still be walking.
    QList<QPair<int, int>> headings;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QColor colour = format.foreground().color();
            // Both greens count as headings: an earlier pass may have switched them, and a change
            // back to a light palette must find them again. Text in another colour is left alone.
            if (format.hasProperty(QTextFormat::ForegroundBrush) &&
                (colour == heading || colour == onDark))
                headings.append({it.fragment().position(), it.fragment().length()});
        }
    }
    QTextCharFormat format;
    // Only the foreground is set, so the merge keeps the font and weight of each heading.
    format.setForeground(dark ? onDark : heading);
    for (const auto &[position, length] : headings) {
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
}

// Also runs on sourceChanged, so a link followed inside the text renames the window. A topic
// without a title leaves the bare prefix.
void HelpViewer::updateTitle()
{
    const QString topic = m_browser->documentTitle();
    setPlainWindowTitle(this, topic.isEmpty() ? HelpViewerTitle
                                              : HelpViewerTitle + QStringLiteral(" - ") + topic);
    // Screen readers name the text after its topic.
    m_browser->setAccessibleName(topic.isEmpty() ? HelpTextName
                                                 : HelpTextName + QStringLiteral(": ") + topic);
}

void openHelpViewer(const QString &path)
{
    QPointer<HelpViewer> &viewer = theViewer();
    if (viewer) {
        viewer->showFile(path);
        bringForward(viewer);
        return;
    }
    viewer = new HelpViewer;
    // Loaded before the window is first shown, so it appears with its text and caption in place.
    viewer->showFile(path);
    showFirstTimeCentred(viewer);
}

} // namespace pokori
