#include "ui/months/monthly_totals_window.h"

#include "ui_monthly_totals_window.h"

#include "ledger/ledger_table.h"
#include "ui/common/icons.h"
#include "ui/common/settings.h"
#include "ui/common/window_placement.h"
#include "ui/months/monthly_chart.h"
#include "ui/months/monthly_totals_model.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>

namespace pokori {

namespace {

// Narrower than this, the table's five columns no longer show their figures:
// the window then rather covers part of the ledger.
constexpr int MinimumBesideWidth = 400;

// Set by the end-to-end tests: the window writes what its table shows to this
// file whenever it changes, since they cannot read the screen's texts.
const char *const TestDumpVariable = "POKORI_TEST_MONTHLY_DUMP";

} // namespace

MonthlyTotalsWindow::MonthlyTotalsWindow(LedgerTable &table, QWidget *owner)
    : QWidget(owner, Qt::Window), m_ui(new Ui::MonthlyTotalsWindow),
      m_model(new MonthlyTotalsModel(table, this)),
      m_testDumpPath(qEnvironmentVariable(TestDumpVariable))
{
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of the ledger: it never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);

    QTableView *view = m_ui->monthTable;
    view->setModel(m_model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setHighlightSections(false);
    view->setAlternatingRowColors(true);
    m_ui->monthChart->setModel(m_model);
    m_ui->notice->setVisible(!m_model->summable());
    m_ui->splitter->setStretchFactor(0, 1);
    m_ui->splitter->setStretchFactor(1, 1);

    // Only the user's selection counts: not the current row the view sets when it
    // gets the focus, nor what rows coming and going do to the selection.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!m_model->following() && !selected.isEmpty())
                    chooseMonth(selected.indexes().constFirst().row());
            });
    // A click on the month already chosen chooses it again: the ledger's
    // selection may have moved meanwhile.
    connect(view, &QTableView::clicked, this,
            [this](const QModelIndex &index) { chooseMonth(index.row()); });
    connect(view, &QTableView::activated, this, [this](const QModelIndex &index) {
        chooseMonth(index.row());
        Q_EMIT ledgerWanted();
    });
    connect(m_model, &MonthlyTotalsModel::monthsUpdated, this, &MonthlyTotalsWindow::monthsUpdated);
    // Escape closes it, as it closes the program's other secondary windows.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    Settings &settings = Settings::instance();
    const QByteArray geometry = settings.monthlyTotalsGeometry();
    if (!restoreGeometry(geometry))
        resize(900, 700);
    m_ui->splitter->restoreState(settings.monthlyTotalsSplitter());
    m_placed = !geometry.isEmpty();

    // 西暦 or 和暦 as the settings say, and at once when they change (in 設定
    // or the print options) while the window is open.
    m_model->setDateStyle(settings.dateStyle());
    connect(&settings, &Settings::changed, this, [this](const QString &key) {
        if (key == Settings::DateStyleKey)
            m_model->setDateStyle(Settings::instance().dateStyle());
    });
}

MonthlyTotalsWindow::~MonthlyTotalsWindow()
{
    // The ledger window takes this one with it when the program ends.
    if (isVisible())
        saveGeometryNow();
}

QTableView *MonthlyTotalsWindow::monthTable() const { return m_ui->monthTable; }

MonthlyChart *MonthlyTotalsWindow::chart() const { return m_ui->monthChart; }

void MonthlyTotalsWindow::showWindow(const QList<QRect> &taken)
{
    if (isVisible()) {
        bringForward(this);
        return;
    }
    // The first time beside the ledger window; a remembered place brought back
    // onto the screen if it has become smaller since. Again once shown, when
    // the window manager's frame is known.
    placeOnScreen(!m_placed, taken);
    show();
    placeOnScreen(!m_placed, taken);
    keepOnScreen(this); // also where its layout asks for more than the screen has
    m_placed = true;
    raise();
    if (!placementLeftToCompositor())
        activateWindow();
    // The latest months and the total in view, as the chart shows the latest,
    // once the table has laid itself out.
    QMetaObject::invokeMethod(m_ui->monthTable, &QTableView::scrollToBottom, Qt::QueuedConnection);
    writeTestDump();
}

void MonthlyTotalsWindow::placeOnScreen(bool besideLedger, const QList<QRect> &taken)
{
    if (placementLeftToCompositor())
        return;
    const QWidget *ledger = parentWidget();
    const QScreen *screen = ledger ? ledger->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = windowFrameMargins(this);
    // move() places the frame; resize() sizes the client area within it.
    const QRect frame(pos(), size().grownBy(margins));
    const QRect placed =
        besideLedger && ledger
            ? placedBeside(ledger->frameGeometry(), frame.size(), area,
                           MinimumBesideWidth + margins.left() + margins.right(), taken)
            : keptWithin(frame, area);
    if (placed.size() != frame.size())
        resize(placed.size().shrunkBy(margins).expandedTo(minimumSize()));
    if (placed.topLeft() != frame.topLeft())
        move(placed.topLeft());
}

void MonthlyTotalsWindow::hideEvent(QHideEvent *event)
{
    saveGeometryNow();
    QWidget::hideEvent(event);
}

void MonthlyTotalsWindow::saveGeometryNow() const
{
    Settings::instance().setMonthlyTotalsPlace(saveGeometry(), m_ui->splitter->saveState());
}

void MonthlyTotalsWindow::chooseMonth(int modelRow)
{
    // Months are worked out after the ledger's change is complete; until then a
    // row could name rows that have moved.
    if (m_model->updatePending())
        m_model->updateNow();
    if (modelRow < 0 || modelRow >= m_model->months().size())
        return;
    const MonthSum &month = m_model->months().at(modelRow);
    Q_EMIT monthChosen(month.firstRow, month.lastRow);
}

void MonthlyTotalsWindow::monthsUpdated()
{
    m_ui->notice->setVisible(!m_model->summable());
    writeTestDump();
}

QStringList MonthlyTotalsWindow::shownTexts() const
{
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < m_model->columnCount(); ++c)
        cells.append(m_model->headerData(c, Qt::Horizontal).toString());
    lines.append(cells.join(u'\t'));
    for (int r = 0; r < m_model->rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < m_model->columnCount(); ++c)
            cells.append(m_model->index(r, c).data().toString());
        lines.append(cells.join(u'\t'));
    }
    return lines;
}

void MonthlyTotalsWindow::writeTestDump() const
{
    if (m_testDumpPath.isEmpty() || !isVisible())
        return;
    QSaveFile file(m_testDumpPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write((shownTexts().join(u'\n') + u'\n').toUtf8());
    file.commit();
}

} // namespace pokori
