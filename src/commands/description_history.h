#pragma once

#include "ledger/ledger_table.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace pokori {

// What the ledger's descriptions (内訳 without its 費目) were written for, kept up to date with the
// table row by row: how often each description occurs and with which amount
// and side, so that the entry dialog can offer them as the user types.
class DescriptionHistory : public QObject {
    Q_OBJECT

public:
    explicit DescriptionHistory(const LedgerTable &table, QObject *parent = nullptr);

    // The distinct descriptions of the data rows, the most used first (equal
    // counts in text order); blank ones left out.
    QStringList mostUsedFirst() const;

    // The amount and side a description always had.
    struct UsualEntry {
        QString amountText;
        bool income = false;
        friend bool operator==(const UsualEntry &, const UsualEntry &) = default;
    };
    // Those of `description` when it occurs at least twice and every row with
    // it had the same amount text on the same side; nothing otherwise.
    std::optional<UsualEntry> usualEntry(const QString &description) const;

    // The 費目 of the latest entry with this description (empty: 未分類, or
    // no entry has it).
    QString usualCategory(const QString &description) const;

    // How many data rows have this description.
    int count(const QString &description) const;

    // Gathers the descriptions now, if not yet done; every question above
    // does it first. Called while the user looks, so that the first Add after
    // an Open does not wait for it.
    void prepare() const;
    // Frees what a change of many rows made this let go of (prepare() does it
    // too).
    void release() const;

private:
    struct RowUse {
        QString description;
        QString amountText; // shares the cell's text
        bool income = false;
    };
    struct Uses {
        int rows = 0;
        // Most descriptions only ever have one amount and side: that one is
        // kept here, and the table below is only made for a second one.
        QString onlyAmount;
        bool onlyIncome = false;
        // Rows per side and amount text as one key, once there are two or more.
        QHash<QString, int> usages;
    };
    // Rows changed at once from which what was gathered is dropped.
    static constexpr int ManyRows = 1024;
    RowUse useOf(int row) const;
    void add(const RowUse &use) const;
    void take(const RowUse &use) const;
    void forget();

    const LedgerTable &m_table;
    // Whether m_rowUses and m_uses hold the table's rows.
    mutable bool m_gathered = false;
    // Index r - 1 for data row r: what that row adds to m_uses.
    mutable QList<RowUse> m_rowUses;
    mutable QHash<QString, Uses> m_uses;
    // What forget() let go of, until release().
    mutable QList<RowUse> m_droppedRowUses;
    mutable QHash<QString, Uses> m_droppedUses;
    mutable QStringList m_sorted;
    mutable bool m_sortedKnown = false;
};

} // namespace pokori
