#include "ui/months/monthly_totals_window.h"

#include "ui_category_totals_page.h"
#include "ui_monthly_totals_window.h"
#include "ui_months_page.h"

#include "commands/budget_data.h"
#include "commands/category_list.h"
#include "commands/ledger_document.h"
#include "ledger/japanese_dates.h"
#include "ledger/ledger_table.h"
#include "ui/common/icons.h"
#include "ui/common/settings.h"
#include "ui/common/window_placement.h"
#include "ui/months/budget_panel.h"
#include "ui/months/category_chart.h"
#include "ui/months/category_totals_model.h"
#include "ui/months/figures_delegate.h"
#include "ui/months/monthly_chart.h"
#include "ui/months/monthly_totals_model.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace pokori {

namespace {

// Narrower than this, the table's five columns no longer show their figures:
// the window then rather covers part of the ledger.
constexpr int MinimumBesideWidth = 400;

// Set by the end-to-end tests: the window writes what its table shows to this
// file whenever it changes, since they cannot read the screen's texts.
const char *const TestDumpVariable = "POKORI_TEST_MONTHLY_DUMP";
// The same for the 費目 page.
const char *const CategoryDumpVariable = "POKORI_TEST_CATEGORY_DUMP";

const QString AllMonthsText = QStringLiteral("すべての月");

// The pages as the settings remember the one the window was left on.
const QString MonthsPageName = QStringLiteral("months");
const QString CategoriesPageName = QStringLiteral("categories");
const QString BudgetPageName = QStringLiteral("budget");

// The tables' look: fixed row heights, no row numbers, columns sharing the width.
void setUpTable(QTableView *view, int rowHeight)
{
    view->setItemDelegate(new FiguresDelegate(view));
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setHighlightSections(false);
    view->setAlternatingRowColors(true);
}

} // namespace

MonthlyTotalsWindow::MonthlyTotalsWindow(LedgerTable &table, QWidget *owner)
    : QWidget(owner, Qt::Window), m_ui(new Ui::MonthlyTotalsWindow), m_table(&table),
      m_testDumpPath(qEnvironmentVariable(TestDumpVariable)),
      m_categoryDumpPath(qEnvironmentVariable(CategoryDumpVariable))
{
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of the ledger: it never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Each page, its controls too, is made when it is first shown: opening
    // the window on one of them costs nothing for the others.
    connect(m_ui->views, &QTabWidget::currentChanged, this, &MonthlyTotalsWindow::pageShown);
    // Escape closes it, as it closes the program's other secondary windows.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    Settings &settings = Settings::instance();
    const Settings::MonthlyTotalsPlace place = settings.monthlyTotalsPlace();
    if (!restoreGeometry(place.geometry))
        resize(900, 700);
    m_splitterState = place.splitter;
    m_rememberedPage = place.page;
    m_placed = !place.geometry.isEmpty();

    // 西暦 or 和暦 as the settings say, and at once when they change (in 設定
    // or the print options) while the window is open.
    m_dateStyle = settings.dateStyle();
    connect(&settings, &Settings::changed, this, [this](const QString &key) {
        if (key == Settings::DateStyleKey) {
            m_dateStyle = Settings::instance().dateStyle();
            if (m_model)
                m_model->setDateStyle(m_dateStyle);
            if (m_categories) {
                m_periodMonths.clear();
                fillPeriodChoice();
            }
        }
    });
}

MonthlyTotalsWindow::~MonthlyTotalsWindow()
{
    // The ledger window takes this one with it when the program ends.
    if (isVisible())
        saveGeometryNow();
}

void MonthlyTotalsWindow::showLedgerData(LedgerDocument &document)
{
    if (m_document)
        return;
    m_document = &document;
    // The page (its tree, a pass over the months) is made once there is
    // something on it: most ledgers have neither a budget nor a goal.
    const auto hasContent = [](const LedgerDocument &d) {
        return !ledgerBudget(d).isEmpty() || !ledgerGoals(d).isEmpty();
    };
    if (hasContent(document)) {
        ensureBudgetPanel();
        return;
    }
    connect(&document, &LedgerDocument::ledgerDataChanged, this,
            [this, hasContent](const QString &key) {
                if (!m_budget && m_document &&
                    (key.isEmpty() || key == BudgetKey || key == GoalsKey) &&
                    hasContent(*m_document))
                    ensureBudgetPanel();
            });
}

BudgetPanel *MonthlyTotalsWindow::budgetPanel() const
{
    // Asked for, it is made whether or not it has anything to show yet.
    const_cast<MonthlyTotalsWindow *>(this)->ensureBudgetPanel();
    return m_budget;
}

void MonthlyTotalsWindow::ensureBudgetPanel()
{
    if (m_budget || !m_document)
        return;
    m_budget = new BudgetPanel(*m_document, *model(), this);
    m_budget->hide();
    // A page only while there is something on it.
    const auto follow = [this] {
        const int page = m_ui->views->indexOf(m_budget);
        if (m_budget->hasContent() && page < 0)
            m_ui->views->addTab(m_budget, m_budget->property("pageTitle").toString());
        else if (!m_budget->hasContent() && page >= 0)
            m_ui->views->removeTab(page);
        showGoalLines();
    };
    connect(m_budget, &BudgetPanel::refreshed, this, follow);
    follow();
}

void MonthlyTotalsWindow::showGoalLines()
{
    // The chart shows them once it is made.
    if (!m_monthsPage || !m_budget)
        return;
    QList<MonthlyChart::GoalLine> lines;
    for (const SavingGoal &goal : m_budget->goals())
        lines.append({goal.name, goal.amount});
    m_monthsPage->monthChart->setGoalLines(lines);
}

MonthlyTotalsModel *MonthlyTotalsWindow::model() const
{
    if (!m_model) {
        auto *self = const_cast<MonthlyTotalsWindow *>(this);
        self->m_model = new MonthlyTotalsModel(*m_table, self);
        m_model->setDateStyle(m_dateStyle);
        connect(m_model, &MonthlyTotalsModel::monthsUpdated, self,
                &MonthlyTotalsWindow::monthsUpdated);
    }
    return m_model;
}

QTableView *MonthlyTotalsWindow::monthTable() const { return monthsPage().monthTable; }

MonthlyChart *MonthlyTotalsWindow::chart() const { return monthsPage().monthChart; }

Ui::MonthsPage &MonthlyTotalsWindow::monthsPage() const
{
    const_cast<MonthlyTotalsWindow *>(this)->ensureMonthsPage();
    return *m_monthsPage;
}

void MonthlyTotalsWindow::ensureMonthsPage()
{
    if (m_monthsPage)
        return;
    MonthlyTotalsModel *months = model();
    // Made in the page the window's form keeps for it, as the 費目 page is.
    m_monthsPage.reset(new Ui::MonthsPage);
    m_monthsPage->setupUi(m_ui->monthsPage);
    QTableView *view = m_monthsPage->monthTable;
    view->setModel(months);
    setUpTable(view, fontMetrics().height() + 8);
    m_monthsPage->monthChart->setModel(months);
    m_monthsPage->notice->setVisible(!months->summable());
    m_monthsPage->splitter->setStretchFactor(0, 1);
    m_monthsPage->splitter->setStretchFactor(1, 1);
    m_monthsPage->splitter->restoreState(m_splitterState);
    showGoalLines();

    followChoices(
        view, [this] { return m_model->following(); }, [this](int row) { chooseMonth(row); });
    // Made while the page is up (its tab was chosen), the controls show at
    // once, the latest months and the total in view.
    if (m_ui->monthsPage->isVisible()) {
        for (QWidget *child : m_ui->monthsPage->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();
        view->scrollToBottom();
        QMetaObject::invokeMethod(view, &QTableView::scrollToBottom, Qt::QueuedConnection);
    }
}

void MonthlyTotalsWindow::followChoices(QTableView *view, const std::function<bool()> &following,
                                        const std::function<void(int)> &choose)
{
    // Only the user's selection counts: not the current row the view sets when it
    // gets the focus, nor what rows coming and going do to the selection.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [following, choose](const QItemSelection &selected) {
                if (!following() && !selected.isEmpty())
                    choose(selected.indexes().constFirst().row());
            });
    // A click on the row already chosen chooses it again: the ledger's
    // selection may have moved meanwhile.
    connect(view, &QTableView::clicked, this,
            [choose](const QModelIndex &index) { choose(index.row()); });
    connect(view, &QTableView::activated, this, [this, choose](const QModelIndex &index) {
        choose(index.row());
        Q_EMIT ledgerWanted();
    });
}

void MonthlyTotalsWindow::pageShown(int index)
{
    QWidget *page = m_ui->views->widget(index);
    if (page == m_ui->monthsPage)
        ensureMonthsPage();
    else if (page == m_ui->categoryPage)
        ensureCategories();
}

QString MonthlyTotalsWindow::pageName() const
{
    const QWidget *page = m_ui->views->currentWidget();
    if (page == m_ui->categoryPage)
        return CategoriesPageName;
    if (page && page == m_budget)
        return BudgetPageName;
    return MonthsPageName;
}

void MonthlyTotalsWindow::restorePage()
{
    if (m_pageRestored)
        return;
    m_pageRestored = true;
    const QString &page = m_rememberedPage;
    if (page == CategoriesPageName)
        m_ui->views->setCurrentWidget(m_ui->categoryPage);
    else if (page == BudgetPageName && m_budget && m_ui->views->indexOf(m_budget) >= 0)
        m_ui->views->setCurrentWidget(m_budget);
}

QTabWidget *MonthlyTotalsWindow::views() const { return m_ui->views; }

QTableView *MonthlyTotalsWindow::categoryTable() const { return categoryPage().categoryTable; }

CategoryChart *MonthlyTotalsWindow::categoryChart() const { return categoryPage().categoryChart; }

QComboBox *MonthlyTotalsWindow::periodChoice() const { return categoryPage().periodChoice; }

Ui::CategoryTotalsPage &MonthlyTotalsWindow::categoryPage() const
{
    if (!m_categoryPage) {
        // Made in the page the window's form keeps for it (whose tab and
        // tip the form gives).
        m_categoryPage.reset(new Ui::CategoryTotalsPage);
        m_categoryPage->setupUi(m_ui->categoryPage);
        setUpTable(m_categoryPage->categoryTable, fontMetrics().height() + 8);
        m_categoryPage->categorySplitter->setStretchFactor(0, 1);
        m_categoryPage->categorySplitter->setStretchFactor(1, 1);
        // Made while the page is up (its tab was chosen), the controls show
        // at once rather than once the event loop next runs.
        if (m_ui->categoryPage->isVisible())
            for (QWidget *child :
                 m_ui->categoryPage->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                child->show();
    }
    return *m_categoryPage;
}

void MonthlyTotalsWindow::showMonths() { m_ui->views->setCurrentWidget(m_ui->monthsPage); }

void MonthlyTotalsWindow::showCategories() { m_ui->views->setCurrentWidget(m_ui->categoryPage); }

void MonthlyTotalsWindow::setCategoryList(CategoryList *list)
{
    if (m_categoryList)
        disconnect(m_categoryList, nullptr, this, nullptr);
    m_categoryList = list;
    if (list)
        connect(list, &CategoryList::changed, this, [this] {
            if (m_categories)
                m_categories->coloursChanged();
        });
    if (m_categories)
        m_categories->setColours(list ? CategoryTotalsModel::Colours([list = QPointer<CategoryList>(
                                                                          list)](QStringView name) {
            return list ? list->color(name) : QColor();
        })
                                      : CategoryTotalsModel::Colours());
}

void MonthlyTotalsWindow::ensureCategories()
{
    if (m_categories || !m_table)
        return;
    m_categories = new CategoryTotalsModel(*m_table, this);
    setCategoryList(m_categoryList);
    QTableView *view = categoryPage().categoryTable;
    view->setModel(m_categories);
    categoryPage().categoryChart->setModel(m_categories);
    followChoices(
        view, [this] { return m_categories->following(); },
        [this](int row) { chooseCategory(row); });
    // A part of a ring chooses its 費目 as its row does.
    connect(categoryPage().categoryChart, &CategoryChart::categoryClicked, this, [this](int row) {
        categoryPage().categoryTable->selectRow(row);
        chooseCategory(row);
    });
    connect(m_categories, &CategoryTotalsModel::totalsUpdated, this,
            &MonthlyTotalsWindow::categoriesUpdated);
    connect(categoryPage().periodChoice, &QComboBox::activated, this,
            &MonthlyTotalsWindow::periodChosen);
    fillPeriodChoice();
    writeTestDump();
}

void MonthlyTotalsWindow::chooseCategory(int modelRow)
{
    if (!m_categories)
        return;
    // The rows are looked up once the ledger's change is complete.
    const QList<int> rows = m_categories->rowsOf(modelRow);
    if (!rows.isEmpty())
        Q_EMIT entriesChosen(rows);
}

void MonthlyTotalsWindow::categoriesUpdated()
{
    fillPeriodChoice();
    writeTestDump();
}

void MonthlyTotalsWindow::fillPeriodChoice()
{
    // Every month, then each year, newest first, followed by its months.
    const QList<YearMonth> months = m_categories->datedMonths();
    if (months == m_periodMonths && categoryPage().periodChoice->count() > 0)
        return;
    m_periodMonths = months;
    const CategoryPeriod chosen = m_categories->period();
    const DateStyle style = m_dateStyle;
    QStringList texts{AllMonthsText};
    m_periods = {CategoryPeriod{}};
    for (qsizetype i = months.size() - 1; i >= 0; --i) {
        const YearMonth m = months.at(i);
        if (i == months.size() - 1 || months.at(i + 1).year != m.year) {
            const QString month = formatYearMonth(m.year, 1, style);
            texts.append(month.first(month.indexOf(u'年') + 1));
            m_periods.append({CategoryPeriod::Kind::Year, m.year, 0});
        }
        // Indented under its year.
        texts.append(QStringLiteral("\u3000") + formatYearMonth(m.year, m.month, style));
        m_periods.append({CategoryPeriod::Kind::Month, m.year, m.month});
    }
    // In one go: a new month (an Add in it) must not cost an item at a time.
    QComboBox *choice = categoryPage().periodChoice;
    const QSignalBlocker block(choice);
    choice->clear();
    choice->addItems(texts);
    const int at = std::max(0, int(m_periods.indexOf(chosen)));
    choice->setCurrentIndex(at);
    // A period whose months have all gone: every month again.
    if (at == 0 && chosen.kind != CategoryPeriod::Kind::AllMonths)
        m_categories->setPeriod({});
}

void MonthlyTotalsWindow::periodChosen(int index)
{
    if (m_categories && index >= 0 && index < m_periods.size())
        m_categories->setPeriod(m_periods.at(index));
}

void MonthlyTotalsWindow::showWindow(const QList<QRect> &taken)
{
    if (isVisible()) {
        bringForward(this);
        return;
    }
    // On the page it was left on; the months are made for it before it is
    // shown (the tabs tell no change for the page they start on).
    restorePage();
    pageShown(m_ui->views->currentIndex());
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
    // The latest months and the total in view, as the chart shows the latest:
    // before the first paint, so that the table is not painted twice, and
    // again once it has laid itself out where the layout changes it.
    if (m_monthsPage) {
        QTableView *months = m_monthsPage->monthTable;
        months->scrollToBottom();
        QMetaObject::invokeMethod(months, &QTableView::scrollToBottom, Qt::QueuedConnection);
    }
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
    Settings &settings = Settings::instance();
    settings.setMonthlyTotalsPlace(saveGeometry(), m_monthsPage ? m_monthsPage->splitter->saveState()
                                                                : m_splitterState);
    settings.setMonthlyTotalsPage(pageName());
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
    if (m_monthsPage)
        m_monthsPage->notice->setVisible(!m_model->summable());
    writeTestDump();
}

QStringList MonthlyTotalsWindow::shownTexts() const
{
    QStringList lines;
    QStringList cells;
    const MonthlyTotalsModel *months = model();
    for (int c = 0; c < months->columnCount(); ++c)
        cells.append(months->headerData(c, Qt::Horizontal).toString());
    lines.append(cells.join(u'\t'));
    for (int r = 0; r < months->rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < months->columnCount(); ++c)
            cells.append(months->index(r, c).data().toString());
        lines.append(cells.join(u'\t'));
    }
    return lines;
}

QStringList MonthlyTotalsWindow::shownCategoryTexts() const
{
    QStringList lines;
    if (!m_categories)
        return lines;
    QStringList cells;
    for (int c = 0; c < m_categories->columnCount(); ++c)
        cells.append(m_categories->headerData(c, Qt::Horizontal).toString());
    lines.append(cells.join(u'\t'));
    for (int r = 0; r < m_categories->rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < m_categories->columnCount(); ++c)
            cells.append(m_categories->index(r, c).data().toString());
        lines.append(cells.join(u'\t'));
    }
    return lines;
}

void MonthlyTotalsWindow::writeTestDump() const
{
    if ((m_testDumpPath.isEmpty() && m_categoryDumpPath.isEmpty()) || !isVisible())
        return;
    const auto write = [](const QString &path, const QStringList &lines) {
        if (path.isEmpty())
            return;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        file.commit();
    };
    write(m_testDumpPath, shownTexts());
    if (m_categories)
        write(m_categoryDumpPath, shownCategoryTexts());
}

} // namespace pokori
