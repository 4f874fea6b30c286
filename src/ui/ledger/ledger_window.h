#pragma once

#include "commands/description_history.h"
#include "commands/ledger_find.h"
#include "commands/ledger_window_port.h"
#include "ledger/ledger_table.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QScopedPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QTimer;

namespace Ui {
class LedgerWindow;
}

namespace pokori {

class DayWatch;
class FindBox;
class LedgerStatusLine;
class MonthlyTotalsWindow;
class RecentFiles;

// The ledger window ポコリ帳: the grid MSFlexGrid1 over its table, the menus and
// the four buttons. Each handler hands its command this window.
class LedgerWindow : public QMainWindow, public LedgerWindowPort {
    Q_OBJECT

public:
    // Form_Load: the table with its header row; the program title as caption.
    explicit LedgerWindow(QWidget *parent = nullptr);
    ~LedgerWindow() override;

    // Shows the window centred on the screen with the focus on "追加".
    void showCentred();
    // At start, with rows to read first: the window stays hidden until it
    // shows them (showCentred), or until it has something to ask or say, or
    // a read takes long, so that its first frame holds the rows.
    void showWhenNeeded() { m_shownWhenNeeded = true; }
    // Runs job just after the grid's first frame has been painted (soon after
    // the current event when it already has been).
    void afterFirstPaint(std::function<void()> job);

    // Keeps a recovery copy of unsaved entries in folder, written a moment
    // after each change (the program's own window; tests and benchmarks
    // choose).
    void enableRecovery(const QString &folder);

    // The caption as shown: the document's.
    QString caption() const;
    void setCaption(const QString &caption) override;
    QString FileName() const override { return m_fileName; }
    void SetFileName(const QString &path) override { m_fileName = path; }
    MessageAnswer showMessage(const QString &text, const QString &title, MessageIcon icon,
                              MessageButtons buttons = MessageButtons::Ok,
                              DefaultButton defaultButton = DefaultButton::Default) override;
    std::optional<EntryValues> runEntryDialog(const std::optional<EntryDialogFill> &fill,
                                              const EntryCheck &check = {}) override;
    std::optional<QString> showOpenDialog() override;
    std::optional<QString> showSaveDialog() override;
    std::optional<CsvExportChoice> showCsvExportDialog(const QString &suggestedPath) override;
    std::optional<QString> showCsvImportFileDialog() override;
    std::optional<CsvImportChoice> showCsvImportPreview(const QString &path,
                                                        const QByteArray &bytes,
                                                        const CsvImportSettings &guess) override;
    void fileOpenedOrSaved(const QString &path) override;
    void fileSaved(const QString &path) override;
    std::optional<QString> showOpenDialogIn(const QString &folder) override;
    std::optional<QString> showBackupDialog(const QString &folder,
                                            const QString &currentFile) override;
    std::optional<QList<int>> chooseRepeatedEntries(const QStringList &entries) override;
    std::optional<qint64> runWalletCountDialog(qint64 balance, const QDate &today) override;
    void scrollToCursor() override;
    void reload() override;
    void endProgram() override;
    void showReadProgress(qint64 bytesRead, qint64 totalBytes) override;
    void endReadProgress() override;

    void EditButton_Click();
    void mnuAdd_Click();
    void DeleteBtn_Click();
    void mnuDelete_Click();
    void Reform_Click();
    void mnuEdit_Click();
    void mnuUndo_Click();
    void mnuRedo_Click();
    void MSFlexGrid1_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void mnuNew_Click();
    void mnuOpen_Click();
    void mnuClose_Click();
    void mnuSave_Click();
    void mnuUpdate_Click();
    void mnuPrint_Click();
    void mnuPrintPreview_Click();
    void mnuExportPdf_Click();
    void mnuExit_Click();
    void Command2_Click();
    void mnuOpenBackup_Click();
    // The close box, Alt+F4 and the window menu's Close: true when the window
    // may close (nothing unsaved, saved, or the user chose not to save).
    bool Form_QueryUnload();
    void mnuHowtoAdd_Click();
    void mnuHowtoDel_Click();
    void mnuHowtoEdt_Click();
    void mnuHowtoMore_Click();
    void mnuVer_Click();
    void mnuMonthly_Click();
    void mnuWalletCount_Click();
    void mnuFind_Click();
    void mnuFindNext_Click();
    void mnuFindPrevious_Click();
    void mnuExportCsv_Click();
    void mnuImportCsv_Click();
    void mnuPreferences_Click();
    void mnuRecentFile_Click(const QString &path);
    void Form_DragDrop(const QString &path);

    // The window 月ごとの集計 while it is open, or nullptr.
    MonthlyTotalsWindow *monthlyTotalsWindow() const;
    // The line under the buttons: the cursor row's 内訳, this month's budget,
    // unsaved entries.
    LedgerStatusLine *statusLine() const;
    // The find box 検索 once it has been opened, or nullptr.
    FindBox *findBox() const;
    // What tells the window that the date changed, and today's date.
    DayWatch &dayWatch() { return *m_dayWatch; }
    // Selects data rows first .. last in the grid (cursor on the first, the
    // block to the last, all columns) and scrolls them into view.
    void selectRows(int first, int last);
    // Selects the data rows given (a 費目's entries, in table order) in the
    // grid: one block when they follow one another; otherwise the cursor's
    // block is the first of them, the others are shown selected beside it.
    void selectEntries(const QList<int> &rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // One .m&m file dragged from the file manager opens as Open opens it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void showMonthlyTotals();
    FindBox &ensureFindBox();
    void showFindBox();
    // The frames of the find box and the monthly totals, where they are open.
    QList<QRect> openWindowFrames() const;
    void findAgain(bool forward);
    void closeFindBoxQuietly();

    // Where showCentred put the window.
    QPoint m_shownAt;

    void Form_Load();
    void connectHandlers();
    void showUndoState();

    QScopedPointer<Ui::LedgerWindow> m_ui;
    RecentFiles *m_recentFiles = nullptr;
    // The document's table, which every view of the ledger follows.
    LedgerTable &m_table = table();
    // FileName of CommonDialog1.
    QString m_fileName;
    // The folder of the last file chosen in a file dialog. Unlike FileName it
    // outlives a reload, so the next dialog starts where the user last was.
    QString m_lastFolder;
    // The caption as the commands set it (the title bar shows it as written).
    QString m_caption;
    // While a file is read: shows itself once the read has taken half a second.
    std::unique_ptr<QProgressDialog> m_readProgress;
    // While a file is read the window keeps painting, and what arrives in the
    // meantime (a dropped file, a queued open) waits here until the read is
    // done: no command starts in the middle of another.
    bool m_reading = false;
    QList<std::function<void()>> m_afterRead;
    void runWhenIdle(std::function<void()> command);
    QPointer<MonthlyTotalsWindow> m_monthly;
    // Both follow the table: what a find compares, and what the entry
    // dialog offers as the user types a description.
    LedgerFinder m_finder{m_table};
    DescriptionHistory m_descriptions{m_table};
    QPointer<FindBox> m_findBox;
    // Rows arrived: once the grid has painted them, m_afterPaint gathers what
    // the balance pass and the offers need to know of them.
    bool m_workAfterPaint = false;
    QTimer *m_afterPaint = nullptr;
    LedgerStatusLine *m_statusLine = nullptr;
    // Repeated entries that fell due are offered once the ledger is opened or
    // the day changes, when no other command or dialog is running.
    DayWatch *m_dayWatch = nullptr;
    QTimer *m_repeatOffer = nullptr;
    void offerRepeatedEntriesWhenIdle();
    bool m_painted = false;
    QList<std::function<void()>> m_firstPaintJobs;
    bool m_shownWhenNeeded = false;
    qint64 m_hiddenReadStart = -1; // when a read at start began, ms since the epoch
    void showIfWaiting();
    void runFirstPaintJobs();
};

} // namespace pokori
