#pragma once

#include "commands/category_list.h"

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace Ui {
class CategoryPage;
}

namespace pokori {

class LedgerDocument;

// The page 費目 of 設定: the open ledger's 費目 with their side, colour and
// how many entries have each; add, rename, remove, order and colour. Nothing
// reaches the ledger before apply() (the dialog's OK): a renamed or removed
// 費目 then rewrites its entries as one step of the history each, in the
// order the user made the changes.
class CategoryPage : public QWidget {
    Q_OBJECT

public:
    explicit CategoryPage(LedgerDocument &document, QWidget *parent = nullptr);
    ~CategoryPage() override;

    // Makes the changes on the ledger.
    void apply();

private:
    struct Item {
        QString original; // the name in the ledger's list; empty for one added here
        Category category;
        int entries = 0;
    };
    struct Change {
        QString from;
        QString to; // empty: removed
    };

    void showItems(int current);
    int currentItem() const;
    // Asks for a name (refusals shown, the question asked again); none on cancel.
    std::optional<QString> askName(const QString &title, const QString &label, const QString &start,
                                   const QString &own = {});
    void add(CategoryKind kind);
    void rename();
    void remove();
    void move(int by);
    void switchKind();
    void chooseColour();

    QScopedPointer<Ui::CategoryPage> m_ui;
    LedgerDocument &m_document;
    QList<Item> m_items;
    QList<Change> m_changes;
};

} // namespace pokori
