#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class PreferencesDialog;
}

class QLineEdit;

namespace pokori {

class Settings;

// The dialog 設定: what the user chooses for the whole program, a page per
// subject (全般, CSV). It shows what the settings hold and stores the choices
// only on OK; キャンセル leaves every setting as it was.
//
// A new setting: its control on a page of the .ui, one line in showSettings()
// and one in storeSettings().
class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget *parent = nullptr);
    ~PreferencesDialog() override;

    // OK: refuses a folder that does not exist (with a message, the dialog
    // staying open), else stores every choice and closes.
    void accept() override;

private:
    void showSettings(const Settings &settings);
    void storeSettings(Settings &settings) const;
    // A folder box that names no folder, or null.
    QLineEdit *missingFolder() const;
    void chooseFolder(QLineEdit *box, const QString &title);

    QScopedPointer<Ui::PreferencesDialog> m_ui;
};

// Shows 設定 modally over parent. True when the user chose OK.
bool runPreferencesDialog(QWidget *parent);

} // namespace pokori
