#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QString>

#include <optional>

namespace Ui {
class BackupsDialog;
}

namespace pokori {

// The window バックアップから開く: the earlier versions of the current file
// (or, by a choice, of every file) kept in the backup folder, newest first,
// with the time each was replaced, its entries and its size.
class BackupsDialog : public QDialog {
    Q_OBJECT

public:
    // currentFile: the ledger whose versions are listed first; empty when the
    // window has no file, and then every backup is listed.
    BackupsDialog(const QString &folder, const QString &currentFile, QWidget *parent = nullptr);
    ~BackupsDialog() override;

    // The backup chosen in the list, or empty.
    QString chosenPath() const;

private:
    void fill();
    void fitColumns();
    void updateOpenButton();

    QScopedPointer<Ui::BackupsDialog> m_ui;
    QString m_folder;
    QString m_currentFile;
};

// Shows the dialog modally over parent; the backup chosen, or nothing when
// cancelled.
std::optional<QString> runBackupsDialog(QWidget *parent, const QString &folder,
                                        const QString &currentFile);

} // namespace pokori
