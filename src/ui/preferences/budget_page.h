#pragma once

#include "commands/budget_data.h"

#include <QScopedPointer>
#include <QWidget>

#include <optional>

namespace Ui {
class BudgetPage;
}

namespace pokori {

class LedgerDocument;

// The page 予算と目標 of 設定: the open ledger's monthly budget, its 費目
// budgets and its goals, kept with that ledger's own data (never in the
// settings, never in the .m&m file).
class BudgetPage : public QWidget {
    Q_OBJECT

public:
    explicit BudgetPage(LedgerDocument &document, QWidget *parent = nullptr);
    ~BudgetPage() override;

    // Whether everything typed reads. If not, says what does not (a message
    // over the page) and puts the focus on it.
    bool checkInput();
    // The same without a word.
    bool inputReads() { return readInput(false).has_value(); }
    // Keeps what the page shows with the ledger. False, after saying so, when
    // the ledger's data could not be written (it still holds while the ledger
    // is open).
    bool store();

private:
    struct Typed {
        Budget budget;
        QList<KeptGoal> goals;
    };
    // What the page holds, or nothing (after the message, when tell is set).
    std::optional<Typed> readInput(bool tell);
    void refuse(const QString &text, int row, int column, bool goalsTable);
    void showBudget();
    void showGoals();
    void addGoalRow();
    void removeGoalRow();
    QString emptyCell() const;

    QScopedPointer<Ui::BudgetPage> m_ui;
    LedgerDocument &m_document;
    QList<KeptGoal> m_kept;
};

} // namespace pokori
