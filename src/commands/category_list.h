#pragma once

#include <QColor>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace pokori {

class CategoryChange;
class LedgerDocument;

// Which side of the ledger a 費目 belongs to.
enum class CategoryKind { Payment, Deposit };

// One 費目 of the ledger's list.
struct Category {
    QString name;
    CategoryKind kind = CategoryKind::Payment;
    QColor color;
    friend bool operator==(const Category &, const Category &) = default;
};

// The key the list is kept under among the ledger's own data.
inline const QString CategoryListKey = QStringLiteral("categories");

// The colours a 費目 is given unless the user picked one: mid-tone colours
// that stand out on a light and on a dark background alike (contrast of at
// least 3:1 against white and against near-black).
const QList<QColor> &categoryPalette();
// The colour that stands for 未分類 (no 費目).
QColor uncategorisedColor();

// Why name cannot be a 費目 of the list (not a name, 未分類, a character the
// file cannot hold), as the message to show; nothing when it can.
std::optional<QString> categoryNameRefusal(const QString &name);

// The ledger's list of 費目: the names offered, in the order they are offered
// (payments first, then deposits), each with its side and its colour.
//
// What the user made of the list is kept with the ledger's own data (never in
// the .m&m file); a ledger that has none starts from the default pocket-money
// lists. Every 費目 the entries use and the list lacks joins it at the end of
// its side (the side most of its entries are on), so that a file another
// program or person wrote shows all its 費目. The list follows the table
// row by row, so asking it is cheap: names(), color() and kind() are meant
// for painting.
class CategoryList : public QObject {
    Q_OBJECT

public:
    // The list of the document's ledger, made on the first ask and living as
    // long as the document.
    static CategoryList &of(LedgerDocument &document);

    explicit CategoryList(LedgerDocument &document);

    // Every 費目, payments first, in order.
    const QList<Category> &categories() const;
    QStringList names() const;
    QStringList names(CategoryKind kind) const;
    bool contains(QStringView name) const
    {
        prepare();
        return indexOf(name) >= 0;
    }
    // The position of a name in categories(), or -1.
    int indexOf(QStringView name) const;
    // The side of a name; none for one the list lacks (and for 未分類).
    std::optional<CategoryKind> kind(QStringView name) const;
    // The colour of a name: its own in the list, uncategorisedColor() for an
    // empty name (未分類), and a palette colour that depends on the name alone
    // for any other.
    QColor color(QStringView name) const;

    // How many entries have the 費目 (0 for one only the list holds).
    int entryCount(QStringView name) const;
    // Counts the 費目 the entries use now, when a change of many rows (an
    // Open) left that to be done: every question above does it first, and
    // the window does it once it has painted the rows.
    void prepare() const;

    // Whether the list is what the user made of it (false: the defaults and
    // the names the entries use).
    bool isKept() const;

    // Keeps categories as the ledger's list, in that order. Names that are
    // not names (isCategoryName) or that come twice are left out; a colour
    // left invalid is given one. False when the ledger's data could not be
    // written (the list is still the new one for as long as the ledger is open).
    bool setCategories(const QList<Category> &categories);
    // Adds a name at the end of its side, unless the list holds it already.
    // False when it is not a name or could not be written.
    bool add(const QString &name, CategoryKind kind);

    // What the list keeps, as stored with the ledger's data, and back.
    static QJsonValue toJson(const QList<Category> &categories);
    static QList<Category> fromJson(const QJsonValue &value);

    // Renames a 費目 in the list and in every entry that has it (the
    // description after it stays as written). Where entries change, that is
    // one step of the history ("費目の名前の変更 (N行)") whose undo gives back
    // the old name to the entries and the list alike. `to` must be a name
    // (categoryNameRefusal) the list does not hold. Returns how many entries
    // were rewritten.
    int rename(const QString &from, const QString &to);
    // Takes a 費目 out of the list; its entries become 未分類 (their
    // description stays), as one step of the history ("費目の削除 (N行)")
    // whose undo puts it back where it stood. Returns how many entries changed.
    int remove(const QString &name);

Q_SIGNALS:
    // The names, their order, sides or colours changed.
    void changed();

private:
    friend class CategoryChange;
    // The data rows whose 内訳 has the 費目 name.
    QList<int> rowsWith(const QString &name) const;
    // Pushes a change of `count` entries onto the undo history, or carries
    // out at once one that changes only the list; returns count.
    int apply(CategoryChange *change, int count);

    // The 費目 of one row, as the list tracks it: an index into m_used (0:
    // 未分類) times two, plus one when the entry is a deposit.
    using RowUse = qint32;
    struct Use {
        QString name;
        int payments = 0;
        int deposits = 0;
        int total() const { return payments + deposits; }
        CategoryKind side() const
        {
            return deposits > payments ? CategoryKind::Deposit : CategoryKind::Payment;
        }
    };

    // Rows inserted at once from which the counting waits for prepare().
    static constexpr int ManyRows = 1024;
    void countRows();
    RowUse useOfRow(int row);
    // Counts a row's use in or out (delta +1 or -1).
    void count(RowUse use, int delta);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void cellsChanged(int top, int left, int bottom, int right);
    void readKeptList();
    // Builds the list from the kept one and the used names, and tells when it
    // differs from before.
    void rebuild();

    LedgerDocument &m_document;
    QList<Category> m_kept; // what the ledger's data holds (or the defaults)
    bool m_isKept = false;
    // One per table row; index 0 stands for the header row.
    QList<RowUse> m_rows;
    QList<Use> m_used; // index 0: 未分類
    QHash<QString, int> m_usedIndex;
    // Set when a name came into use, went out of use or changed sides.
    bool m_usesChanged = false;
    // Whether m_rows and the counts in m_used follow the table's rows.
    bool m_counted = true;
    QList<Category> m_categories;
    QHash<QString, int> m_index;
};

} // namespace pokori
