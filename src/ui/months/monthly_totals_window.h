#pragma once

#include "ledger/category_sums.h"
#include "ledger/japanese_dates.h"
#include "ledger/month_sums.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace Ui {
class CategoryTotalsPage;
class MonthlyTotalsWindow;
class MonthsPage;
} // namespace Ui

class QComboBox;
class QTabWidget;
class QTableView;

namespace pokori {

class BudgetPanel;
class CategoryChart;
class CategoryList;
class CategoryTotalsModel;
class LedgerDocument;
class LedgerTable;
class MonthlyChart;
class MonthlyTotalsModel;

// The window 月ごとの集計: the month sums of the ledger as a table with the row
// 合計 last, and a chart of them; beside it (a second page, 費目別) the 費目
// of a month, a year or every month with their sums and shares, and a ring
// of them. Each page is made and worked out when it is first shown. Not modal;
// it follows the ledger's table live and belongs to the ledger window, closing
// with it. Its size, its position and the page it was left on are remembered
// between runs.
class MonthlyTotalsWindow : public QWidget {
    Q_OBJECT

public:
    MonthlyTotalsWindow(LedgerTable &table, QWidget *owner);
    ~MonthlyTotalsWindow() override;

    // Shows the window where it was last left, or beside the ledger the first
    // time (clear of the frames in `taken`, the ledger's other open windows,
    // where the screen has room), always wholly on the screen's available
    // area; an open window is brought forward. Escape closes it. Shown the
    // first time, it opens on the page it was last left on.
    void showWindow(const QList<QRect> &taken = {});

    // The months page's parts (made when first asked for).
    MonthlyTotalsModel *model() const;
    QTableView *monthTable() const;
    MonthlyChart *chart() const;

    // The ledger's list of 費目, for their colours (without one, a colour of
    // each name's own).
    void setCategoryList(CategoryList *list);
    // The page 予算と目標, over the document's budget and goals: shown while
    // the ledger has either.
    void showLedgerData(LedgerDocument &document);
    // That page (after showLedgerData; made when first asked for).
    BudgetPanel *budgetPanel() const;
    // The pages: 月ごと and 費目別.
    QTabWidget *views() const;
    void showMonths();
    void showCategories();
    // The 費目 page's parts (made when first asked for); its model exists
    // once the page has been shown.
    CategoryTotalsModel *categoryModel() const { return m_categories; }
    QTableView *categoryTable() const;
    CategoryChart *categoryChart() const;
    QComboBox *periodChoice() const;

    // The table as the window shows it, one line a row, the cells separated by
    // tabs, the header first.
    QStringList shownTexts() const;
    // The same for the 費目 page (empty until it has been shown).
    QStringList shownCategoryTexts() const;

Q_SIGNALS:
    // The user picked the month of data rows first .. last.
    void monthChosen(int first, int last);
    // The user picked a 費目: its entries of the period are these data rows.
    void entriesChosen(const QList<int> &rows);
    // The user asked to go to the ledger with that month (Enter, double-click).
    void ledgerWanted();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void ensureBudgetPanel();
    // The months page's controls and its model, made when first asked for.
    Ui::MonthsPage &monthsPage() const;
    void ensureMonthsPage();
    void pageShown(int index);
    // A table's rows chosen by the user (selected, clicked, activated): each
    // chooses its row, except while `following` the ledger; activated, the
    // ledger is also wanted.
    void followChoices(QTableView *view, const std::function<bool()> &following,
                       const std::function<void(int)> &choose);
    void restorePage();
    void showGoalLines();
    QString pageName() const;
    // The 費目 page's controls, made when first asked for.
    Ui::CategoryTotalsPage &categoryPage() const;
    void chooseMonth(int modelRow);
    void monthsUpdated();
    void ensureCategories();
    void chooseCategory(int modelRow);
    void categoriesUpdated();
    void fillPeriodChoice();
    void periodChosen(int index);
    void saveGeometryNow() const;
    void placeOnScreen(bool besideLedger, const QList<QRect> &taken);
    void writeTestDump() const;

    QScopedPointer<Ui::MonthlyTotalsWindow> m_ui;
    QScopedPointer<Ui::MonthsPage> m_monthsPage;
    mutable QScopedPointer<Ui::CategoryTotalsPage> m_categoryPage;
    BudgetPanel *m_budget = nullptr;
    QPointer<LedgerDocument> m_document;
    QPointer<LedgerTable> m_table;
    MonthlyTotalsModel *m_model = nullptr;
    CategoryTotalsModel *m_categories = nullptr;
    QByteArray m_splitterState; // the months page's, as remembered until it is made
    QString m_rememberedPage;   // the page it was left on, as the settings name it
    DateStyle m_dateStyle = DateStyle::Gregorian; // as the settings say
    QPointer<CategoryList> m_categoryList;
    QList<YearMonth> m_periodMonths; // what the choice of a period offers now
    QList<CategoryPeriod> m_periods; // the period of each item of the choice
    QString m_testDumpPath;
    QString m_categoryDumpPath;
    bool m_placed = false;
    bool m_pageRestored = false;
};

} // namespace pokori
