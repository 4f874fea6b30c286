/*
 * Shows how the ledger stands against its goals and its monthly budget: sentences for the goals,
 * and a tree with a row for each month and child rows for its categories. refresh() reads the
 * clock once, fills both parts for that date, works out whether there is content and emits
 * refreshed(). It runs at construction, when the months' model updates, when the ledger's budget
 * or goal data changes and when a new clock is set. The tree's cells hand the spent share and the
 * overspent flag to the bar's delegate through two item data roles.
 */
#include "ui/months/budget_panel.h"

#include "ui_budget_panel.h"

#include "commands/budget_texts.h"
#include "commands/ledger_document.h"
#include "ui/common/readable_colour.h"
#include "ui/months/monthly_totals_model.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>

namespace pokori {

namespace {

enum Column { ColName, ColBudget, ColSpent, ColLeft, ColBar };

// The share of the budget spent, kept with the bar's cell.
constexpr int ShareRole = Qt::UserRole + 1;
// Kept apart from the share because the share cannot tell: it is 1 both when a budget is exactly
// used up and when money was spent against a budget of zero.
constexpr int OverRole = Qt::UserRole + 2;

// The bar: the share spent of the budget, full and red once overspent; its
// percentage written in it, so that the figure reads without the colour.
class BudgetBarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // The style draws the background, selection and focus without the text, which is drawn
        // further down at a place of its own; left in, it would appear twice.
        item.text.clear();
        QWidget *view = qobject_cast<QWidget *>(parent());
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
        const QVariant share = index.data(ShareRole);
        // A month without a budget for the whole has no share set, so its cell stays as the style
        // drew it.
        if (!share.isValid())
            return;
        const bool over = index.data(OverRole).toBool();
        const QPalette &colours = option.palette;
        // The figure beside the bar, in the text's own colour, so that it
        // reads whatever the bar's colour.
        const int figure = option.fontMetrics.horizontalAdvance(QStringLiteral("999%")) + 6;
        const QRect cell = option.rect.adjusted(3, 2, -3, -2);
        const QRect frame = cell.adjusted(0, 0, -figure, 0);
        painter->save();
        if (frame.width() > 4) {
            painter->setPen(colours.color(QPalette::Mid));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(frame.adjusted(0, 0, -1, -1));
            QRect filled = frame.adjusted(1, 1, -1, -1);
            // The clamp keeps the bar inside its frame: a share of 1.3 fills it, and a negative
            // one leaves it empty. With 100 pixels inside the frame, 0.5 fills 50.
            filled.setWidth(int(filled.width() * std::clamp(share.toDouble(), 0.0, 1.0)));
            painter->fillRect(filled, over ? readableRed(colours.color(QPalette::Base))
                                           : colours.color(QPalette::Highlight));
        }
        painter->setPen(option.state & QStyle::State_Selected
                            ? colours.color(QPalette::HighlightedText)
                            : colours.color(QPalette::Text));
        painter->drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text);
        painter->restore();
    }
};

QString monthLabel(const MonthlyTotalsModel &model, YearMonth month)
{
    MonthSum named;
    named.year = month.year;
    named.month = month.month;
    return model.monthText(named);
}

} // namespace

BudgetPanel::BudgetPanel(LedgerDocument &document, MonthlyTotalsModel &model, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::BudgetPanel), m_document(document), m_model(model),
      m_today([] { return QDate::currentDate(); })
{
    m_ui->setupUi(this);
    QTreeWidget *table = m_ui->budgetTable;
    table->setItemDelegateForColumn(ColBar, new BudgetBarDelegate(table));
    table->header()->setStretchLastSection(true);
    // Without an index the mode goes to all columns, so the bar's own mode must be set after it.
    table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->header()->setSectionResizeMode(ColBar, QHeaderView::Stretch);
    for (int c : {ColBudget, ColSpent, ColLeft})
        table->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

    connect(&model, &MonthlyTotalsModel::monthsUpdated, this, &BudgetPanel::refresh);
    connect(&document, &LedgerDocument::ledgerDataChanged, this, [this](const QString &key) {
        if (key.isEmpty() || key == BudgetKey || key == GoalsKey)
            refresh();
    });
    refresh();
}

// Defined here because the scoped pointer deletes Ui::BudgetPanel, whose full type the header does
// not have.
BudgetPanel::~BudgetPanel() = default;

QTreeWidget *BudgetPanel::budgetTable() const { return m_ui->budgetTable; }

void BudgetPanel::setClock(std::function<QDate()> today)
{
    m_today = std::move(today);
    refresh();
}

void BudgetPanel::refresh()
{
    const QDate today = m_today();
    showGoals(today);
    showBudget(today);
    // isHidden() tells what setVisible() last asked for; isVisible() would also be false while the
    // panel or a parent is not shown, and the content would seem gone.
    m_hasContent = !m_ui->goalGroup->isHidden() || !m_ui->budgetGroup->isHidden();
    Q_EMIT refreshed();
}

void BudgetPanel::showGoals(QDate today)
{
    m_goals.clear();
    m_goalTexts.clear();
    const QList<KeptGoal> kept = ledgerGoals(m_document);
    if (!kept.isEmpty()) {
        const LedgerTable &table = m_document.table();
        // Each goal is measured against the same whole balance and recent saving; nothing is
        // divided between the goals.
        const qint64 balance = balanceAtEndOf(table, today);
        const RecentSaving saving = recentSaving(table, today);
        for (const KeptGoal &each : kept) {
            m_goals.append(each.goal);
            m_goalTexts.append(
                goalText(each.goal, goalPace(each.goal, balance, saving, today), today));
        }
    }
    m_ui->goalsText->setText(m_goalTexts.join(u'\n'));
    m_ui->goalsText->setAccessibleDescription(m_goalTexts.join(u'\n'));
    m_ui->goalGroup->setVisible(!kept.isEmpty());
}

void BudgetPanel::showBudget(QDate today)
{
    QTreeWidget *table = m_ui->budgetTable;
    const Budget budget = ledgerBudget(m_document);
    // What stays open stays open when the figures change.
    QStringList expanded;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        if (table->topLevelItem(i)->isExpanded())
            expanded.append(table->topLevelItem(i)->text(ColName));
    table->clear();
    m_ui->budgetGroup->setVisible(!budget.isEmpty());
    if (budget.isEmpty())
        return;

    // Every month of the ledger with a readable date, and this month, newest first.
    QList<YearMonth> months{monthOfDate(today)};
    for (const MonthSum &m : m_model.months())
        if (m.year != 0)
            months.append(YearMonth{m.year, m.month});
    // This month is in the list twice when the model has it too, and unique() drops equal
    // neighbours only, so the sort must come first: 2024/6, 2024/6, 2024/5 becomes 2024/6, 2024/5.
    std::sort(months.begin(), months.end(), std::greater<>());
    months.erase(std::unique(months.begin(), months.end()), months.end());

    const QColor red = readableRed(table->palette().color(QPalette::Base));
    const auto fill = [&red](QTreeWidgetItem *item, const QString &name, const BudgetUse &use) {
        item->setText(ColName, name);
        item->setText(ColBudget, yenText(use.budget));
        item->setText(ColSpent, yenText(use.spent));
        item->setText(ColLeft, yenText(use.remaining()));
        for (int c : {ColBudget, ColSpent, ColLeft})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        const double budgetYen = use.budget.toDouble();
        // A budget of zero cannot be divided by: any spending then counts as a full bar, none as
        // an empty one, and no percentage is written. Spending 78,000 of 60,000 gives 1.3, which
        // is written as 130% beside a full bar.
        const double share = budgetYen > 0 ? use.spent.toDouble() / budgetYen
                                           : (use.spent.toDouble() > 0 ? 1.0 : 0.0);
        item->setText(ColBar,
                      budgetYen > 0 ? QStringLiteral("%1%").arg(qRound(share * 100)) : QString());
        item->setData(ColBar, ShareRole, share);
        item->setData(ColBar, OverRole, use.overspent());
        if (use.overspent())
            item->setForeground(ColLeft, red);
    };
    const QList<MonthBudgetUse> uses = budgetUses(m_document.table(), budget, months);
    const QString thisMonth = monthLabel(m_model, monthOfDate(today));
    for (const MonthBudgetUse &use : uses) {
        auto *item = new QTreeWidgetItem(table);
        const QString name = monthLabel(m_model, use.month);
        if (use.whole) {
            fill(item, name, *use.whole);
        } else {
            item->setText(ColName, name);
        }
        for (const MonthBudgetUse::ForCategory &each : use.categories)
            fill(new QTreeWidgetItem(item), each.category, each.use);
        // Rows are matched by name, as the old items are gone. This month is opened on every
        // refill, even if it was closed before.
        item->setExpanded(expanded.contains(name) || name == thisMonth);
    }
}

void BudgetPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The reds are worked out for the palette's background.
    if (event->type() == QEvent::PaletteChange)
        showBudget(m_today());
}

} // namespace pokori
