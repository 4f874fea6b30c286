#pragma once

#include "ledger/wallet_count.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QScopedPointer>

#include <optional>

namespace Ui {
class WalletCountDialog;
}

namespace pokori {

class WalletCountBox;

// 財布の中を数える: a 金種表 with a count for each note and coin, what they
// come to, and the ledger's balance of today beside it. OK refuses a count
// that is not a whole number with a message, the dialog staying open.
class WalletCountDialog : public QDialog {
    Q_OBJECT

public:
    WalletCountDialog(qint64 balance, const QDate &today, QWidget *parent = nullptr);
    ~WalletCountDialog() override;

    // The counts as typed (those that are no count read as 0).
    WalletCounts counts() const;
    qint64 total() const { return walletTotal(counts()); }

    void accept() override;

private:
    void showSums();

    QScopedPointer<Ui::WalletCountDialog> m_ui;
    QList<WalletCountBox *> m_boxes; // in the order of WalletDenominations
    qint64 m_balance = 0;
};

// Shows the dialog modally: the total counted on OK, nothing when cancelled.
std::optional<qint64> runWalletCountDialog(QWidget *parent, qint64 balance, const QDate &today);

} // namespace pokori
