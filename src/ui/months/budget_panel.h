#pragma once

#include "commands/budget_data.h"

#include <QDate>
#include <QList>
#include <QScopedPointer>
#include <QWidget>

#include <functional>

namespace Ui {
class BudgetPanel;
}

class QTreeWidget;

namespace pokori {

class LedgerDocument;
class MonthlyTotalsModel;

// The part of 月ごとの集計 that measures the ledger against what its user set
// for it: each goal with what is missing and when it is reached, and for each
// month (the newest first) its budget, what was spent and what is left, with
// a bar, for the whole month and for each 費目 that has a budget. Hidden while
// the ledger has neither a budget nor a goal.
class BudgetPanel : public QWidget {
    Q_OBJECT

public:
    BudgetPanel(LedgerDocument &document, MonthlyTotalsModel &model, QWidget *parent = nullptr);
    ~BudgetPanel() override;

    // Whether there is anything to show (a budget or a goal).
    bool hasContent() const { return m_hasContent; }
    QTreeWidget *budgetTable() const;
    // The goals' sentences as shown, one a goal.
    QStringList goalTexts() const { return m_goalTexts; }
    // The goals as the chart draws them: name and amount.
    const QList<SavingGoal> &goals() const { return m_goals; }

    // Today as the panel takes it (the system clock unless set; tests).
    void setClock(std::function<QDate()> today);
    void refresh();

Q_SIGNALS:
    // After each refresh.
    void refreshed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showGoals(QDate today);
    void showBudget(QDate today);

    QScopedPointer<Ui::BudgetPanel> m_ui;
    LedgerDocument &m_document;
    MonthlyTotalsModel &m_model;
    std::function<QDate()> m_today;
    QStringList m_goalTexts;
    QList<SavingGoal> m_goals;
    bool m_hasContent = false;
};

} // namespace pokori
