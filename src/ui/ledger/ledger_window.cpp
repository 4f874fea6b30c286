#include "ui/ledger/ledger_window.h"

#include "ui_ledger_window.h"

#include "commands/category_list.h"
#include "commands/csv_export.h"
#include "commands/csv_import.h"
#include "commands/day_watch.h"
#include "commands/entry_commands.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "commands/recovery_commands.h"
#include "commands/repeated_entries.h"
#include "commands/wallet_count_command.h"
#include "files/recovery_copies.h"
#include "ledger/amount_format.h"
#include "ledger/balances.h"
#include "ledger/posting.h"
#include "ui/backups/backups_dialog.h"
#include "ui/common/accessibility.h"
#include "ui/common/file_dialog.h"
#include "ui/common/icons.h"
#include "ui/common/message_box.h"
#include "ui/common/plain_text.h"
#include "ui/common/stand_in_fonts.h"
#include "ui/common/window_placement.h"
#include "ui/csv/csv_export_dialog.h"
#include "ui/csv/csv_import_dialog.h"
#include "ui/desktop/recent_files.h"
#include "ui/entry/entry_dialog.h"
#include "ui/find/find_box.h"
#include "ui/help/about_box.h"
#include "ui/help/help_topics.h"
#include "ui/ledger/ledger_status_line.h"
#include "ui/months/monthly_totals_window.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/printing/passbook_printing.h"
#include "ui/repeat/repeat_choice_dialog.h"
#include "ui/wallet/wallet_count_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace pokori {

namespace {

const QString WindowName = QStringLiteral("ポコリ帳");
const QString DataFileFilter = QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ(*.m&m)");
// The undo items as they name the change they would undo or redo.
const QString UndoItem = QStringLiteral("元に戻す(&U)");
const QString RedoItem = QStringLiteral("やり直し(&R)");
const QString NamedItem = QStringLiteral("%1: %2");

// CommonDialog1's file dialogs, as runFileDialog shows them.
std::optional<QString> runLedgerFileDialog(LedgerWindowPort &window, QWidget *parent,
                                           QFileDialog::AcceptMode mode, QString &lastFolder,
                                           const QString &folder = {})
{
    FileDialogRequest request;
    request.acceptMode = mode;
    request.fileMode =
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
    request.nameFilters = {DataFileFilter};
    // Qt's dialog would take a loop of symbolic links for a missing file.
    if (mode == QFileDialog::AcceptOpen)
        request.refusal = [](const QString &path) { return mdlEdit::linkLoopRefusal(path); };
    // A dialog given its folder (the backups) starts there and leaves the
    // last-used folder as it was, so that a later save does not start there.
    if (!folder.isEmpty()) {
        request.startFolder = folder;
    } else {
        request.startFile = window.FileName();
        request.startFolder = lastFolder;
    }
    const auto answer = runFileDialog(parent, request);
    if (!answer)
        return std::nullopt;
    window.SetFileName(answer->path);
    if (folder.isEmpty())
        lastFolder = QFileInfo(answer->path).absolutePath();
    return answer->path;
}

// The one ledger file a drag carries, or an empty text when it carries
// anything else (several files, a folder, a file of another kind).
QString draggedLedgerFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return QString();
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile() || file.suffix().compare(QLatin1String("m&m"), Qt::CaseInsensitive) != 0)
        return QString();
    return file.absoluteFilePath();
}

} // namespace

LedgerWindow::LedgerWindow(QWidget *parent) : QMainWindow(parent), m_ui(new Ui::LedgerWindow)
{
    m_ui->setupUi(this);
    setObjectName(WindowName);
    setWindowIcon(programIcon());
    makeFixedWindow(this);
    // The client area keeps its size below the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    m_ui->MSFlexGrid1->setCategoryList(&CategoryList::of(document()));
    m_ui->MSFlexGrid1->setLedgerTable(m_table);
    // Under the buttons, the window taller by its height: nothing of the
    // window above it moves.
    m_statusLine = new LedgerStatusLine(document(), this);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setAccessibleName(m_statusLine->accessibleName());
    statusBar()->addPermanentWidget(m_statusLine, 1);
    // Said once the change that reached it is done, over no other box.
    connect(
        m_statusLine, &LedgerStatusLine::goalReached, this,
        [this](const QString &name, qint64 amount) {
            runWhenIdle([this, name, amount] {
                showMessage(msg::GoalReachedMessage.arg(name, groupedAmount(amount)),
                            msg::GoalReachedTitle, MessageIcon::Information);
            });
        },
        Qt::QueuedConnection);
    // Set by the end-to-end tests, which cannot read the screen's texts: what
    // is left of the budget, as the line shows it, after each refresh.
    if (const QString dump = qEnvironmentVariable("POKORI_TEST_STATUS_DUMP"); !dump.isEmpty())
        connect(m_statusLine, &LedgerStatusLine::refreshed, this, [this, dump] {
            QSaveFile file(dump);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(m_statusLine->budgetText().toUtf8());
                file.commit();
            }
        });
    // What the balance pass and the entry dialog's offers need to know of
    // rows just read is gathered once the grid has painted them, while the
    // user looks, neither inside the Open nor in the first edit after it.
    m_afterPaint = new QTimer(this);
    m_afterPaint->setSingleShot(true);
    m_afterPaint->setInterval(0);
    connect(m_afterPaint, &QTimer::timeout, this, [this] {
        learnBalances(m_table);
        m_descriptions.prepare();
        CategoryList::of(document()).prepare();
    });
    connect(&m_table, &LedgerTable::rowsInserted, this, [this] { m_workAfterPaint = true; });
    connect(&m_table, &LedgerTable::rowsRemoved, this, [this] { m_workAfterPaint = true; });
    m_ui->MSFlexGrid1->viewport()->installEventFilter(this);
    m_recentFiles = new RecentFiles(m_ui->mnuFile, m_ui->mnuOpenBackup, this);
    m_dayWatch = new DayWatch(this);
    m_repeatOffer = new QTimer(this);
    m_repeatOffer->setSingleShot(true);
    m_repeatOffer->setInterval(0);
    connect(m_repeatOffer, &QTimer::timeout, this, &LedgerWindow::offerRepeatedEntriesWhenIdle);
    setAcceptDrops(true);
    connectHandlers();
    Form_Load();
}

LedgerWindow::~LedgerWindow()
{
    // The history outlives this class's part of the window (it belongs to the
    // port) and announces its clearing: nobody here is left to show it.
    undoStack().disconnect(this);
    document().disconnect(this);
    // Hidden while the table still exists: closing a shown window lets the
    // grid ask its model, and so the table, for its header one last time.
    // The monthly totals and the find box, which follow the table, go first.
    delete m_monthly.data();
    if (m_findBox)
        m_findBox->disconnect(this);
    delete m_findBox.data();
    // The status line follows the document, which goes before the window's widgets.
    delete std::exchange(m_statusLine, nullptr);
    hide();
}

bool LedgerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_ui->MSFlexGrid1->viewport()) {
        if (m_workAfterPaint) {
            m_workAfterPaint = false;
            m_afterPaint->start();
        }
        if (!m_painted)
            runFirstPaintJobs();
    }
    return QMainWindow::eventFilter(watched, event);
}

void LedgerWindow::changeEvent(QEvent *event)
{
    // The form names the layout font as the window's, before any of the
    // widgets that inherit it are made and measured: they get its stand-in.
    if (event->type() == QEvent::FontChange)
        useStandInFont(this);
    QMainWindow::changeEvent(event);
}

void LedgerWindow::runFirstPaintJobs()
{
    m_painted = true;
    for (const auto &job : std::exchange(m_firstPaintJobs, {}))
        QTimer::singleShot(0, this, job);
}

void LedgerWindow::afterFirstPaint(std::function<void()> job)
{
    if (m_painted) {
        QTimer::singleShot(0, this, std::move(job));
        return;
    }
    m_firstPaintJobs.append(std::move(job));
    // A window that is not painted soon (minimised at start, say) still
    // gets them.
    QTimer::singleShot(1000, this, [this] {
        if (!m_painted)
            runFirstPaintJobs();
    });
}

void LedgerWindow::showIfWaiting()
{
    if (m_shownWhenNeeded && !isVisible())
        showCentred();
}

void LedgerWindow::Form_Load()
{
    document().reset();
    setCaption(document().caption());
}

void LedgerWindow::connectHandlers()
{
    Ui::LedgerWindow &ui = *m_ui;
    connect(ui.EditButton, &QPushButton::clicked, this, &LedgerWindow::EditButton_Click);
    connect(ui.DeleteBtn, &QPushButton::clicked, this, &LedgerWindow::DeleteBtn_Click);
    connect(ui.Reform, &QPushButton::clicked, this, &LedgerWindow::Reform_Click);
    connect(ui.Command2, &QPushButton::clicked, this, &LedgerWindow::Command2_Click);
    connect(ui.MSFlexGrid1, &LedgerGridView::keyDown, this, &LedgerWindow::MSFlexGrid1_KeyDown);

    connect(ui.mnuNew, &QAction::triggered, this, &LedgerWindow::mnuNew_Click);
    connect(ui.mnuOpen, &QAction::triggered, this, &LedgerWindow::mnuOpen_Click);
    connect(ui.mnuClose, &QAction::triggered, this, &LedgerWindow::mnuClose_Click);
    connect(ui.mnuSave, &QAction::triggered, this, &LedgerWindow::mnuSave_Click);
    connect(ui.mnuUpdate, &QAction::triggered, this, &LedgerWindow::mnuUpdate_Click);
    connect(ui.mnuPrint, &QAction::triggered, this, &LedgerWindow::mnuPrint_Click);
    connect(ui.mnuPrintPreview, &QAction::triggered, this, &LedgerWindow::mnuPrintPreview_Click);
    connect(ui.mnuExportPdf, &QAction::triggered, this, &LedgerWindow::mnuExportPdf_Click);
    connect(ui.mnuExit, &QAction::triggered, this, &LedgerWindow::mnuExit_Click);
    connect(ui.mnuAdd, &QAction::triggered, this, &LedgerWindow::mnuAdd_Click);
    connect(ui.mnuDelete, &QAction::triggered, this, &LedgerWindow::mnuDelete_Click);
    connect(ui.mnuEdit, &QAction::triggered, this, &LedgerWindow::mnuEdit_Click);
    connect(ui.mnuUndo, &QAction::triggered, this, &LedgerWindow::mnuUndo_Click);
    connect(ui.mnuRedo, &QAction::triggered, this, &LedgerWindow::mnuRedo_Click);
    connect(ui.mnuOpenBackup, &QAction::triggered, this, &LedgerWindow::mnuOpenBackup_Click);
    connect(ui.mnuHowtoAdd, &QAction::triggered, this, &LedgerWindow::mnuHowtoAdd_Click);
    connect(ui.mnuHowtoDel, &QAction::triggered, this, &LedgerWindow::mnuHowtoDel_Click);
    connect(ui.mnuHowtoEdt, &QAction::triggered, this, &LedgerWindow::mnuHowtoEdt_Click);
    connect(ui.mnuHowtoMore, &QAction::triggered, this, &LedgerWindow::mnuHowtoMore_Click);
    connect(ui.mnuVer, &QAction::triggered, this, &LedgerWindow::mnuVer_Click);
    connect(ui.mnuMonthly, &QAction::triggered, this, &LedgerWindow::mnuMonthly_Click);
    connect(ui.mnuFind, &QAction::triggered, this, &LedgerWindow::mnuFind_Click);
    connect(ui.mnuFindNext, &QAction::triggered, this, &LedgerWindow::mnuFindNext_Click);
    connect(ui.mnuFindPrevious, &QAction::triggered, this, &LedgerWindow::mnuFindPrevious_Click);
    connect(ui.mnuExportCsv, &QAction::triggered, this, &LedgerWindow::mnuExportCsv_Click);
    connect(ui.mnuImportCsv, &QAction::triggered, this, &LedgerWindow::mnuImportCsv_Click);
    connect(ui.mnuPreferences, &QAction::triggered, this, &LedgerWindow::mnuPreferences_Click);
    connect(ui.mnuWalletCount, &QAction::triggered, this, &LedgerWindow::mnuWalletCount_Click);
    connect(m_recentFiles, &RecentFiles::fileChosen, this, &LedgerWindow::mnuRecentFile_Click);
    // A ledger's own data loaded (it was opened), or a new day.
    connect(&document(), &LedgerDocument::ledgerDataChanged, this, [this](const QString &key) {
        if (key.isEmpty())
            m_repeatOffer->start(0);
    });
    connect(m_dayWatch, &DayWatch::dayChanged, this, [this] { m_repeatOffer->start(0); });

    // Redo also answers Ctrl+Shift+Z, as in most programs.
    ui.mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    QUndoStack &history = undoStack();
    connect(&history, &QUndoStack::indexChanged, this, &LedgerWindow::showUndoState);
    connect(&history, &QUndoStack::cleanChanged, this, &LedgerWindow::showUndoState);
    showUndoState();
    connect(&document(), &LedgerDocument::recoveryCopyWritten, this,
            [this](const FileWriteResult &result) { mdlEdit::recoveryCopyWritten(*this, result); });
}

void LedgerWindow::showUndoState()
{
    QUndoStack &history = undoStack();
    const auto show = [](QAction *item, const QString &text, bool can, const QString &change) {
        item->setEnabled(can);
        item->setText(can ? NamedItem.arg(text, change) : text);
    };
    show(m_ui->mnuUndo, UndoItem, history.canUndo(), history.undoText());
    show(m_ui->mnuRedo, RedoItem, history.canRedo(), history.redoText());
}

void LedgerWindow::enableRecovery(const QString &folder) { document().enableRecovery(folder); }

void LedgerWindow::showCentred()
{
    m_shownWhenNeeded = false;
    centreOnScreen(this);
    show();
    m_shownAt = pos();
    m_ui->EditButton->setFocus();
}

QString LedgerWindow::caption() const { return m_caption; }

void LedgerWindow::setCaption(const QString &caption)
{
    // The caption is often a path: shown as written, kept as given.
    m_caption = caption;
    setPlainWindowTitle(this, caption);
}

void LedgerWindow::showReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    constexpr int Steps = 1000;
    // A long read at start shows the window rather than keeping it hidden.
    if (m_shownWhenNeeded && !isVisible()) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (m_hiddenReadStart < 0)
            m_hiddenReadStart = now;
        else if (now - m_hiddenReadStart > 300)
            showIfWaiting();
    }
    if (!m_readProgress) {
        m_readProgress = std::make_unique<QProgressDialog>(this);
        m_readProgress->setObjectName(QStringLiteral("ReadProgress"));
        m_readProgress->setWindowTitle(WindowName);
        m_readProgress->setLabelText(msg::ReadingFile);
        m_readProgress->setCancelButton(nullptr);
        m_readProgress->setAutoClose(false);
        m_readProgress->setAutoReset(false);
        m_readProgress->setMinimumDuration(500);
        m_readProgress->setRange(0, totalBytes > 0 ? Steps : 0);
        m_readProgress->setValue(0);
    }
    if (totalBytes > 0)
        m_readProgress->setValue(
            static_cast<int>(std::min<qint64>(bytesRead, totalBytes) * Steps / totalBytes));
    // The windows keep painting, but no key or click is taken before the read
    // is done, and nothing else that would start a command (runWhenIdle): no
    // command may start in the middle of this one.
    m_reading = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LedgerWindow::endReadProgress()
{
    m_readProgress.reset();
    m_reading = false;
    // After the command that read the file has ended.
    if (!m_afterRead.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QList<std::function<void()>> waiting = std::exchange(m_afterRead, {});
                for (const auto &command : waiting)
                    runWhenIdle(command);
            },
            Qt::QueuedConnection);
}

void LedgerWindow::runWhenIdle(std::function<void()> command)
{
    if (m_reading)
        m_afterRead.append(std::move(command));
    else
        command();
}

MessageAnswer LedgerWindow::showMessage(const QString &text, const QString &title, MessageIcon icon,
                                        MessageButtons buttons, DefaultButton defaultButton)
{
    showIfWaiting();
    return showMessageBox(this, text, title, icon, buttons, defaultButton);
}

std::optional<EntryValues> LedgerWindow::runEntryDialog(const std::optional<EntryDialogFill> &fill,
                                                        const EntryCheck &check)
{
    return pokori::runEntryDialog(this, fill, check, &m_descriptions,
                                  &CategoryList::of(document()));
}

std::optional<QString> LedgerWindow::showOpenDialog()
{
    return runLedgerFileDialog(*this, this, QFileDialog::AcceptOpen, m_lastFolder);
}

std::optional<QString> LedgerWindow::showSaveDialog()
{
    return runLedgerFileDialog(*this, this, QFileDialog::AcceptSave, m_lastFolder);
}

std::optional<CsvExportChoice> LedgerWindow::showCsvExportDialog(const QString &suggestedPath)
{
    return runCsvExportDialog(this, suggestedPath);
}

std::optional<QString> LedgerWindow::showCsvImportFileDialog()
{
    return runCsvImportFileDialog(this);
}

std::optional<CsvImportChoice> LedgerWindow::showCsvImportPreview(const QString &path,
                                                                  const QByteArray &bytes,
                                                                  const CsvImportSettings &guess)
{
    return runCsvImportDialog(this, path, bytes, guess, &table());
}

void LedgerWindow::fileOpenedOrSaved(const QString &path)
{
    RecentFiles::add(path);
    // Another program with this ledger open has its window centred as this
    // one is, unless it was moved: this one, still where it was shown (the
    // window manager's frame may have shifted it a little), stands aside so
    // that both show.
    if (placementLeftToCompositor() || !isVisible() || !screen())
        return;
    const int step = std::max(32, windowFrameMargins(this).top() + 16);
    if ((pos() - m_shownAt).manhattanLength() < step && document().openElsewhere(path))
        move(movedAside(frameGeometry(), screen()->availableGeometry(), step).topLeft());
}

void LedgerWindow::fileSaved(const QString &path)
{
    // Seen in the caption; heard only when told.
    announce(this, msg::SavedAnnouncement.arg(QFileInfo(path).fileName()));
}

void LedgerWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!draggedLedgerFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void LedgerWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!draggedLedgerFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void LedgerWindow::dropEvent(QDropEvent *event)
{
    const QString path = draggedLedgerFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the file manager is not held up
    // by a question or a message of the open.
    QMetaObject::invokeMethod(
        this, [this, path] { Form_DragDrop(path); }, Qt::QueuedConnection);
}

std::optional<QString> LedgerWindow::showOpenDialogIn(const QString &folder)
{
    return runLedgerFileDialog(*this, this, QFileDialog::AcceptOpen, m_lastFolder, folder);
}

std::optional<QString> LedgerWindow::showBackupDialog(const QString &folder,
                                                      const QString &currentFile)
{
    return runBackupsDialog(this, folder, currentFile);
}

void LedgerWindow::scrollToCursor() { m_ui->MSFlexGrid1->scrollToCursor(); }

void LedgerWindow::reload()
{
    // The same table object starts afresh, so a command that holds it stays valid.
    hide();
    m_fileName.clear();
    m_ui->MSFlexGrid1->scrollToTop();
    Form_Load();
    showCentred();
}

void LedgerWindow::endProgram()
{
    closeAboutBox();
    if (m_monthly)
        m_monthly->close();
    closeFindBoxQuietly();
    hide();
    QCoreApplication::quit();
}

void LedgerWindow::EditButton_Click() { addCommand(*this); }
void LedgerWindow::mnuAdd_Click() { addCommand(*this); }
void LedgerWindow::DeleteBtn_Click() { deleteCommand(*this); }
void LedgerWindow::mnuDelete_Click() { deleteCommand(*this); }
void LedgerWindow::Reform_Click() { correctCommand(*this); }
void LedgerWindow::mnuEdit_Click() { correctCommand(*this); }
void LedgerWindow::mnuUndo_Click() { undoCommand(*this); }
void LedgerWindow::mnuRedo_Click() { redoCommand(*this); }

void LedgerWindow::MSFlexGrid1_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    // The modifiers play no part: Shift+Insert adds just as Insert does.
    Q_UNUSED(shift);
    if (keyCode == Qt::Key_Insert)
        mnuAdd_Click();
    else if (keyCode == Qt::Key_Delete)
        mnuDelete_Click();
    else if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter)
        mnuEdit_Click();
}

void LedgerWindow::mnuNew_Click() { mdlEdit::newCommand(*this); }
void LedgerWindow::mnuOpen_Click() { mdlEdit::openCommand(*this); }
void LedgerWindow::mnuClose_Click() { mdlEdit::closeCommand(*this); }
void LedgerWindow::mnuSave_Click() { mdlEdit::saveCommand(*this); }
void LedgerWindow::mnuUpdate_Click() { mdlEdit::saveAsCommand(*this); }
void LedgerWindow::mnuPrint_Click() { printPassbook(this, document()); }
void LedgerWindow::mnuPrintPreview_Click() { previewPassbook(this, document()); }
void LedgerWindow::mnuExportPdf_Click() { exportPassbookPdf(this, document()); }
void LedgerWindow::mnuExit_Click() { mdlEdit::exitCommand(*this); }
void LedgerWindow::Command2_Click() { mdlEdit::exitCommand(*this); }
void LedgerWindow::mnuOpenBackup_Click() { mdlEdit::openBackupCommand(*this); }

bool LedgerWindow::Form_QueryUnload() { return mdlEdit::queryUnloadCommand(*this); }

void LedgerWindow::mnuHowtoAdd_Click() { showHelpTopic(this, AddHelpFile); }
void LedgerWindow::mnuHowtoDel_Click() { showHelpTopic(this, DeleteHelpFile); }
void LedgerWindow::mnuHowtoEdt_Click() { showHelpTopic(this, CorrectHelpFile); }
void LedgerWindow::mnuHowtoMore_Click() { showHelpTopic(this, MoreHelpFile); }
void LedgerWindow::mnuVer_Click() { showAboutBox(); }
void LedgerWindow::mnuMonthly_Click() { showMonthlyTotals(); }
void LedgerWindow::mnuWalletCount_Click() { walletCountCommand(*this, m_dayWatch->today()); }

void LedgerWindow::offerRepeatedEntriesWhenIdle()
{
    // Not in the middle of another command's question or dialog (the open
    // that loaded the ledger may still be telling the user something): a
    // little later, once it is answered.
    if (m_reading || QApplication::activeModalWidget()) {
        m_repeatOffer->start(200);
        return;
    }
    offerRepeatedEntries(*this, m_dayWatch->today());
}

std::optional<QList<int>> LedgerWindow::chooseRepeatedEntries(const QStringList &entries)
{
    return runRepeatChoiceDialog(this, entries);
}

std::optional<qint64> LedgerWindow::runWalletCountDialog(qint64 balance, const QDate &today)
{
    return pokori::runWalletCountDialog(this, balance, today);
}
void LedgerWindow::mnuFind_Click() { showFindBox(); }
void LedgerWindow::mnuFindNext_Click() { findAgain(true); }
void LedgerWindow::mnuFindPrevious_Click() { findAgain(false); }

FindBox &LedgerWindow::ensureFindBox()
{
    if (!m_findBox) {
        m_findBox = new FindBox(m_table, m_finder, this);
        // The keys of データ編集 work while the box has the focus too, so a
        // found row can be deleted (F2) or corrected (F3) at once.
        m_findBox->addActions(m_ui->mnuData->actions());
        connect(m_findBox, &FindBox::rowFound, this, [this](int row) { selectRows(row, row); });
        connect(m_findBox, &FindBox::closed, this, [this] {
            bringForward(this);
            m_ui->MSFlexGrid1->setFocus();
        });
    }
    return *m_findBox;
}

void LedgerWindow::showFindBox() { ensureFindBox().showBox(this, openWindowFrames()); }

QList<QRect> LedgerWindow::openWindowFrames() const
{
    // The windows that open beside the ledger keep clear of each other.
    QList<QRect> frames;
    for (const QWidget *other : {static_cast<const QWidget *>(m_findBox.data()),
                                 static_cast<const QWidget *>(m_monthly.data())})
        if (other && other->isVisible())
            frames.append(other->frameGeometry());
    return frames;
}

void LedgerWindow::findAgain(bool forward)
{
    // Without a text to look for, or when it finds nothing, the box shows
    // itself to say so.
    FindBox &box = ensureFindBox();
    const bool found =
        !box.query().text.isEmpty() && (forward ? box.findNext() : box.findPrevious());
    if (!found && !box.isVisible())
        box.showBox(this, openWindowFrames());
}

FindBox *LedgerWindow::findBox() const { return m_findBox.data(); }

void LedgerWindow::showMonthlyTotals()
{
    if (!m_monthly) {
        m_monthly = new MonthlyTotalsWindow(m_table, this);
        connect(m_monthly, &MonthlyTotalsWindow::monthChosen, this, &LedgerWindow::selectRows);
        connect(m_monthly, &MonthlyTotalsWindow::entriesChosen, this, &LedgerWindow::selectEntries);
        m_monthly->setCategoryList(&CategoryList::of(document()));
        m_monthly->showLedgerData(document());
        connect(m_monthly, &MonthlyTotalsWindow::ledgerWanted, this, [this] {
            bringForward(this);
            m_ui->MSFlexGrid1->setFocus();
        });
    }
    m_monthly->showWindow(openWindowFrames());
}

MonthlyTotalsWindow *LedgerWindow::monthlyTotalsWindow() const { return m_monthly.data(); }

LedgerStatusLine *LedgerWindow::statusLine() const { return m_statusLine; }

void LedgerWindow::selectRows(int first, int last)
{
    if (first < 1 || last < first || last > m_table.Rows() - 1)
        return;
    m_table.setSelection(first, 0, last, m_table.Cols() - 1);
    LedgerGridView *grid = m_ui->MSFlexGrid1;
    // As much of the block as fits, its first row always.
    grid->scrollTo(grid->model()->index(last - 1, 0));
    grid->scrollTo(grid->model()->index(first - 1, 0));
}

void LedgerWindow::selectEntries(const QList<int> &rows)
{
    if (rows.isEmpty() || rows.constFirst() < 1 || rows.constLast() > m_table.Rows() - 1)
        return;
    if (rows.constLast() - rows.constFirst() + 1 == rows.size()) {
        selectRows(rows.constFirst(), rows.constLast());
        return;
    }
    // The commands act on the cursor's block, so it stays one row: Delete
    // never takes the rows between the entries.
    selectRows(rows.constFirst(), rows.constFirst());
    m_ui->MSFlexGrid1->showAlsoSelected(rows);
}

void LedgerWindow::closeEvent(QCloseEvent *event)
{
    // The close box during a read is not taken, as under any modal dialog:
    // the window would be gone before the command reading into it had ended.
    if (m_reading) {
        event->ignore();
        return;
    }
    event->setAccepted(Form_QueryUnload());
    // The monthly totals and the find box belong to this window and go with it.
    if (event->isAccepted() && m_monthly)
        m_monthly->close();
    if (event->isAccepted())
        closeFindBoxQuietly();
}

void LedgerWindow::closeFindBoxQuietly()
{
    // Closed with the ledger, the box must not bring the ledger back.
    if (!m_findBox)
        return;
    const QSignalBlocker quiet(m_findBox.data());
    m_findBox->close();
}
void LedgerWindow::mnuExportCsv_Click() { csvExportCommand(*this); }

void LedgerWindow::mnuImportCsv_Click() { csvImportCommand(*this); }

void LedgerWindow::mnuPreferences_Click() { runPreferencesDialog(this, &document()); }

void LedgerWindow::mnuRecentFile_Click(const QString &path)
{
    runWhenIdle([this, path] { mdlEdit::openFileCommand(*this, path); });
}
void LedgerWindow::Form_DragDrop(const QString &path)
{
    runWhenIdle([this, path] { mdlEdit::openFileCommand(*this, path); });
}

} // namespace pokori
