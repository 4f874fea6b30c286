#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

namespace pokori {

class MissingFileStyle;

// The submenu 最近使ったファイル(&R): the ledger files last opened or saved,
// newest first, kept in the user's settings so that every run of the program
// (also two at once) shares one list. Each entry is numbered with its access
// key and shows the full path as its tooltip; a file that no longer exists is
// drawn grey and says so in its tooltip, but can still be chosen, so that the
// user is told why it does not open.
class RecentFiles : public QObject {
    Q_OBJECT

public:
    // Puts the submenu into fileMenu in front of `before` (at the end when null).
    RecentFiles(QMenu *fileMenu, QAction *before, QObject *parent = nullptr);
    ~RecentFiles() override;

    QMenu *menu() const { return m_menu; }

    // The list as stored, newest first.
    static QStringList files();
    // Puts path at the top of the list (once), keeping as many as the
    // settings say (eight unless the user chose another number).
    static void add(const QString &path);
    static void clear();

    // Rebuilds the submenu from the stored list and what exists on disk now.
    void refresh();

Q_SIGNALS:
    // An entry was chosen (its file may have gone since).
    void fileChosen(const QString &path);

private:
    QMenu *m_menu;
    MissingFileStyle *m_style;
};

} // namespace pokori
