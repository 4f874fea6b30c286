#include "ui/ledger/ledger_status_line.h"

#include "ui_ledger_status_line.h"

#include "commands/budget_data.h"
#include "commands/budget_texts.h"
#include "commands/ledger_document.h"
#include "commands/messages.h"
#include "ui/common/plain_text.h"
#include "ui/common/readable_colour.h"

#include <QEvent>
#include <QTimer>

namespace pokori {

namespace {

// The grid lays out at most this much of a cell; the line no more.
constexpr qsizetype MaxShownCharacters = 4096;

// A 内訳 as one line of plain text: line breaks and other controls as blanks,
// nothing that would turn the text around.
QString oneLine(const QString &detail)
{
    QString text = withoutDirectionControls(detail.left(MaxShownCharacters));
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text;
}

} // namespace

LedgerStatusLine::LedgerStatusLine(LedgerDocument &document, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::LedgerStatusLine), m_document(document),
      m_today([] { return QDate::currentDate(); })
{
    m_ui->setupUi(this);
    // A line of its own height: it never grows the window with what it shows.
    const int line = fontMetrics().height();
    for (QLabel *label : {m_ui->cursorDetail, m_ui->budgetLeft, m_ui->unsavedMark})
        label->setFixedHeight(line + 2);

    m_pending = new QTimer(this);
    m_pending->setSingleShot(true);
    m_pending->setInterval(0);
    connect(m_pending, &QTimer::timeout, this, &LedgerStatusLine::refresh);
    // The clock is asked once a minute: a timer set for midnight would miss a
    // machine that slept through it, or a clock that was set.
    m_dayCheck = new QTimer(this);
    m_dayCheck->setInterval(60 * 1000);
    connect(m_dayCheck, &QTimer::timeout, this, &LedgerStatusLine::checkDay);
    m_dayCheck->start();

    LedgerTable &table = document.table();
    connect(&table, &LedgerTable::rowsInserted, this, &LedgerStatusLine::scheduleRefresh);
    connect(&table, &LedgerTable::rowsRemoved, this, &LedgerStatusLine::scheduleRefresh);
    connect(&table, &LedgerTable::cellsChanged, this, &LedgerStatusLine::scheduleRefresh);
    connect(&table, &LedgerTable::cursorChanged, this, &LedgerStatusLine::showDetail);
    QUndoStack &history = document.undoStack();
    connect(&history, &QUndoStack::cleanChanged, this, &LedgerStatusLine::scheduleRefresh);
    connect(&history, &QUndoStack::indexChanged, this, &LedgerStatusLine::scheduleRefresh);
    connect(&document, &LedgerDocument::ledgerDataChanged, this, [this](const QString &key) {
        if (key.isEmpty() || key == BudgetKey || key == GoalsKey)
            scheduleRefresh();
    });
    refresh();
}

LedgerStatusLine::~LedgerStatusLine() = default;

void LedgerStatusLine::setClock(std::function<QDate()> today)
{
    m_today = std::move(today);
    refresh();
}

void LedgerStatusLine::checkDay()
{
    if (m_today() != m_shownDay)
        refresh();
}

void LedgerStatusLine::scheduleRefresh() { m_pending->start(); }

void LedgerStatusLine::refresh()
{
    m_pending->stop();
    showDetail();
    showBudget();
    const bool unsaved = m_document.hasUnsavedEntries();
    m_ui->unsavedMark->setText(unsaved ? msg::UnsavedMark : QString());
    m_ui->unsavedMark->setAccessibleDescription(unsaved ? msg::UnsavedSpoken : QString());
    m_ui->unsavedMark->setToolTip(unsaved ? msg::UnsavedSpoken : QString());
    checkGoals();
    Q_EMIT refreshed();
}

void LedgerStatusLine::showDetail()
{
    const LedgerTable &table = m_document.table();
    const int row = table.Row();
    m_detail =
        row >= 1 && row < table.Rows() ? oneLine(table.TextMatrix(row, ColDetail)) : QString();
    QLabel *label = m_ui->cursorDetail;
    const QString shown = m_detail.isEmpty() ? QString() : msg::CursorDetail.arg(m_detail);
    // As much as the line holds; the whole text in the tooltip and for a
    // screen reader.
    label->setText(
        label->fontMetrics().elidedText(shown, Qt::ElideRight, std::max(0, label->width())));
    label->setToolTip(label->text() == shown ? QString() : plainToolTip(shown));
    label->setAccessibleDescription(shown);
}

void LedgerStatusLine::showBudget()
{
    m_shownDay = m_today();
    const Budget budget = ledgerBudget(m_document);
    QLabel *label = m_ui->budgetLeft;
    m_overspent = false;
    QString text;
    if (budget.monthly) {
        const MonthBudgetUse use = budgetUse(m_document.table(), budget, monthOfDate(m_shownDay));
        text = budgetStatusText(*use.whole);
        m_overspent = use.whole->overspent();
    }
    if (label->text() != text) {
        label->setText(text);
        label->setAccessibleDescription(text);
    }
    QPalette colours = palette();
    if (m_overspent)
        colours.setColor(QPalette::WindowText, readableRed(colours.color(QPalette::Window)));
    // Set again only when it changes: a palette set makes the label and its
    // line paint again, after every edit.
    if (label->palette() != colours)
        label->setPalette(colours);
}

void LedgerStatusLine::checkGoals()
{
    QList<KeptGoal> goals = ledgerGoals(m_document);
    if (goals.isEmpty())
        return;
    const qint64 balance = balanceAtEndOf(m_document.table(), m_shownDay);
    QList<SavingGoal> reached;
    for (KeptGoal &kept : goals)
        if (kept.reachedSaidAt != kept.goal.amount && balance >= kept.goal.amount) {
            kept.reachedSaidAt = kept.goal.amount;
            reached.append(kept.goal);
        }
    if (reached.isEmpty())
        return;
    // Remembered first: whatever the window does with the news, it is said once.
    setLedgerGoals(m_document, goals);
    for (const SavingGoal &goal : reached)
        Q_EMIT goalReached(goal.name, goal.amount);
}

QString LedgerStatusLine::budgetText() const { return m_ui->budgetLeft->text(); }

bool LedgerStatusLine::showsUnsaved() const { return !m_ui->unsavedMark->text().isEmpty(); }

QColor LedgerStatusLine::budgetColour() const
{
    return m_ui->budgetLeft->palette().color(QPalette::WindowText);
}

void LedgerStatusLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A desktop switched to dark (or back) gets its own red.
    if (event->type() == QEvent::PaletteChange)
        showBudget();
}

void LedgerStatusLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showDetail();
}

} // namespace pokori
