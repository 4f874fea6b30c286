/*
 * Runs the settings dialog: it fills the controls from the application's settings, adds the pages
 * that belong to a ledger when one is given, and keeps everything on OK. Apart from what the
 * ledger pages read for themselves, values go in through showSettings() and come out through
 * storeSettings(), which must cover the same controls. accept() does all its checks before it
 * stores anything, so a refusal leaves the dialog open and both settings and ledger untouched.
 */
#include "ui/preferences/preferences_dialog.h"

#include "ui_preferences_dialog.h"

#include "commands/messages.h"
#include "ledger/japanese_dates.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/common/settings.h"
#include "ui/preferences/budget_page.h"
#include "ui/preferences/category_page.h"
#include "ui/preferences/repeat_entries_page.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace pokori {

namespace {

// The counterpart of folderOf(): the settings hold forward slashes, the box shows the platform's
// own separators.
QString folderText(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder);
}

// What a folder box holds as the settings keep it: a full path, or empty.
QString folderOf(const QLineEdit *box)
{
    const QString text = box->text().trimmed();
    return text.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(text));
}

} // namespace

PreferencesDialog::PreferencesDialog(QWidget *parent, LedgerDocument *document)
    : QDialog(parent), m_ui(new Ui::PreferencesDialog)
{
    m_ui->setupUi(this);
    // Without a ledger these three pages are not made, and accept() tests each pointer before
    // using it.
    if (document) {
        addPage(m_budgetPage = new BudgetPage(*document, this));
        addPage(m_categoryPage = new CategoryPage(*document, this));
        addPage(m_repeatPage = new RepeatEntriesPage(*document, this));
    }
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // A list of pages beside them, as KDE's settings dialogs have: each page a
    // subject, and room for more.
    connect(m_ui->pageList, &QListWidget::currentRowChanged, m_ui->pages,
            &QStackedWidget::setCurrentIndex);
    m_ui->pageList->setCurrentRow(0);
    // Set before showSettings() fills in the value, which would otherwise be cut to whatever
    // maximum the form has.
    m_ui->recentFileCount->setMaximum(Settings::MaxRecentFileCount);

    // Each style shown with today's date, as the print options show them.
    const QString today = QDate::currentDate().toString(u"yyyy/MM/dd");
    m_ui->gregorian->setText(m_ui->gregorian->text() + QStringLiteral("　") + today);
    m_ui->japaneseEra->setText(m_ui->japaneseEra->text() + QStringLiteral("　") +
                               formatEntryDate(today, DateStyle::JapaneseEra));

    showSettings(Settings::instance());

    connect(m_ui->chooseImportFolder, &QPushButton::clicked, this,
            [this] { chooseFolder(m_ui->importFolder, property("importFolderTitle").toString()); });
    connect(m_ui->chooseExportFolder, &QPushButton::clicked, this,
            [this] { chooseFolder(m_ui->exportFolder, property("exportFolderTitle").toString()); });
    // Goes to this class's accept(), so OK closes the dialog only once the checks have passed.
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::showSettings(const Settings &settings)
{
    m_ui->openLastFile->setChecked(settings.openLastFileAtStart());
    m_ui->recentFileCount->setValue(settings.recentFileCount());
    (settings.dateStyle() == DateStyle::JapaneseEra ? m_ui->japaneseEra : m_ui->gregorian)
        ->setChecked(true);
    (settings.csvEncoding() == CsvEncoding::Cp932 ? m_ui->cp932 : m_ui->utf8)->setChecked(true);
    m_ui->importFolder->setText(folderText(settings.csvImportFolder()));
    m_ui->exportFolder->setText(folderText(settings.csvFolder()));
}

// Reads one button of each pair; the other choice is what remains when it is not checked.
void PreferencesDialog::storeSettings(Settings &settings) const
{
    settings.setOpenLastFileAtStart(m_ui->openLastFile->isChecked());
    settings.setRecentFileCount(m_ui->recentFileCount->value());
    settings.setDateStyle(m_ui->japaneseEra->isChecked() ? DateStyle::JapaneseEra
                                                         : DateStyle::Gregorian);
    settings.setCsvEncoding(m_ui->cp932->isChecked() ? CsvEncoding::Cp932
                                                     : CsvEncoding::Utf8WithBom);
    settings.setCsvImportFolder(folderOf(m_ui->importFolder));
    settings.setCsvFolder(folderOf(m_ui->exportFolder));
}

// Gives the first box whose folder does not exist or is not a directory, import before export, or
// null when both pass. An empty box passes.
QLineEdit *PreferencesDialog::missingFolder() const
{
    for (QLineEdit *box : {m_ui->importFolder, m_ui->exportFolder}) {
        const QString folder = folderOf(box);
        if (!folder.isEmpty() && !QFileInfo(folder).isDir())
            return box;
    }
    return nullptr;
}

// Adds to the list and the stack together, since a list row is used directly as a stack index. The
// label is the page's accessible name, so a page has to have one before it comes here.
void PreferencesDialog::addPage(QWidget *page)
{
    m_ui->pageList->addItem(page->accessibleName());
    m_ui->pages->addWidget(page);
}

// Checks the repeated entries, the folders and the budget in turn, bringing the page at fault to
// the front before its message. Storing begins after the last check; a failed write from then on
// is reported but no longer keeps the dialog open.
void PreferencesDialog::accept()
{
    if (m_repeatPage) {
        if (const std::optional<QString> why = m_repeatPage->refusal()) {
            m_ui->pageList->setCurrentRow(m_ui->pages->indexOf(m_repeatPage));
            showMessageBox(this, *why, msg::ErrorTitle, MessageIcon::Warning);
            return;
        }
    }
    if (QLineEdit *box = missingFolder()) {
        m_ui->pageList->setCurrentRow(m_ui->pages->indexOf(m_ui->csvPage));
        showMessageBox(this, property("missingFolderText").toString().arg(box->text().trimmed()),
                       msg::ErrorTitle, MessageIcon::Warning);
        box->setFocus();
        box->selectAll();
        return;
    }
    // Tested silently first, so that the page can be brought forward before checkInput() shows the
    // message and sets the focus on it.
    if (m_budgetPage && !m_budgetPage->inputReads()) {
        m_ui->pageList->setCurrentRow(m_ui->pages->indexOf(m_budgetPage));
        m_budgetPage->checkInput();
        return;
    }
    storeSettings(Settings::instance());
    if (m_repeatPage && !m_repeatPage->store(QDate::currentDate()))
        showMessageBox(this, msg::RepeatNotKept, msg::ErrorTitle, MessageIcon::Warning);
    // The result is not needed, as store() has already told the user of a failed write. The budget
    // rows carry the category names read when the dialog opened, so they are stored before the
    // category page applies its renames.
    if (m_budgetPage)
        m_budgetPage->store();
    if (m_categoryPage)
        m_categoryPage->apply();
    QDialog::accept();
}

// Changes the text of the box alone, and leaves it as it was when the dialog gives no answer; the
// settings get the folder when accept() stores them.
void PreferencesDialog::chooseFolder(QLineEdit *box, const QString &title)
{
    FileDialogRequest request;
    request.title = title;
    request.objectName = QStringLiteral("PreferencesFolderDialog");
    request.acceptMode = QFileDialog::AcceptOpen;
    request.fileMode = QFileDialog::Directory;
    request.startFolder = folderOf(box);
    if (const auto answer = runFileDialog(this, request))
        box->setText(folderText(answer->path));
}

// True after OK, false after cancelling. A null document gives the dialog without the ledger's
// pages.
bool runPreferencesDialog(QWidget *parent, LedgerDocument *document)
{
    PreferencesDialog dialog(parent, document);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace pokori
