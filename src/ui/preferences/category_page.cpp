/*
 * Edits a private copy of the ledger's categories and brings it to the ledger in one go. The
 * buttons change m_items and then rebuild the tree with showItems(), so that row i of the tree is
 * m_items[i]. Renames and removals that concern the ledger are also logged in m_changes, in order.
 * apply() replays that log first, then hands over the whole list for what the log does not carry:
 * additions, order, side and colour. Adding and switching sides rely on payments standing before
 * deposits.
 */
#include "ui/preferences/category_page.h"

#include "ui_category_page.h"

#include "commands/ledger_document.h"
#include "commands/messages.h"
#include "ui/common/icons.h"
#include "ui/common/message_box.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace pokori {

CategoryPage::CategoryPage(LedgerDocument &document, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::CategoryPage), m_document(document)
{
    m_ui->setupUi(this);
    const CategoryList &list = CategoryList::of(document);
    // A filled first field marks the category as one the ledger already has; rename() and remove()
    // use it to decide whether to log a change.
    for (const Category &c : list.categories())
        m_items.append({c.name, c, list.entryCount(c.name)});
    m_ui->categoryList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_ui->categoryList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_ui->categoryList->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_ui->categoryList->header()->setStretchLastSection(false);
    showItems(0);

    connect(m_ui->addPayment, &QPushButton::clicked, this, [this] { add(CategoryKind::Payment); });
    connect(m_ui->addDeposit, &QPushButton::clicked, this, [this] { add(CategoryKind::Deposit); });
    connect(m_ui->renameCategory, &QPushButton::clicked, this, &CategoryPage::rename);
    connect(m_ui->removeCategory, &QPushButton::clicked, this, &CategoryPage::remove);
    connect(m_ui->moveUp, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_ui->moveDown, &QPushButton::clicked, this, [this] { move(1); });
    connect(m_ui->switchKind, &QPushButton::clicked, this, &CategoryPage::switchKind);
    connect(m_ui->chooseColour, &QPushButton::clicked, this, &CategoryPage::chooseColour);
    // Runs on each change of the current row, including the one showItems() causes after an edit,
    // so the buttons follow the list without further calls. The move buttons also need a neighbour
    // of the same kind, the condition move() itself checks.
    connect(m_ui->categoryList, &QTreeWidget::currentItemChanged, this, [this] {
        const int i = currentItem();
        const bool chosen = i >= 0;
        for (QPushButton *b :
             {m_ui->renameCategory, m_ui->removeCategory, m_ui->switchKind, m_ui->chooseColour})
            b->setEnabled(chosen);
        m_ui->moveUp->setEnabled(chosen && i > 0 &&
                                 m_items.at(i - 1).category.kind == m_items.at(i).category.kind);
        m_ui->moveDown->setEnabled(chosen && i + 1 < m_items.size() &&
                                   m_items.at(i + 1).category.kind == m_items.at(i).category.kind);
    });
    // The first row was made current before the handler was connected, so the signal is sent once
    // by hand to set the buttons. With an empty list the current item is null and they are all
    // disabled.
    Q_EMIT m_ui->categoryList->currentItemChanged(m_ui->categoryList->currentItem(), nullptr);
}

CategoryPage::~CategoryPage() = default;

// Rebuilds the tree from m_items and makes the given row current. The index may lie past the end:
// after the last of three items is removed, 2 is cut to 1.
void CategoryPage::showItems(int current)
{
    QTreeWidget *view = m_ui->categoryList;
    view->clear();
    for (const Item &item : m_items) {
        auto *row = new QTreeWidgetItem(view);
        const bool deposit = item.category.kind == CategoryKind::Deposit;
        const QString kind = property(deposit ? "depositText" : "paymentText").toString();
        const QString entries = property("entriesText").toString().arg(item.entries);
        row->setText(0, item.category.name);
        row->setIcon(0, categoryMark(item.category.color));
        row->setText(1, kind);
        row->setText(2, entries);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // Read as one line: the name, its side, its entries.
        row->setData(0, Qt::AccessibleTextRole,
                     item.category.name + QLatin1Char(' ') + kind + QLatin1Char(' ') + entries);
    }
    // The test for an empty list is needed because std::clamp is undefined when its upper bound,
    // here -1, is below the lower one.
    if (!m_items.isEmpty())
        view->setCurrentItem(view->topLevelItem(std::clamp<int>(current, 0, m_items.size() - 1)));
}

// Gives the index into m_items, or -1 when no row is current; the editing methods return early on
// a negative index.
int CategoryPage::currentItem() const
{
    QTreeWidgetItem *row = m_ui->categoryList->currentItem();
    return row ? m_ui->categoryList->indexOfTopLevelItem(row) : -1;
}

// Asks until the name is accepted or the dialog is cancelled. The refused text, trimmed, is
// offered again so that it can be corrected rather than retyped. Pass the item's present name as
// own when renaming, or it would be refused as its own duplicate.
std::optional<QString> CategoryPage::askName(const QString &title, const QString &label,
                                             const QString &start, const QString &own)
{
    QString typed = start;
    for (;;) {
        QInputDialog ask(this);
        ask.setObjectName(QStringLiteral("CategoryNameDialog"));
        ask.setWindowTitle(title);
        ask.setLabelText(label);
        ask.setTextValue(typed);
        ask.setOkButtonText(QStringLiteral("OK"));
        ask.setCancelButtonText(QStringLiteral("キャンセル"));
        if (ask.exec() != QDialog::Accepted)
            return std::nullopt;
        typed = ask.textValue().trimmed();
        std::optional<QString> refusal = categoryNameRefusal(typed);
        // Compared with the names on the page, not those in the ledger, so a name freed here by a
        // rename or removal can be used again before apply().
        const bool taken = std::any_of(m_items.cbegin(), m_items.cend(), [&](const Item &i) {
            return i.category.name == typed && typed != own;
        });
        if (!refusal && taken)
            refusal = msg::DuplicateCategoryName.arg(typed);
        if (!refusal)
            return typed;
        showMessageBox(this, *refusal, msg::ErrorTitle, MessageIcon::Warning);
    }
}

void CategoryPage::add(CategoryKind kind)
{
    const bool deposit = kind == CategoryKind::Deposit;
    const auto name =
        askName(property("addTitle").toString(),
                property(deposit ? "addDepositLabel" : "addPaymentLabel").toString(), QString());
    if (!name)
        return;
    // At the end of its side, in the colour the list would give it.
    const Category category{*name, kind, CategoryList::of(m_document).color(*name)};
    // A deposit goes at the very end, a payment just after the last payment: with four payments
    // and two deposits, at index 4.
    qsizetype at = m_items.size();
    if (!deposit) {
        at = 0;
        while (at < m_items.size() && m_items.at(at).category.kind == CategoryKind::Payment)
            ++at;
    }
    // The empty original and the zero count mark it as unknown to the ledger, so renaming or
    // removing it later logs nothing.
    m_items.insert(at, Item{QString(), category, 0});
    showItems(static_cast<int>(at));
}

void CategoryPage::rename()
{
    const int i = currentItem();
    if (i < 0)
        return;
    Item &item = m_items[i];
    const auto name = askName(property("renameTitle").toString(),
                              property("renameLabel").toString().arg(item.category.name),
                              item.category.name, item.category.name);
    if (!name || *name == item.category.name)
        return;
    // A name the ledger knows rewrites its entries on OK; one added here has none.
    if (!item.original.isEmpty() || item.entries > 0)
        m_changes.append({item.category.name, *name});
    // The field original keeps its old value, so later changes are logged too, each from the name
    // then in force: A to B to C gives the two steps A to B and B to C.
    item.category.name = *name;
    showItems(i);
}

void CategoryPage::remove()
{
    const int i = currentItem();
    if (i < 0)
        return;
    // The change is logged before removeAt(), which would leave this reference dangling. An empty
    // target name stands for removal.
    const Item &item = m_items.at(i);
    if (!item.original.isEmpty() || item.entries > 0)
        m_changes.append({item.category.name, QString()});
    m_items.removeAt(i);
    // The same index now selects the item that followed, or the new last one.
    showItems(i);
}

// Swaps with the neighbour above (-1) or below (1). Refusing a neighbour of the other kind keeps
// the payments together before the deposits.
void CategoryPage::move(int by)
{
    const int i = currentItem();
    const int j = i + by;
    if (i < 0 || j < 0 || j >= m_items.size() ||
        m_items.at(j).category.kind != m_items.at(i).category.kind)
        return;
    m_items.swapItemsAt(i, j);
    showItems(j);
}

void CategoryPage::switchKind()
{
    const int i = currentItem();
    if (i < 0)
        return;
    // Taken out before the search below, so that its old place does not count. With payments A, B,
    // C and deposit D, switching B leaves A, C, D and puts it back at index 2, first of the
    // deposits.
    Item item = m_items.takeAt(i);
    item.category.kind =
        item.category.kind == CategoryKind::Payment ? CategoryKind::Deposit : CategoryKind::Payment;
    // First of the deposits, or last of the payments: next to where it was.
    qsizetype at = 0;
    while (at < m_items.size() && m_items.at(at).category.kind == CategoryKind::Payment)
        ++at;
    m_items.insert(at, item);
    showItems(static_cast<int>(at));
}

void CategoryPage::chooseColour()
{
    const int i = currentItem();
    if (i < 0)
        return;
    Item &item = m_items[i];
    const QColor chosen = QColorDialog::getColor(
        item.category.color, this, property("colourTitle").toString().arg(item.category.name),
        QColorDialog::DontUseNativeDialog);
    // An invalid colour means that the dialog was cancelled.
    if (!chosen.isValid())
        return;
    item.category.color = chosen;
    showItems(i);
}

void CategoryPage::apply()
{
    CategoryList &list = CategoryList::of(m_document);
    // In the order made, each valid where it stood: a chain of renames
    // replays as the user made it.
    for (const Change &change : m_changes) {
        if (change.to.isEmpty())
            list.remove(change.from);
        else
            list.rename(change.from, change.to);
    }
    // Emptied so that a second apply() would not replay the same changes.
    m_changes.clear();
    QList<Category> categories;
    for (const Item &item : m_items)
        categories.append(item.category);
    // Comes after the replay, because the logged steps start from the names the ledger still had.
    // The comparison includes the order, and an unchanged list is not set again.
    if (categories != list.categories())
        list.setCategories(categories);
}

} // namespace pokori
