/*
 * Shows the ledger's budget and saving goals in a text box and two tables, and turns what was
 * typed back into those values. The constructor fills the widgets from the ledger, and from then
 * on edits live in the cells alone. The checks and store() share one parser, readInput(), which
 * stops at the first entry that does not read; store() then writes the parts that differ from the
 * ledger's. The goals as loaded stay in m_kept, so that a reparsed goal can regain the state that
 * no cell shows.
 */
#include "ui/preferences/budget_page.h"

#include "ui_budget_page.h"

#include "commands/category_list.h"
#include "commands/ledger_document.h"
#include "commands/messages.h"
#include "ledger/amount_format.h"
#include "ledger/japanese_dates.h"
#include "ui/common/message_box.h"

#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace pokori {

namespace {

constexpr int CategoryColumn = 0;
constexpr int CategoryAmountColumn = 1;
constexpr int GoalNameColumn = 0;
constexpr int GoalAmountColumn = 1;
constexpr int GoalDueColumn = 2;

// A position without an item counts as a blank cell, so callers need not test for null. The text
// is trimmed, so a cell of spaces is blank too.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

// A cell that a screen reader reads with its column, and as 空欄 when empty
// (an empty amount is no budget), whatever the user has typed into it since.
class SpokenItem : public QTableWidgetItem {
public:
    SpokenItem(const QString &text, const QString &empty) : QTableWidgetItem(text), m_empty(empty)
    {
    }
    QVariant data(int role) const override
    {
        if (role != Qt::AccessibleTextRole)
            return QTableWidgetItem::data(role);
        const QTableWidget *table = tableWidget();
        // An item outside a table has no header to name, and is then read as its value alone.
        const QTableWidgetItem *header = table ? table->horizontalHeaderItem(column()) : nullptr;
        const QString value = text().trimmed().isEmpty() ? m_empty : text();
        return header ? header->text() + u' ' + value : value;
    }
    // The copy has to be a SpokenItem as well; the base class would make a plain item and lose the
    // spoken column and the text for empty cells.
    QTableWidgetItem *clone() const override { return new SpokenItem(*this); }

private:
    QString m_empty;
};

QTableWidgetItem *amountItem(const QString &text, const QString &empty)
{
    auto *item = new SpokenItem(text, empty);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// readInput() parses this text again when the page is stored unedited, so it has to stay in a form
// that readBudgetAmount() accepts.
QString amountText(const DecimalSum &amount) { return amount.groupedText(); }

} // namespace

BudgetPage::BudgetPage(LedgerDocument &document, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::BudgetPage), m_document(document)
{
    m_ui->setupUi(this);
    for (QTableWidget *table : {m_ui->categoryBudgets, m_ui->goals}) {
        table->verticalHeader()->hide();
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->horizontalHeader()->setHighlightSections(false);
        // Tab then leaves the table for the next control instead of walking through its cells.
        table->setTabKeyNavigation(false);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    }
    // Room for the largest amount, not the page's width.
    m_ui->monthlyBudget->setMaximumWidth(
        m_ui->monthlyBudget->fontMetrics().horizontalAdvance(QStringLiteral("99,999,999")) + 24);
    m_ui->monthlyLayout->setColumnStretch(3, 1);
    showBudget();
    showGoals();
    connect(m_ui->addGoal, &QPushButton::clicked, this, &BudgetPage::addGoalRow);
    connect(m_ui->removeGoal, &QPushButton::clicked, this, &BudgetPage::removeGoalRow);
}

BudgetPage::~BudgetPage() = default;

QString BudgetPage::emptyCell() const { return property("emptyCellText").toString(); }

// Makes one row for each name. The rows are the source from which readInput() rebuilds the
// category budgets, so a budget without a row here would be lost at the next store().
void BudgetPage::showBudget()
{
    const Budget budget = ledgerBudget(m_document);
    m_ui->monthlyBudget->setText(budget.monthly ? amountText(*budget.monthly) : QString());
    // Every 費目 of the ledger's payments, then any other that has a budget.
    QStringList names = CategoryList::of(m_document).names(CategoryKind::Payment);
    for (const Budget::ForCategory &each : budget.categories)
        if (!names.contains(each.category))
            names.append(each.category);
    QTableWidget *table = m_ui->categoryBudgets;
    table->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        auto *name = new SpokenItem(names.at(r), emptyCell());
        // Leaving out ItemIsEditable keeps the name fixed: readInput() takes it from the cell as
        // the category of the budget.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(r, CategoryColumn, name);
        // Stays empty when the name has no budget, and readInput() skips such a row.
        QString amount;
        for (const Budget::ForCategory &each : budget.categories)
            if (each.category == names.at(r))
                amount = amountText(each.amount);
        table->setItem(r, CategoryAmountColumn, amountItem(amount, emptyCell()));
    }
}

// Fills one row for each goal and keeps the loaded list. Rows can be added and removed afterwards,
// so a row number stops matching an index in m_kept; readInput() compares name and amount instead.
void BudgetPage::showGoals()
{
    m_kept = ledgerGoals(m_document);
    QTableWidget *table = m_ui->goals;
    table->setRowCount(int(m_kept.size()));
    for (int r = 0; r < m_kept.size(); ++r) {
        const SavingGoal &goal = m_kept.at(r).goal;
        table->setItem(r, GoalNameColumn, new SpokenItem(goal.name, emptyCell()));
        table->setItem(r, GoalAmountColumn, amountItem(groupedAmount(goal.amount), emptyCell()));
        table->setItem(
            r, GoalDueColumn,
            new SpokenItem(goal.due ? goal.due->toString(u"yyyy/MM/dd") : QString(), emptyCell()));
    }
    m_ui->removeGoal->setEnabled(table->rowCount() > 0);
}

// Adds a blank row and opens its name for typing. The items are set before editItem(), which needs
// an existing item. A row left wholly blank does no harm, since readInput() passes over it.
void BudgetPage::addGoalRow()
{
    QTableWidget *table = m_ui->goals;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, GoalNameColumn, new SpokenItem(QString(), emptyCell()));
    table->setItem(row, GoalAmountColumn, amountItem(QString(), emptyCell()));
    table->setItem(row, GoalDueColumn, new SpokenItem(QString(), emptyCell()));
    table->setFocus();
    table->setCurrentCell(row, GoalNameColumn);
    table->editItem(table->item(row, GoalNameColumn));
    m_ui->removeGoal->setEnabled(true);
}

// Takes the row out of the table alone; the ledger keeps the goal until store() writes the shorter
// list.
void BudgetPage::removeGoalRow()
{
    QTableWidget *table = m_ui->goals;
    const int row = table->currentRow();
    // currentRow() is -1 when no cell is current.
    if (row < 0)
        return;
    table->removeRow(row);
    m_ui->removeGoal->setEnabled(table->rowCount() > 0);
    table->setFocus();
}

// Shows the message, then puts the focus on the entry it concerns. A negative row stands for the
// monthly budget box, for which column and goalsTable have no meaning; otherwise goalsTable picks
// the table.
void BudgetPage::refuse(const QString &text, int row, int column, bool goalsTable)
{
    showMessageBox(this, text, msg::ErrorTitle, MessageIcon::Warning);
    if (row < 0) {
        m_ui->monthlyBudget->setFocus();
        m_ui->monthlyBudget->selectAll();
        return;
    }
    QTableWidget *table = goalsTable ? m_ui->goals : m_ui->categoryBudgets;
    table->setFocus();
    table->setCurrentCell(row, column);
}

// Parses the monthly budget, then the category rows, then the goals, and gives up at the first
// entry that does not read. Nothing is written here, so it can run as a mere check.
std::optional<BudgetPage::Typed> BudgetPage::readInput(bool tell)
{
    // Hides the member of the same name, adding the tell switch and an empty result, so that each
    // failure below can report and return in one statement.
    const auto refuse = [&](const QString &text, int row, int column, bool goalsTable) {
        if (tell)
            this->refuse(text, row, column, goalsTable);
        return std::optional<Typed>();
    };
    const QString badAmount = property("badAmountText").toString();
    Typed typed;
    const QString monthly = m_ui->monthlyBudget->text().trimmed();
    if (!monthly.isEmpty()) {
        const auto amount = readBudgetAmount(monthly);
        if (!amount)
            return refuse(badAmount.arg(monthly), -1, 0, false);
        typed.budget.monthly = DecimalSum::fromAmountText(QString::number(*amount));
    }
    const QTableWidget *categories = m_ui->categoryBudgets;
    for (int r = 0; r < categories->rowCount(); ++r) {
        const QString text = cellText(categories, r, CategoryAmountColumn);
        // An empty amount means no budget, so the category is left out rather than stored as zero.
        if (text.isEmpty())
            continue;
        const auto amount = readBudgetAmount(text);
        if (!amount)
            return refuse(badAmount.arg(text), r, CategoryAmountColumn, false);
        typed.budget.categories.append({cellText(categories, r, CategoryColumn),
                                        *DecimalSum::fromAmountText(QString::number(*amount))});
    }

    const QTableWidget *goals = m_ui->goals;
    for (int r = 0; r < goals->rowCount(); ++r) {
        const QString name = cellText(goals, r, GoalNameColumn);
        const QString amountText = cellText(goals, r, GoalAmountColumn);
        const QString dueText = cellText(goals, r, GoalDueColumn);
        if (name.isEmpty() && amountText.isEmpty() && dueText.isEmpty())
            continue;
        // Rows are counted from 1 in the message: a missing name in the first row, r = 0, is
        // reported as row 1.
        if (name.isEmpty())
            return refuse(property("noGoalNameText").toString().arg(r + 1), r, GoalNameColumn,
                          true);
        // Unlike the budgets above, an empty amount is not skipped here: a goal with a name or a
        // date goes through this check, which also refuses zero and below.
        const auto amount = readBudgetAmount(amountText);
        if (!amount || *amount <= 0)
            return refuse(property("badGoalAmountText").toString().arg(name, amountText), r,
                          GoalAmountColumn, true);
        // Built afresh from the cells, so reachedSaidAt has to be carried over below. Both name
        // and amount must match: moving the due date keeps it, while raising a goal from 100,000
        // to 120,000 drops it and the goal counts as not yet announced.
        KeptGoal kept;
        kept.goal.name = name;
        kept.goal.amount = *amount;
        if (!dueText.isEmpty()) {
            const auto due = readTypedDate(dueText, QDate::currentDate());
            if (!due)
                return refuse(property("badGoalDateText").toString().arg(name, dueText), r,
                              GoalDueColumn, true);
            kept.goal.due = *due;
        }
        // Reaching a goal is said once: an unchanged goal keeps that it was.
        for (const KeptGoal &earlier : m_kept)
            if (earlier.goal.name == name && earlier.goal.amount == kept.goal.amount)
                kept.reachedSaidAt = earlier.reachedSaidAt;
        typed.goals.append(kept);
    }
    return typed;
}

bool BudgetPage::checkInput() { return readInput(true).has_value(); }

// Reads without messages, so input that does not parse gives a silent false; callers that want it
// explained run checkInput() first.
bool BudgetPage::store()
{
    const auto typed = readInput(false);
    if (!typed)
        return false;
    // Stays true when nothing differs, so an unchanged page counts as stored without a write.
    bool written = true;
    if (typed->budget != ledgerBudget(m_document))
        written = setLedgerBudget(m_document, typed->budget) && written;
    // The setter stands left of && so that the goals are still written after the budget has
    // failed; the other way round, the short circuit would skip them.
    if (typed->goals != ledgerGoals(m_document))
        written = setLedgerGoals(m_document, typed->goals) && written;
    if (!written)
        showMessageBox(this, property("notWrittenText").toString(), msg::ErrorTitle,
                       MessageIcon::Warning);
    return written;
}

} // namespace pokori
