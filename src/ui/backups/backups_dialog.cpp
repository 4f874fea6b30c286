/*
 * Lists the backups of one ledger, or of all, and hands back the path of the one picked. The
 * constructor wires the controls and calls fill, which runs again whenever the check box changes
 * and rebuilds rows, heading, button and widths together. The path travels inside each row, so the
 * list's current item is the only record of the choice. runBackupsDialog wraps this in one modal
 * call.
 */
#include "ui/backups/backups_dialog.h"

#include "ui_backups_dialog.h"

#include "files/ledger_backups.h"
#include "ui/common/plain_text.h"
#include "ui/common/window_placement.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidgetItem>

#include <algorithm>

namespace pokori {

namespace {

const QString OpenText = QStringLiteral("開く(&O)");
const QString CancelText = QStringLiteral("キャンセル");
// %1: the file's name.
const QString HeadingOfFile = QStringLiteral("「%1」の以前の版です（新しい順）。");
const QString HeadingOfAll = QStringLiteral("すべてのファイルの以前の版です（新しい順）。");
const QString NoBackups = QStringLiteral("バックアップはまだありません。");
const QString TimeFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");
// %1: the count.
const QString EntriesText = QStringLiteral("%1 件");
const QString SizeText = QStringLiteral("%1 バイト");
const QString Unreadable = QStringLiteral("（読めません）");

enum Column { ColReplaced, ColFile, ColEntries, ColSize };

// The role under which a row keeps its file's path, on the ColReplaced column; fill and chosenPath
// must use the same pair.
constexpr int PathRole = Qt::UserRole;

} // namespace

BackupsDialog::BackupsDialog(const QString &folder, const QString &currentFile, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::BackupsDialog), m_folder(folder), m_currentFile(currentFile)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->Buttons->button(QDialogButtonBox::Ok)->setText(OpenText);
    m_ui->Buttons->button(QDialogButtonBox::Cancel)->setText(CancelText);
    QHeaderView *header = m_ui->BackupList->header();
    // With the stretch off the last column also follows its contents, so the header length read in
    // fitColumns is the width the texts really need.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setDefaultAlignment(Qt::AlignCenter);
    // Without a file of its own every backup is listed; the choice has nothing to narrow.
    m_ui->AllFiles->setChecked(currentFile.isEmpty());
    m_ui->AllFiles->setEnabled(!currentFile.isEmpty());

    // Connected after the box got its first state, so setting that state does not run fill; the
    // call further down fills the list once.
    connect(m_ui->AllFiles, &QCheckBox::toggled, this, &BackupsDialog::fill);
    connect(m_ui->BackupList, &QTreeWidget::currentItemChanged, this,
            &BackupsDialog::updateOpenButton);
    // Activating a row (a double click or Enter, as the platform has it) accepts the dialog
    // without the button, so the path is checked here too.
    connect(m_ui->BackupList, &QTreeWidget::itemActivated, this, [this] {
        if (!chosenPath().isEmpty())
            accept();
    });
    connect(m_ui->Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fill();
    m_ui->BackupList->setFocus();
}

// Defined here because deleting m_ui needs the complete Ui::BackupsDialog, which the header only
// declares.
BackupsDialog::~BackupsDialog() = default;

QString BackupsDialog::chosenPath() const
{
    const QTreeWidgetItem *item = m_ui->BackupList->currentItem();
    return item ? item->data(ColReplaced, PathRole).toString() : QString();
}

void BackupsDialog::fill()
{
    const bool all = m_ui->AllFiles->isChecked();
    const QList<BackupEntry> backups =
        all ? listAllBackups(m_folder) : listBackups(m_folder, m_currentFile);
    QTreeWidget *list = m_ui->BackupList;
    // This deletes the old rows and the choice with them; a row picked before the box was toggled
    // is not picked again.
    list->clear();
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    for (const BackupEntry &b : backups) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(ColReplaced, b.replacedAt.toString(TimeFormat));
        // A name is listed as its characters stand: a direction control in
        // it would show it reversed, as another file's name.
        item->setText(ColFile, withoutDirectionControls(b.ledgerName));
        // A negative count marks a backup whose entries could not be counted. 0 is a real count
        // and is shown as a number.
        item->setText(ColEntries,
                      b.entries < 0 ? Unreadable : EntriesText.arg(locale.toString(b.entries)));
        item->setText(ColSize, SizeText.arg(locale.toString(b.size)));
        item->setTextAlignment(ColEntries, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
        // The texts shown are formatted or altered for display, so the untouched path is kept
        // beside them for opening the file.
        item->setData(ColReplaced, PathRole, b.path);
        item->setToolTip(ColFile,
                         plainToolTip(withoutDirectionControls(QDir::toNativeSeparators(b.path))));
    }
    // Picking the first row gives the dialog a choice from the start, so Open can be used at once.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    if (backups.isEmpty())
        m_ui->Heading->setText(NoBackups);
    else if (all)
        m_ui->Heading->setText(HeadingOfAll);
    else
        // The label names the list, so an "&" in the name would be taken
        // for an access key.
        m_ui->Heading->setText(HeadingOfFile.arg(withoutDirectionControls(
            QFileInfo(m_currentFile).fileName().replace(u'&', QStringLiteral("&&")))));
    // An empty list on the first fill changes no current item and so sends no signal; without this
    // call Open would stay enabled.
    updateOpenButton();
    fitColumns();
}

void BackupsDialog::fitColumns()
{
    // Every column as wide as its widest text, and the list as wide as its
    // columns (within the screen): nothing is cut.
    QTreeWidget *list = m_ui->BackupList;
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
    // Room for the vertical scroll bar is always counted in, so that its appearing does not cover
    // the last column.
    int width = list->header()->length() + 2 * list->frameWidth() +
                list->verticalScrollBar()->sizeHint().width();
    const QScreen *screen = this->screen();
    // Nine tenths of the screen at most: on one 1,000 pixels wide the list asks for no more than
    // 900. Without a screen there is no limit.
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : width;
    list->setMinimumWidth(std::min(width, most));
    adjustSize();
}

void BackupsDialog::updateOpenButton()
{
    m_ui->Buttons->button(QDialogButtonBox::Ok)->setEnabled(!chosenPath().isEmpty());
}

std::optional<QString> runBackupsDialog(QWidget *parent, const QString &folder,
                                        const QString &currentFile)
{
    BackupsDialog dialog(folder, currentFile, parent);
    centreOnScreen(&dialog);
    // Accepting with nothing chosen counts as cancelling, so a caller that gets a value gets a
    // path that is not empty.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenPath().isEmpty())
        return std::nullopt;
    return dialog.chosenPath();
}

} // namespace pokori
