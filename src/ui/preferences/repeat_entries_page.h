#pragma once

#include "commands/repeated_entries.h"

#include <QDate>
#include <QList>
#include <QScopedPointer>
#include <QWidget>

#include <optional>

namespace Ui {
class RepeatEntriesPage;
}

namespace pokori {

class LedgerDocument;

// The page 定期の記入 of 設定: the open ledger's repeated entries (the monthly
// allowance, a weekly magazine), each every month on a day or every week on
// a weekday, with its side, amount, 費目 and 内訳. What it shows is kept only
// by store(), on the dialog's OK.
class RepeatEntriesPage : public QWidget {
    Q_OBJECT

public:
    explicit RepeatEntriesPage(LedgerDocument &document, QWidget *parent = nullptr);
    ~RepeatEntriesPage() override;

    // Why the entries as shown cannot be kept (the first one that is not an
    // entry: an amount that is not a number above 0, neither 費目 nor 内訳),
    // with that entry chosen and the focus on its field; nothing when they can.
    std::optional<QString> refusal();
    // Keeps the entries with the ledger; new ones fall due from `today`.
    // False when the ledger's data could not be written.
    bool store(const QDate &today);

    const QList<RepeatedEntry> &entries() const { return m_entries; }

private:
    void showEntry(int row);
    void takeFields();
    void fillCategories(bool income, const QString &current);
    void addEntry();
    void removeEntry();
    QString entryText(const RepeatedEntry &entry) const;

    QScopedPointer<Ui::RepeatEntriesPage> m_ui;
    LedgerDocument &m_document;
    QList<RepeatedEntry> m_entries;
    bool m_showing = false; // the fields are being filled, not edited
};

} // namespace pokori
