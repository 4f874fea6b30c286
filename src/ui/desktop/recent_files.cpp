#include "ui/desktop/recent_files.h"

#include "ui/common/accessibility.h"
#include "ui/common/plain_text.h"
#include "ui/common/settings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProxyStyle>
#include <QSet>
#include <QStyleOptionMenuItem>

namespace pokori {

namespace {

const QString MenuTitle = QStringLiteral("最近使ったファイル(&R)");
const QString ClearText = QStringLiteral("一覧を消去");
// %1: the full path.
const QString MissingToolTip = QStringLiteral("%1\nこのファイルは見つかりません。");
// What a screen reader says of an entry whose file is gone: %1 its caption as
// read, %2 the full path.
const QString MissingName = QStringLiteral("%1（見つかりません）");
const QString MissingDescription = QStringLiteral("%1 このファイルは見つかりません。");

// Menu texts take "&" as the mark of an access key; a file name's own "&"
// (every .m&m file has one) is doubled to stay a character.
QString menuEscaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

// Draws the entries of missing files in the colours of a disabled item while
// they stay enabled, so that choosing one can still explain itself.
class MissingFileStyle : public QProxyStyle {
public:
    QSet<QString> missingTexts;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuItem && item && missingTexts.contains(item->text)) {
            QStyleOptionMenuItem grey(*item);
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText,
                                                 QPalette::ButtonText, QPalette::HighlightedText})
                    grey.palette.setColor(group, role,
                                          item->palette.color(QPalette::Disabled, role));
            }
            QProxyStyle::drawControl(element, &grey, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

RecentFiles::RecentFiles(QMenu *fileMenu, QAction *before, QObject *parent)
    : QObject(parent), m_menu(new QMenu(MenuTitle, fileMenu)), m_style(new MissingFileStyle)
{
    m_style->setParent(this);
    m_menu->setObjectName(QStringLiteral("mnuRecentFiles"));
    m_menu->menuAction()->setObjectName(QStringLiteral("mnuRecentFiles"));
    m_menu->setStyle(m_style);
    m_menu->setToolTipsVisible(true);
    fileMenu->insertMenu(before, m_menu);
    // Files come and go while the program runs (another run saves one, the
    // user deletes one): the list is read afresh each time it can be seen.
    connect(fileMenu, &QMenu::aboutToShow, this, &RecentFiles::refresh);
    connect(m_menu, &QMenu::aboutToShow, this, &RecentFiles::refresh);
    refresh();
}

RecentFiles::~RecentFiles() = default;

QStringList RecentFiles::files() { return Settings::instance().recentFiles(); }

void RecentFiles::add(const QString &path)
{
    if (path.isEmpty())
        return;
    QStringList list = files();
    // Saving the file that heads the list again leaves the settings alone:
    // every Ctrl+S would otherwise rewrite them.
    if (!list.isEmpty() && list.first() == path)
        return;
    list.removeAll(path);
    list.prepend(path);
    Settings::instance().setRecentFiles(list);
}

void RecentFiles::clear() { Settings::instance().setRecentFiles({}); }

void RecentFiles::refresh()
{
    const QStringList list = files();
    m_menu->clear();
    m_style->missingTexts.clear();

    // The file name says most; the folder is added where two names are alike.
    QStringList names;
    for (const QString &path : list)
        names << QFileInfo(path).fileName();
    for (int i = 0; i < list.size(); ++i) {
        const QFileInfo file(list.at(i));
        QString label = names.at(i);
        if (names.count(label) > 1)
            label = QStringLiteral("%1 (%2)").arg(label, QDir::toNativeSeparators(file.path()));
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(menuEscaped(label));
        QAction *action = m_menu->addAction(text);
        const bool missing = !file.isFile();
        action->setToolTip(plainToolTip(missing ? MissingToolTip.arg(list.at(i)) : list.at(i)));
        action->setData(list.at(i));
        if (missing) {
            m_style->missingTexts.insert(text);
            setAccessibleMenuItemText(
                action, MissingName.arg(QStringLiteral("%1 %2").arg(i + 1).arg(label)),
                MissingDescription.arg(list.at(i)));
        }
        const QString path = list.at(i);
        connect(action, &QAction::triggered, this, [this, path] { Q_EMIT fileChosen(path); });
    }
    m_menu->addSeparator();
    QAction *clearAction = m_menu->addAction(ClearText);
    clearAction->setObjectName(QStringLiteral("mnuClearRecentFiles"));
    clearAction->setEnabled(!list.isEmpty());
    // The menu is rebuilt when next shown, not from inside its own action.
    connect(clearAction, &QAction::triggered, this, [this] {
        clear();
        m_menu->menuAction()->setEnabled(false);
    });
    m_menu->menuAction()->setEnabled(!list.isEmpty());
}

} // namespace pokori
