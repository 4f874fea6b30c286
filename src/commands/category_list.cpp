/*
 * Keeps a ledger's list of 費目: those in the ledger's data (or the defaults), joined by the names
 * its entries use. Each table row is recorded as a name id and a side, and the table's signals
 * keep those records and the counts per name current; rebuild() merges both sources and emits
 * changed() when the result differs. Edits take another path: setCategories() writes to the
 * document, and the list is read again when ledgerDataChanged arrives. Renames and removals that
 * touch entries run as a CategoryChange on the undo stack.
 */
#include "commands/category_list.h"

#include "commands/budget_data.h"
#include "commands/ledger_document.h"
#include "commands/messages.h"
#include "commands/repeated_entries.h"
#include "files/cp932.h"
#include "ledger/categories.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUndoCommand>

namespace pokori {

namespace {

const QString PaymentsItem = QStringLiteral("payments");
const QString DepositsItem = QStringLiteral("deposits");
const QString NameItem = QStringLiteral("name");
const QString ColorItem = QStringLiteral("color");

// A hash of the name that is the same in every run (qHash is seeded), so a
// name keeps its colour from one start to the next.
quint32 stableHash(QStringView name)
{
    // Works on UTF-16 units and wraps at 32 bits. Any change to the steps or constants would
    // recolour the names that have no kept colour.
    quint32 h = 2166136261u; // FNV-1a
    for (QChar c : name) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

QColor paletteColor(qsizetype index)
{
    // The index wraps: with 13 colours, index 13 gives the first one again.
    const QList<QColor> &palette = categoryPalette();
    return palette.at(index % palette.size());
}

// The defaults take the palette in their order, so that the first lists
// look apart from one another.
QList<Category> defaultCategories()
{
    // list.size() is the index of the entry being added, so the deposits carry on in the palette
    // where the payments stopped.
    QList<Category> list;
    for (const QString &name : defaultPaymentCategories())
        list.append({name, CategoryKind::Payment, paletteColor(list.size())});
    for (const QString &name : defaultDepositCategories())
        list.append({name, CategoryKind::Deposit, paletteColor(list.size())});
    return list;
}

// Payments first, each side in the order given.
QList<Category> sidesInOrder(const QList<Category> &categories)
{
    QList<Category> list;
    list.reserve(categories.size());
    for (const Category &c : categories)
        if (c.kind == CategoryKind::Payment)
            list.append(c);
    for (const Category &c : categories)
        if (c.kind == CategoryKind::Deposit)
            list.append(c);
    return list;
}

} // namespace

// Nothing returned means the name may be used; otherwise the text says why not. The tests run from
// the plainest reason to the most special, and the first that fails gives the message.
std::optional<QString> categoryNameRefusal(const QString &name)
{
    if (name.isEmpty())
        return msg::NoCategoryName;
    if (name == msg::Uncategorised)
        return msg::ReservedCategoryName;
    if (!isCategoryName(name))
        return msg::BadCategoryName.arg(name);
    char32_t unencodable = 0;
    // The files are written in CP932, so a name must encode in full. The character that does not
    // is named in the message.
    if (cp932::encode(name, &unencodable).isNull() || unencodable != 0)
        return msg::UnencodableCategoryName.arg(name, QString::fromUcs4(&unencodable, 1));
    return std::nullopt;
}

// One rename or removal of a 費目 as the history keeps it: the 内訳 of the rows
// it rewrote before and after, and the list entry before and after. Undo and
// redo put back those texts and change that entry of the list as it then
// stands, so that a change of order or colour made in between stays.
class CategoryChange : public QUndoCommand {
public:
    // Reads the old texts from the table, so it must be built before the rows are rewritten.
    // `rows` must be in ascending order, as rowsWith() gives them, because writeRows() takes the
    // first and last as the span. For a removal the new name is empty.
    CategoryChange(LedgerDocument &document, const QString &text, Category before,
                   std::optional<Category> after, int position, QList<int> rows)
        : m_document(document), m_before(std::move(before)), m_after(std::move(after)),
          m_position(position), m_rows(std::move(rows))
    {
        setText(text);
        const LedgerTable &table = document.table();
        const QString name = m_after ? m_after->name : QString();
        m_oldTexts.reserve(m_rows.size());
        m_newTexts.reserve(m_rows.size());
        for (int row : m_rows) {
            m_oldTexts.append(table.TextMatrix(row, ColDetail));
            m_newTexts.append(withCategory(m_oldTexts.constLast(), name));
        }
    }

    // The list first, so that the entries find their 費目 where it stands
    // rather than joining the list at its end.
    void redo() override
    {
        changeList(m_before.name, m_after);
        writeRows(m_newTexts);
    }
    void undo() override
    {
        // After a rename the entry stands under its new name. After a removal it is looked for
        // under the old one, normally not found, and so inserted again.
        changeList(m_after ? m_after->name : m_before.name, m_before);
        writeRows(m_oldTexts);
    }

private:
    void changeList(const QString &from, const std::optional<Category> &to)
    {
        CategoryList &list = CategoryList::of(m_document);
        QList<Category> categories = list.categories();
        // The entry is found by name, not by position, since the order may have changed since.
        // Four cases: found with a target renames it and leaves its colour and side alone; found
        // without one erases it; not found with a target inserts it; neither leaves the list as it
        // is.
        const auto at = std::find_if(categories.begin(), categories.end(),
                                     [&](const Category &c) { return c.name == from; });
        if (at != categories.end()) {
            if (to) {
                at->name = to->name;
                // The 費目's budget and repeated entries go with its name,
                // both ways.
                renameBudgetCategory(m_document, from, to->name);
                renameRepeatedCategory(m_document, from, to->name);
            } else {
                categories.erase(at);
            }
        } else if (to) {
            // The list may have become shorter since: position 7 in a list of 5 becomes 5, the
            // end.
            categories.insert(std::min<qsizetype>(m_position, categories.size()), *to);
        }
        list.setCategories(categories);
    }

    void writeRows(const QStringList &rowTexts)
    {
        if (m_rows.isEmpty())
            return;
        // One announcement for the span, the rows between as they are.
        LedgerTable &table = m_document.table();
        const int first = m_rows.first();
        const int last = m_rows.last();
        QStringList texts;
        texts.reserve(last - first + 1);
        for (int row = first; row <= last; ++row)
            texts.append(table.TextMatrix(row, ColDetail));
        // For rows 3 and 5 the span holds three texts; offsets 0 and 2 are replaced, and row 4
        // gets back the text it has now.
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            texts[m_rows.at(i) - first] = rowTexts.at(i);
        table.setColumnTexts(ColDetail, first, texts);
    }

    LedgerDocument &m_document;
    Category m_before;
    std::optional<Category> m_after; // none: removed
    // Index in the list before the change, used only when the entry has to be inserted again.
    int m_position = 0;
    // Ascending table rows; m_oldTexts and m_newTexts run parallel to it, one text for each row.
    QList<int> m_rows;
    QStringList m_oldTexts;
    QStringList m_newTexts;
};

// Both the order and the number of colours matter: paletteColor() takes an index modulo the size,
// so adding, removing or moving a colour changes the names whose colour is not kept.
const QList<QColor> &categoryPalette()
{
    static const QList<QColor> palette = {
        QColor(0x2C, 0x7E, 0xCF), QColor(0xB1, 0x6B, 0x26), QColor(0xD8, 0x49, 0x54),
        QColor(0x1D, 0x8A, 0x78), QColor(0x31, 0x8D, 0x1E), QColor(0x8D, 0x7B, 0x1E),
        QColor(0xB6, 0x4C, 0xD9), QColor(0xD7, 0x40, 0x8C), QColor(0x5E, 0x7A, 0x96),
        QColor(0x21, 0x87, 0x9B), QColor(0x7D, 0x6A, 0xDF), QColor(0x6B, 0x86, 0x1C),
        QColor(0xC5, 0x5E, 0x2A),
    };
    return palette;
}

QColor uncategorisedColor() { return QColor(0x88, 0x88, 0x88); }

// One list for each document, made on first request. The constructor passes the document as
// QObject parent, which is how later calls find it and what deletes it in the end.
CategoryList &CategoryList::of(LedgerDocument &document)
{
    if (auto *list = document.findChild<CategoryList *>(QString(), Qt::FindDirectChildrenOnly))
        return *list;
    return *new CategoryList(document);
}

CategoryList::CategoryList(LedgerDocument &document) : QObject(&document), m_document(document)
{
    // Slot 0 of m_used stands for entries without a 費目, so named ones have ids from 1. In the same
    // way m_rows gets an entry for row 0, which keeps its indexes equal to table row numbers.
    m_used.append(Use{});
    const LedgerTable &table = document.table();
    m_rows.reserve(table.Rows());
    m_rows.append(0);
    for (int row = 1; row < table.Rows(); ++row) {
        const RowUse use = useOfRow(row);
        count(use, 1);
        m_rows.append(use);
    }
    readKeptList();
    m_usesChanged = false;
    rebuild();

    connect(&table, &LedgerTable::rowsInserted, this, &CategoryList::rowsInserted);
    connect(&table, &LedgerTable::rowsAboutToBeRemoved, this, &CategoryList::rowsAboutToBeRemoved);
    connect(&table, &LedgerTable::cellsChanged, this, &CategoryList::cellsChanged);
    // Changes under other keys, such as the budget, leave this list alone. An empty key is taken
    // as concerning it too.
    connect(&document, &LedgerDocument::ledgerDataChanged, this, [this](const QString &key) {
        if (!key.isEmpty() && key != CategoryListKey)
            return;
        readKeptList();
        rebuild();
    });
}

// Makes up for a count that rowsInserted() put off. Since countRows() ends in rebuild(), even a
// const getter may emit changed().
void CategoryList::prepare() const
{
    if (!m_counted)
        const_cast<CategoryList *>(this)->countRows();
}

void CategoryList::countRows()
{
    const LedgerTable &table = m_document.table();
    // The counts are cleared but the names stay, so the ids in m_usedIndex remain right and names
    // keep the order in which they were first met.
    for (Use &u : m_used)
        u.payments = u.deposits = 0;
    m_rows.clear();
    m_rows.reserve(table.Rows());
    m_rows.append(0);
    for (int row = 1; row < table.Rows(); ++row) {
        const RowUse use = useOfRow(row);
        count(use, 1);
        m_rows.append(use);
    }
    // Set before rebuild(), because a listener to changed() that asks for the categories calls
    // prepare(), which would otherwise start the count over again.
    m_counted = true;
    rebuild();
}

// The reference is to the member that rebuild() replaces, so take a copy before doing anything
// that may change the table or the list.
const QList<Category> &CategoryList::categories() const
{
    prepare();
    return m_categories;
}

QStringList CategoryList::names() const
{
    prepare();
    QStringList list;
    list.reserve(m_categories.size());
    for (const Category &c : m_categories)
        list.append(c.name);
    return list;
}

QStringList CategoryList::names(CategoryKind kind) const
{
    prepare();
    QStringList list;
    for (const Category &c : m_categories)
        if (c.kind == kind)
            list.append(c.name);
    return list;
}

// Answers from the list as last built and does not call prepare(). Callers that need names from
// rows not yet counted must call it first, as kind() does.
int CategoryList::indexOf(QStringView name) const
{
    if (name.isEmpty())
        return -1;
    // QHash looks a QStringView up without making a QString.
    const auto it = m_index.constFind(name.toString());
    return it == m_index.cend() ? -1 : it.value();
}

std::optional<CategoryKind> CategoryList::kind(QStringView name) const
{
    prepare();
    const int i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    return m_categories.at(i).kind;
}

QColor CategoryList::color(QStringView name) const
{
    if (name.isEmpty())
        return uncategorisedColor();
    const int i = indexOf(name);
    if (i >= 0)
        return m_categories.at(i).color;
    // The same colour rebuild() gives a name found only in entries, so it does not change once
    // put-off rows are counted.
    return paletteColor(stableHash(name));
}

int CategoryList::entryCount(QStringView name) const
{
    prepare();
    // The empty name asks for the entries without a 費目, counted in slot 0.
    if (name.isEmpty())
        return m_used.at(0).total();
    const auto it = m_usedIndex.constFind(name.toString());
    return it == m_usedIndex.cend() ? 0 : m_used.at(it.value()).total();
}

bool CategoryList::isKept() const { return m_isKept; }

// Writes the list to the document and leaves m_categories alone; that follows through
// ledgerDataChanged. Names that are not valid are skipped, and of duplicates the first is kept.
bool CategoryList::setCategories(const QList<Category> &categories)
{
    QList<Category> kept;
    QSet<QString> seen;
    for (Category c : categories) {
        if (!isCategoryName(c.name) || seen.contains(c.name))
            continue;
        seen.insert(c.name);
        if (!c.color.isValid())
            c.color = color(c.name);
        kept.append(c);
    }
    return m_document.setLedgerValue(CategoryListKey, toJson(sidesInOrder(kept)));
}

bool CategoryList::add(const QString &name, CategoryKind kind)
{
    prepare();
    if (!isCategoryName(name))
        return false;
    // A name already listed counts as success and keeps its side, even if `kind` is the other one.
    if (contains(name))
        return true;
    // m_categories also holds names known only from entries, and the defaults if no list was kept.
    // Writing it back makes all of them part of the kept list.
    QList<Category> list = m_categories;
    list.append({name, kind, color(name)});
    return setCategories(list);
}

// The side is told by the array an entry stands in, as in {"payments": [{"name": "...", "color":
// "#2c7ecf"}], "deposits": []}.
QJsonValue CategoryList::toJson(const QList<Category> &categories)
{
    QJsonArray payments;
    QJsonArray deposits;
    for (const Category &c : categories) {
        QJsonObject item{{NameItem, c.name}};
        if (c.color.isValid())
            item.insert(ColorItem, c.color.name(QColor::HexRgb));
        (c.kind == CategoryKind::Deposit ? deposits : payments).append(item);
    }
    return QJsonObject{{PaymentsItem, payments}, {DepositsItem, deposits}};
}

QList<Category> CategoryList::fromJson(const QJsonValue &value)
{
    QList<Category> list;
    // Shared by both sides, and payments are read first: a name given in both arrays becomes a
    // payment 費目.
    QSet<QString> seen;
    const QJsonObject object = value.toObject();
    const auto side = [&](const QString &item, CategoryKind kind) {
        for (const QJsonValue &v : object.value(item).toArray()) {
            // A bare name is read as well as {"name": ...}: the data file is
            // the user's, and may have been written by hand.
            const QJsonObject o = v.toObject();
            const QString name = v.isString() ? v.toString() : o.value(NameItem).toString();
            if (!isCategoryName(name) || seen.contains(name))
                continue;
            seen.insert(name);
            // Without a readable colour this is an invalid QColor, which rebuild() replaces with
            // the colour from the name's hash.
            QColor color = QColor::fromString(o.value(ColorItem).toString());
            list.append({name, kind, color});
        }
    };
    side(PaymentsItem, CategoryKind::Payment);
    side(DepositsItem, CategoryKind::Deposit);
    return list;
}

// Gives the row's use as one number and, as a side effect, registers a name not met before. It
// does not touch the counts; the caller passes the result to count().
CategoryList::RowUse CategoryList::useOfRow(int row)
{
    const LedgerTable &table = m_document.table();
    const QStringView category = categoryOf(table.TextMatrix(row, ColDetail));
    int id = 0;
    if (!category.isEmpty()) {
        // A ledger uses few names: they are compared in place, and only a
        // name not met before (or a ledger of very many) costs a string.
        constexpr qsizetype FewNames = 64;
        if (m_used.size() <= FewNames) {
            for (qsizetype i = 1; i < m_used.size(); ++i) {
                if (m_used.at(i).name == category) {
                    id = static_cast<int>(i);
                    break;
                }
            }
        }
        if (id == 0) {
            const QString name = category.toString();
            auto it = m_usedIndex.constFind(name);
            if (it == m_usedIndex.cend()) {
                // The new id is the size of m_used before the append, so it points at the slot the
                // next line adds.
                it = m_usedIndex.insert(name, static_cast<int>(m_used.size()));
                m_used.append(Use{name});
            }
            id = it.value();
        }
    }
    // An entry with a deposit and no payment counts on the deposit side.
    const bool deposit =
        table.TextMatrix(row, ColPayment).isEmpty() && !table.TextMatrix(row, ColDeposit).isEmpty();
    // The side is the lowest bit: id 3 on the deposit side gives 7, and count() gets back 7 / 2 =
    // 3 and 7 % 2 = 1.
    return id * 2 + (deposit ? 1 : 0);
}

void CategoryList::count(RowUse use, int delta)
{
    Use &u = m_used[use / 2];
    const int before = u.total();
    const CategoryKind sideBefore = u.side();
    (use % 2 ? u.deposits : u.payments) += delta;
    // The list depends only on which names are in use and on which side, so going from 1 entry to
    // 2 on the same side asks for no rebuild, while 1 to 0 does. Slot 0 is not in the list and
    // never asks for one.
    if (use / 2 != 0 && ((before == 0) != (u.total() == 0) || sideBefore != u.side()))
        m_usesChanged = true;
}

void CategoryList::rowsInserted(int first, int last)
{
    if (!m_counted)
        return;
    // Many rows at once (an Open, the undo of a Delete of every row): counted
    // when first asked, or once the window has painted them (prepare()), not
    // inside the command. The colours do not wait: they follow from the names.
    if (last - first + 1 >= ManyRows) {
        // From here m_rows no longer matches the table, which is why the three table handlers
        // return at once until countRows() has run.
        m_counted = false;
        return;
    }
    QList<RowUse> uses;
    uses.reserve(last - first + 1);
    for (int row = first; row <= last; ++row) {
        const RowUse use = useOfRow(row);
        count(use, 1);
        uses.append(use);
    }
    // Opens a gap at `first` so that the records of the rows below move down with them, then fills
    // it.
    m_rows.insert(first, uses.size(), 0);
    std::copy(uses.cbegin(), uses.cend(), m_rows.begin() + first);
    if (m_usesChanged)
        rebuild();
}

void CategoryList::rowsAboutToBeRemoved(int first, int last)
{
    if (!m_counted)
        return;
    // m_rows has one element for each table row, row 0 included, so this is true when all rows but
    // row 0 go.
    if (first == 1 && last == m_rows.size() - 1) {
        // Every row goes (a New, an Open, a Delete of every row): no entry
        // uses any name any more.
        for (qsizetype i = 1; i < m_used.size(); ++i) {
            Use &u = m_used[i];
            if (u.total() != 0)
                m_usesChanged = true;
            u.payments = u.deposits = 0;
        }
        m_used[0].payments = m_used[0].deposits = 0;
        m_rows.resize(1);
        if (m_usesChanged)
            rebuild();
        return;
    }
    // The recorded use is taken back, not one read anew from the table, so each subtraction
    // matches what was once added.
    for (int row = first; row <= last; ++row)
        count(m_rows.at(row), -1);
    m_rows.remove(first, last - first + 1);
    if (m_usesChanged)
        rebuild();
}

void CategoryList::cellsChanged(int top, int left, int bottom, int right)
{
    if (!m_counted)
        return;
    // useOfRow() reads the payment, deposit and detail columns. The test relies on all three lying
    // between ColPayment and ColDetail; a column moved outside that span would go unnoticed here.
    if (right < ColPayment || left > ColDetail)
        return;
    for (int row = std::max(top, 1); row <= bottom && row < m_rows.size(); ++row) {
        const RowUse use = useOfRow(row);
        // An edit that leaves both name and side as they were, such as a new amount in the same
        // column, needs no recount.
        if (use == m_rows.at(row))
            continue;
        count(m_rows.at(row), -1);
        count(use, 1);
        m_rows[row] = use;
    }
    if (m_usesChanged)
        rebuild();
}

void CategoryList::readKeptList()
{
    const QJsonValue value = m_document.ledgerValue(CategoryListKey);
    // An object with empty arrays still counts as kept, so a user who removed every 費目 does not
    // get the defaults back.
    m_isKept = value.isObject();
    m_kept = m_isKept ? fromJson(value) : defaultCategories();
}

// Builds payments, then deposits; on each side the kept entries come first, then the names only
// entries use. A kept name stays on its kept side, whichever side its entries are on.
void CategoryList::rebuild()
{
    m_usesChanged = false;
    QList<Category> list;
    QHash<QString, int> index;
    list.reserve(m_kept.size() + m_used.size());
    QSet<QString> kept;
    for (const Category &c : m_kept)
        kept.insert(c.name);
    const auto take = [&](CategoryKind kind) {
        for (const Category &c : m_kept) {
            if (c.kind != kind)
                continue;
            index.insert(c.name, static_cast<int>(list.size()));
            list.append(c);
            if (!list.last().color.isValid())
                list.last().color = paletteColor(stableHash(c.name));
        }
        // The names the entries use and the list lacks, in the order they
        // were first met.
        for (qsizetype i = 1; i < m_used.size(); ++i) {
            const Use &u = m_used.at(i);
            // Names no longer used stay in m_used with a count of 0 and are passed over here.
            if (u.total() == 0 || u.side() != kind || kept.contains(u.name))
                continue;
            index.insert(u.name, static_cast<int>(list.size()));
            list.append({u.name, kind, paletteColor(stableHash(u.name))});
        }
    };
    take(CategoryKind::Payment);
    take(CategoryKind::Deposit);
    // Equal lists have equal indexes, so nothing needs replacing and listeners are not disturbed.
    // Otherwise both members are replaced before changed() goes out, so that listeners read the
    // new list.
    if (list == m_categories)
        return;
    m_categories = std::move(list);
    m_index = std::move(index);
    Q_EMIT changed();
}

QList<int> CategoryList::rowsWith(const QString &name) const
{
    prepare();
    QList<int> rows;
    const auto it = m_usedIndex.constFind(name);
    if (it == m_usedIndex.cend() || m_used.at(it.value()).total() == 0)
        return rows;
    const int id = it.value();
    for (qsizetype row = 1; row < m_rows.size(); ++row)
        if (m_rows.at(row) / 2 == id)
            rows.append(static_cast<int>(row));
    return rows;
}

// Returns the number of entries rewritten. 0 covers a refused name, one already in the list, and a
// rename that only the list needed.
int CategoryList::rename(const QString &from, const QString &to)
{
    const int position = indexOf(from);
    if (from == to || categoryNameRefusal(to) || contains(to))
        return 0;
    QList<int> rows = rowsWith(from);
    const int count = static_cast<int>(rows.size());
    // A name the list lacks is taken as a payment 費目 with its hash colour.
    Category before = position >= 0 ? m_categories.at(position)
                                    : Category{from, CategoryKind::Payment, color(from)};
    Category after = before;
    after.name = to;
    auto *change =
        new CategoryChange(m_document, msg::ChangeRenameCategory.arg(count), std::move(before),
                           std::move(after), position, std::move(rows));
    return apply(change, count);
}

// Takes over `change`. push() runs redo() itself and gives the command to the stack, so it must
// not be run or deleted here as well; without entries it is run once and deleted.
int CategoryList::apply(CategoryChange *change, int count)
{
    if (count == 0) {
        // Only the list changes: no entry to undo.
        change->redo();
        delete change;
        return 0;
    }
    m_document.undoStack().push(change);
    return count;
}

int CategoryList::remove(const QString &name)
{
    const int position = indexOf(name);
    QList<int> rows = rowsWith(name);
    const int count = static_cast<int>(rows.size());
    if (position < 0 && count == 0)
        return 0;
    Category before = position >= 0 ? m_categories.at(position)
                                    : Category{name, CategoryKind::Payment, color(name)};
    auto *change =
        new CategoryChange(m_document, msg::ChangeRemoveCategory.arg(count), std::move(before),
                           std::nullopt, std::max(position, 0), std::move(rows));
    // A name missing from the list has position -1, raised to 0 above so that an undo has a valid
    // index to insert at.
    return apply(change, count);
}

} // namespace pokori
