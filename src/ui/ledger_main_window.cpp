/*
 * Connects the buttons, menu items and grid keys to handlers that pass this window to the ledger
 * and file commands, or open a help topic or the about box. The window gives those commands its
 * dialogs, message boxes, caption and remembered file name. One table object serves the window for
 * its whole life: the constructor binds the grid to it, and Reload empties it and runs Form_Load
 * again instead of building a new window.
 */
#include "ui/ledger_main_window.h"

#include "ui_ledger_window.h"

#include "files/mdl_edit.h"
#include "ledger/entry_commands.h"
#include "ledger/posting.h"
#include "ui/about_box.h"
#include "ui/entry_dialog.h"
#include "ui/help_topics.h"
#include "ui/icons.h"
#include "ui/message_box.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>

namespace pokori {

namespace {

const QString WindowName = QStringLiteral("ポコリ帳");
const QString DataFileFilter = QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ(*.m&m)");

// CommonDialog1's file dialogs: Qt's own, so they look the same everywhere.
std::optional<QString> runFileDialog(LedgerWindow &window, QWidget *parent,
                                     QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setNameFilter(DataFileFilter);
    dialog.setDefaultSuffix(QString());
    // The dialog starts on the remembered file, and so in its folder.
    if (!window.FileName().isEmpty())
        dialog.selectFile(window.FileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    // The name is remembered as soon as the user accepts, before the caller has read or written
    // the file. Cancelling returns above and leaves the former name in place.
    window.SetFileName(path);
    return path;
}

} // namespace

LedgerMainWindow::LedgerMainWindow(QWidget *parent)
    : QMainWindow(parent), m_ui(new Ui::LedgerMainWindow)
{
    m_ui->setupUi(this);
    setObjectName(WindowName);
    setWindowIcon(ProgramIcon());
    MakeFixedWindow(this);
    // The client area keeps its size below the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The grid is bound before Form_Load fills the table, so it follows the header row and column
    // widths as they are set. Reload keeps the same table and needs no second binding.
    m_ui->MSFlexGrid1->setLedgerTable(m_table);
    connectHandlers();
    Form_Load();
}

LedgerMainWindow::~LedgerMainWindow() = default;

// Runs once from the constructor and again at each Reload, which first brings the table back to a
// bare state.
void LedgerMainWindow::Form_Load()
{
    DataRowCount = SetUpLedgerTable(m_table);
    SetCaption(ProgramTitle());
}

// Called once only: a second call would connect each signal twice and run every command twice per
// click. The checked flag that clicked and triggered carry is dropped, as the handlers take no
// argument.
void LedgerMainWindow::connectHandlers()
{
    Ui::LedgerMainWindow &ui = *m_ui;
    connect(ui.EditButton, &QPushButton::clicked, this, &LedgerMainWindow::EditButton_Click);
    connect(ui.DeleteBtn, &QPushButton::clicked, this, &LedgerMainWindow::DeleteBtn_Click);
    connect(ui.Reform, &QPushButton::clicked, this, &LedgerMainWindow::Reform_Click);
    connect(ui.Command2, &QPushButton::clicked, this, &LedgerMainWindow::Command2_Click);
    connect(ui.MSFlexGrid1, &LedgerGridView::keyDown, this, &LedgerMainWindow::MSFlexGrid1_KeyDown);

    connect(ui.mnuNew, &QAction::triggered, this, &LedgerMainWindow::mnuNew_Click);
    connect(ui.mnuOpen, &QAction::triggered, this, &LedgerMainWindow::mnuOpen_Click);
    connect(ui.mnuClose, &QAction::triggered, this, &LedgerMainWindow::mnuClose_Click);
    connect(ui.mnuSave, &QAction::triggered, this, &LedgerMainWindow::mnuSave_Click);
    connect(ui.mnuUpdate, &QAction::triggered, this, &LedgerMainWindow::mnuUpdate_Click);
    connect(ui.mnuExit, &QAction::triggered, this, &LedgerMainWindow::mnuExit_Click);
    connect(ui.mnuAdd, &QAction::triggered, this, &LedgerMainWindow::mnuAdd_Click);
    connect(ui.mnuDelete, &QAction::triggered, this, &LedgerMainWindow::mnuDelete_Click);
    connect(ui.mnuEdit, &QAction::triggered, this, &LedgerMainWindow::mnuEdit_Click);
    connect(ui.mnuHowtoAdd, &QAction::triggered, this, &LedgerMainWindow::mnuHowtoAdd_Click);
    connect(ui.mnuHowtoDel, &QAction::triggered, this, &LedgerMainWindow::mnuHowtoDel_Click);
    connect(ui.mnuHowtoEdt, &QAction::triggered, this, &LedgerMainWindow::mnuHowtoEdt_Click);
    connect(ui.mnuVer, &QAction::triggered, this, &LedgerMainWindow::mnuVer_Click);
}

void LedgerMainWindow::ShowCentred()
{
    // Placed before it is shown, so the window does not appear elsewhere and then jump.
    CentreOnScreen(this);
    show();
    m_ui->EditButton->setFocus();
}

QString LedgerMainWindow::Caption() const { return windowTitle(); }

void LedgerMainWindow::SetCaption(const QString &caption) { setWindowTitle(caption); }

MessageAnswer LedgerMainWindow::ShowMessage(const QString &text, const QString &title,
                                            MessageIcon icon, MessageButtons buttons)
{
    return ShowMessageBox(this, text, title, icon, buttons);
}

std::optional<EntryValues>
LedgerMainWindow::RunEntryDialog(const std::optional<EntryDialogFill> &fill)
{
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function.
    return pokori::RunEntryDialog(this, fill);
}

std::optional<QString> LedgerMainWindow::ShowOpenDialog()
{
    return runFileDialog(*this, this, QFileDialog::AcceptOpen);
}

std::optional<QString> LedgerMainWindow::ShowSaveDialog()
{
    return runFileDialog(*this, this, QFileDialog::AcceptSave);
}

void LedgerMainWindow::Reload()
{
    // The same table object starts afresh, so a command that holds it stays valid.
    hide();
    // Row 0, the header, stays. With 5 rows this is RemoveRows(1, 4); with the header alone there
    // is nothing to remove and the call is skipped.
    if (m_table.Rows() > 1)
        m_table.RemoveRows(1, m_table.Rows() - 1);
    // Row 0 as cursor means no data cell is chosen, and the grid clears its selection to match.
    m_table.SetSelection(0, 0, 0, 0);
    // Widths go back to the default first, so none from the previous ledger remains where
    // Form_Load sets no width of its own.
    for (int c = 0; c < m_table.Cols(); ++c)
        m_table.SetColWidth(c, LedgerTable::DefaultColWidth);
    // With no name remembered, the next file dialog preselects nothing.
    m_fileName.clear();
    m_ui->MSFlexGrid1->scrollToTop();
    Form_Load();
    ShowCentred();
}

void LedgerMainWindow::EndProgram()
{
    // The about box is opened without this window as an argument, so it is closed by its own call
    // rather than left to the hiding below.
    CloseAboutBox();
    hide();
    // This only asks the event loop to end. The calling command still runs on to its return, so
    // the window must stay alive until then.
    QCoreApplication::quit();
}

// Going by the commands, EditButton adds an entry, while Reform and mnuEdit correct one. Each
// button shares its command with a menu item.
void LedgerMainWindow::EditButton_Click() { AddCommand(*this); }
void LedgerMainWindow::mnuAdd_Click() { AddCommand(*this); }
void LedgerMainWindow::DeleteBtn_Click() { DeleteCommand(*this); }
void LedgerMainWindow::mnuDelete_Click() { DeleteCommand(*this); }
void LedgerMainWindow::Reform_Click() { CorrectCommand(*this); }
void LedgerMainWindow::mnuEdit_Click() { CorrectCommand(*this); }

void LedgerMainWindow::MSFlexGrid1_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    // The modifiers play no part: Shift+Insert adds just as Insert does.
    Q_UNUSED(shift);
    // The grid emits keyDown before its own key handling, so the command has finished by the time
    // the view sees the key. Return and the keypad's Enter have separate codes and both correct
    // the entry.
    if (keyCode == Qt::Key_Insert)
        mnuAdd_Click();
    else if (keyCode == Qt::Key_Delete)
        mnuDelete_Click();
    else if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter)
        mnuEdit_Click();
}

void LedgerMainWindow::mnuNew_Click() { mdlEdit::NewCommand(*this); }
void LedgerMainWindow::mnuOpen_Click() { mdlEdit::OpenCommand(*this); }
void LedgerMainWindow::mnuClose_Click() { mdlEdit::CloseCommand(*this); }
void LedgerMainWindow::mnuSave_Click() { mdlEdit::SaveCommand(*this); }
// mnuUpdate saves under a chosen name; mnuSave above is the plain save.
void LedgerMainWindow::mnuUpdate_Click() { mdlEdit::SaveAsCommand(*this); }
void LedgerMainWindow::mnuExit_Click() { mdlEdit::ExitCommand(*this); }
void LedgerMainWindow::Command2_Click() { mdlEdit::ExitCommand(*this); }

void LedgerMainWindow::mnuHowtoAdd_Click() { ShowHelpTopic(this, AddHelpFile); }
void LedgerMainWindow::mnuHowtoDel_Click() { ShowHelpTopic(this, DeleteHelpFile); }
void LedgerMainWindow::mnuHowtoEdt_Click() { ShowHelpTopic(this, CorrectHelpFile); }
void LedgerMainWindow::mnuVer_Click() { ShowAboutBox(); }

} // namespace pokori
