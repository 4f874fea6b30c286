#include "ui/find/find_box.h"

#include "ui_find_box.h"

#include "ledger/ledger_table.h"
#include "ui/common/window_placement.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace pokori {

namespace {

const QString NotFound = QStringLiteral("見つかりません");
const QString Position = QStringLiteral("%1 / %2 件");
const QString Count = QStringLiteral("%1 件");
const QString WrappedToTop = QStringLiteral("（先頭に戻りました）");
const QString WrappedToBottom = QStringLiteral("（末尾に戻りました）");
const QString StatusName = QStringLiteral("検索の結果");

} // namespace

FindBox::FindBox(const LedgerTable &table, const LedgerFinder &finder, QWidget *owner)
    : QWidget(owner, Qt::Tool), m_ui(new Ui::FindBox), m_table(table), m_finder(finder)
{
    m_ui->setupUi(this);
    // One of the ledger's windows: it never keeps the program running alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(sizeHint());

    Ui::FindBox &ui = *m_ui;
    connect(ui.findNext, &QPushButton::clicked, this, &FindBox::findNext);
    connect(ui.findPrevious, &QPushButton::clicked, this, &FindBox::findPrevious);
    connect(ui.findText, &QLineEdit::textChanged, this, &FindBox::forgetMatches);
    for (QAbstractButton *option :
         {static_cast<QAbstractButton *>(ui.inDetail), static_cast<QAbstractButton *>(ui.inDate),
          static_cast<QAbstractButton *>(ui.inAmount),
          static_cast<QAbstractButton *>(ui.inCategory),
          static_cast<QAbstractButton *>(ui.ignoreCaseAndWidth),
          static_cast<QAbstractButton *>(ui.ignoreKana)})
        connect(option, &QAbstractButton::toggled, this, &FindBox::forgetMatches);

    // What is found changes with the ledger; where the cursor stands among the
    // matches changes with every click in the grid.
    connect(&table, &LedgerTable::rowsInserted, this, &FindBox::forgetMatches);
    connect(&table, &LedgerTable::rowsRemoved, this, &FindBox::forgetMatches);
    connect(&table, &LedgerTable::cellsChanged, this, [this](int, int left) {
        if (left != ColBalance)
            forgetMatches();
    });
    connect(&table, &LedgerTable::cursorChanged, this, [this] { showStatus(); });
}

FindBox::~FindBox() = default;

void FindBox::showBox(QWidget *beside, const QList<QRect> &taken)
{
    // Only the first showing beside a window places the box; later ones leave it where the user
    // moved it.
    if (!m_placed && beside) {
        placeBeside(beside, taken);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    m_ui->findText->setFocus(Qt::ShortcutFocusReason);
    m_ui->findText->selectAll();
    // forgetMatches() leaves the status alone while the box is hidden, so it may be out of date by
    // now.
    showStatus();
}

void FindBox::placeBeside(QWidget *beside, const QList<QRect> &taken)
{
    if (placementLeftToCompositor())
        return;
    // Beside the ledger where the screen has room, so that none of its rows
    // is covered; else over its lower right corner, the buttons rather than
    // the rows.
    const QScreen *screen = beside->screen() ? beside->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before its first show the box has no frame yet: the ledger's stands in.
    const QSize frame = sizeHint().grownBy(windowFrameMargins(this));
    // For a window, move() sets the corner of the frame, not of the contents, so the frame margins
    // are counted in the size above.
    move(placedOverCorner(beside->frameGeometry(), frame, screen->availableGeometry(), taken)
             .topLeft());
}

FindQuery FindBox::query() const
{
    FindQuery query;
    query.text = m_ui->findText->text();
    query.field = m_ui->inDate->isChecked()       ? FindField::Date
                  : m_ui->inAmount->isChecked()   ? FindField::Amount
                  : m_ui->inCategory->isChecked() ? FindField::Category
                                                  : FindField::Detail;
    query.ignoreCaseAndWidth = m_ui->ignoreCaseAndWidth->isChecked();
    query.ignoreKana = m_ui->ignoreKana->isChecked();
    return query;
}

// Searches on the first call after a change and answers from the kept list after that. The
// reference is to the list itself, which forgetMatches() empties, so don't hold it across a
// change.
const QList<int> &FindBox::matches() const
{
    if (!m_matchesKnown) {
        m_matches = m_finder.findRows(query());
        m_matchesKnown = true;
    }
    return m_matches;
}

void FindBox::forgetMatches()
{
    // Cleared before showStatus() below, which would otherwise count the old rows.
    m_matchesKnown = false;
    m_matches.clear();
    // Worked out only while someone can read it: a hidden box costs a change
    // of the ledger nothing.
    if (isVisible())
        showStatus();
}

bool FindBox::findNext() { return step(true); }
bool FindBox::findPrevious() { return step(false); }

bool FindBox::step(bool forward)
{
    const std::optional<FindStep> found = stepThroughMatches(matches(), m_table.Row(), forward);
    if (!found) {
        showStatus();
        return false;
    }
    // Sent before the status is written: a receiver that moves the cursor at once sets off
    // showStatus() without a note, and the call below then puts the note back.
    Q_EMIT rowFound(found->row);
    showStatus(found->wrapped ? (forward ? WrappedToTop : WrappedToBottom) : QString());
    return true;
}

void FindBox::showStatus(const QString &note)
{
    QString text;
    if (!m_ui->findText->text().isEmpty()) {
        const QList<int> &rows = matches();
        const auto at = std::lower_bound(rows.begin(), rows.end(), m_table.Row());
        if (rows.isEmpty())
            text = NotFound;
        else if (at != rows.end() && *at == m_table.Row())
            text = Position.arg(at - rows.begin() + 1).arg(rows.size()) + note;
        else
            text = Count.arg(rows.size());
    }
    m_ui->findStatus->setText(text);
    // Heard as well as seen: the label is named by the result (a fixed name
    // would hide its text), and the text box, where the focus stays while
    // Enter finds, is described by it; a screen reader speaks a change of
    // the focused control's description.
    const QString spoken = text.isEmpty() ? StatusName : text;
    if (m_ui->findStatus->accessibleName() != spoken) {
        m_ui->findStatus->setAccessibleName(spoken);
        QAccessibleEvent named(m_ui->findStatus, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    if (m_ui->findText->accessibleDescription() != text) {
        m_ui->findText->setAccessibleDescription(text);
        QAccessibleEvent described(m_ui->findText, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
}

void FindBox::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // Enter steps forward, Shift+Enter back; with other modifiers the key goes to QWidget.
        step(mods == Qt::NoModifier);
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBox::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and does
    // not count as closing.
    if (!event->spontaneous())
        Q_EMIT closed();
}

} // namespace pokori
