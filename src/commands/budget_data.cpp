/*
 * Converts a ledger's budget and saving goals between their structs and the JSON that
 * LedgerDocument keeps under BudgetKey and GoalsKey, and turns typed text into whole yen. Reading
 * goes from ledgerValue() through a FromJson function, whose numbers pass amountOf(); writing goes
 * through a ToJson function to setLedgerValue() and replaces the whole value. The readers drop a
 * bad item and go on, so one bad entry does not cost the others.
 */
#include "commands/budget_data.h"

#include "commands/ledger_document.h"
#include "ledger/categories.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace pokori {

namespace {

const QString MonthlyField = QStringLiteral("monthly");
const QString CategoriesField = QStringLiteral("categories");
const QString CategoryField = QStringLiteral("category");
const QString AmountField = QStringLiteral("amount");
const QString NameField = QStringLiteral("name");
const QString DueField = QStringLiteral("due");
const QString ReachedField = QStringLiteral("reachedSaidAt");

// Kept as numbers: whole yen, and far inside a double's exact range.
std::optional<qint64> amountOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast, since converting a double beyond qint64 is undefined.
    // The last test finds decimals: 1250.5 casts to 1250, which differs, so nothing is returned.
    if (number < 0 || number > double(MaxBudgetAmount) || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

DecimalSum yen(qint64 amount)
{
    return DecimalSum::fromAmountText(QString::number(amount)).value_or(DecimalSum());
}

// Cuts decimals toward zero: a sum of 1250.5 is kept as 1250, since amountOf() would refuse the
// decimals on reading.
qint64 wholeYen(const DecimalSum &sum) { return qint64(sum.toDouble()); }

} // namespace

std::optional<qint64> readBudgetAmount(const QString &typed)
{
    // Step by step, １，２５０円 becomes 1,250円 in this loop, then 1,250, then 1250.
    QString text;
    for (QChar c : typed.trimmed()) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            text.append(QChar(u'0' + (u - u'０')));
        else if (u == u'，')
            text.append(u',');
        else
            text.append(c);
    }
    // Only one 円 is cut, so 100円円 fails the pattern below. The second trim takes the space that
    // "1,250 円" leaves behind.
    if (text.endsWith(u'円'))
        text.chop(1);
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    // Digits, with commas between groups of three when there are any.
    static const QRegularExpression Whole(QStringLiteral("^([0-9]+|[0-9]{1,3}(,[0-9]{3})+)$"));
    if (!Whole.match(text).hasMatch())
        return std::nullopt;
    text.remove(u',');
    // Nine digits fit a qint64, so toLongLong() cannot overflow. Leading zeros count too:
    // 0000000100 has ten digits and is refused, small as its value is.
    if (text.size() > 9)
        return std::nullopt;
    const qint64 value = text.toLongLong();
    if (value > MaxBudgetAmount)
        return std::nullopt;
    return value;
}

QJsonValue budgetToJson(const Budget &budget)
{
    if (budget.isEmpty())
        return QJsonValue();
    QJsonObject object;
    if (budget.monthly)
        object.insert(MonthlyField, double(wholeYen(*budget.monthly)));
    QJsonArray categories;
    for (const Budget::ForCategory &each : budget.categories)
        categories.append(QJsonObject{{CategoryField, each.category},
                                      {AmountField, double(wholeYen(each.amount))}});
    if (!categories.isEmpty())
        object.insert(CategoriesField, categories);
    return object;
}

Budget budgetFromJson(const QJsonValue &value)
{
    Budget budget;
    const QJsonObject object = value.toObject();
    // Zero passes amountOf(), so a kept monthly budget of 0 is read as a budget, not as none.
    if (const auto monthly = amountOf(object.value(MonthlyField)))
        budget.monthly = yen(*monthly);
    for (const QJsonValue &item : object.value(CategoriesField).toArray()) {
        const QString name = item.toObject().value(CategoryField).toString();
        const auto amount = amountOf(item.toObject().value(AmountField));
        if (!isCategoryName(name) || !amount)
            continue;
        // Of two entries for one category the first is kept.
        const bool twice =
            std::any_of(budget.categories.cbegin(), budget.categories.cend(),
                        [&](const Budget::ForCategory &b) { return b.category == name; });
        if (!twice)
            budget.categories.append({name, yen(*amount)});
    }
    return budget;
}

QJsonValue goalsToJson(const QList<KeptGoal> &goals)
{
    if (goals.isEmpty())
        return QJsonValue();
    QJsonArray array;
    for (const KeptGoal &kept : goals) {
        QJsonObject object{{NameField, kept.goal.name}, {AmountField, double(kept.goal.amount)}};
        if (kept.goal.due)
            object.insert(DueField, kept.goal.due->toString(Qt::ISODate));
        if (kept.reachedSaidAt > 0)
            object.insert(ReachedField, double(kept.reachedSaidAt));
        array.append(object);
    }
    return array;
}

QList<KeptGoal> goalsFromJson(const QJsonValue &value)
{
    QList<KeptGoal> goals;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject object = item.toObject();
        KeptGoal kept;
        kept.goal.name = object.value(NameField).toString().trimmed();
        const auto amount = amountOf(object.value(AmountField));
        // amountOf() lets 0 through, but a goal must be for more than that.
        if (kept.goal.name.isEmpty() || !amount || *amount <= 0)
            continue;
        kept.goal.amount = *amount;
        // A missing or unreadable date leaves the goal without a due day; the goal itself stays.
        const QDate due = QDate::fromString(object.value(DueField).toString(), Qt::ISODate);
        if (due.isValid())
            kept.goal.due = due;
        // Missing or out of range becomes 0, which matches goalsToJson() leaving the field out
        // when nothing was said.
        kept.reachedSaidAt = amountOf(object.value(ReachedField)).value_or(0);
        goals.append(kept);
    }
    return goals;
}

Budget ledgerBudget(const LedgerDocument &document)
{
    return budgetFromJson(document.ledgerValue(BudgetKey));
}

bool setLedgerBudget(LedgerDocument &document, const Budget &budget)
{
    return document.setLedgerValue(BudgetKey, budgetToJson(budget));
}

QList<KeptGoal> ledgerGoals(const LedgerDocument &document)
{
    return goalsFromJson(document.ledgerValue(GoalsKey));
}

bool setLedgerGoals(LedgerDocument &document, const QList<KeptGoal> &goals)
{
    return document.setLedgerValue(GoalsKey, goalsToJson(goals));
}

bool renameBudgetCategory(LedgerDocument &document, const QString &from, const QString &to)
{
    Budget budget = ledgerBudget(document);
    bool renamed = false;
    for (Budget::ForCategory &item : budget.categories) {
        if (item.category == from) {
            item.category = to;
            renamed = true;
        }
    }
    // With no budget under `from` there is nothing to write, and that counts as success.
    return !renamed || setLedgerBudget(document, budget);
}

} // namespace pokori
