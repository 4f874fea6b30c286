#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class PreferencesDialog;
}

class QLineEdit;

namespace pokori {

class BudgetPage;
class CategoryPage;
class LedgerDocument;
class RepeatEntriesPage;
class Settings;

// The dialog 設定: what the user chooses for the whole program, a page per
// subject (全般, CSV). It shows what the settings hold and stores the choices
// only on OK; キャンセル leaves every setting as it was.
//
// A new setting: its control on a page of the .ui, one line in showSettings()
// and one in storeSettings().
//
// Given the open ledger's document, it also shows the pages of what is kept
// with that ledger (each page in files of its own, added in the constructor
// and asked in accept()).
class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    // With a document, the pages of what is kept with that ledger follow the
    // program's own (予算と目標, 費目, 定期の記入).
    explicit PreferencesDialog(QWidget *parent = nullptr, LedgerDocument *document = nullptr);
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
    // A page of its own files, listed under its accessible name.
    void addPage(QWidget *page);

    QScopedPointer<Ui::PreferencesDialog> m_ui;
    RepeatEntriesPage *m_repeatPage = nullptr;
    BudgetPage *m_budgetPage = nullptr;
    CategoryPage *m_categoryPage = nullptr;
};

// Shows 設定 modally over parent. True when the user chose OK.
bool runPreferencesDialog(QWidget *parent, LedgerDocument *document = nullptr);

} // namespace pokori
