#pragma once

#include "ledger/budget.h"
#include "ledger/saving_goal.h"

#include <QDate>
#include <QString>

namespace pokori {

// 「今月の残り 1,250円（予算 3,000円）」, or 「今月は250円の使いすぎ（予算 3,000円）」
// once more than the budget was spent.
QString budgetStatusText(const BudgetUse &use);

// A sum of yen as the texts show it: "1,250", decimals kept as written.
QString yenText(const DecimalSum &amount);
QString yenText(qint64 amount);

// The day of a goal: 「3月10日」 within today's year, else 「2028年3月10日」.
QString goalDayText(QDate day, QDate today);

// Where a goal stands, in one sentence:
// 「ゲーム機まで あと12,000円。毎週1,500円ずつ貯めれば3月10日に届きます」.
QString goalText(const SavingGoal &goal, const GoalPace &pace, QDate today);

} // namespace pokori
