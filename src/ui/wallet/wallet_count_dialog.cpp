/*
 * Adds up the notes and coins typed in and sets the total against the ledger's balance. Each edit
 * of a count box runs showSums, which works out all the figures afresh from counts(). Box,
 * subtotal, denomination and layout row are matched by position alone, so their orders must change
 * together. An unreadable count weighs 0 while the user types, but accept() will not close the
 * dialog over it, so no such 0 gets into the total returned on OK.
 */
#include "ui/wallet/wallet_count_dialog.h"

#include "ui_wallet_count_dialog.h"

#include "commands/messages.h"
#include "ledger/amount_format.h"
#include "ui/common/message_box.h"
#include "ui/wallet/wallet_count_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pokori {

WalletCountDialog::WalletCountDialog(qint64 balance, const QDate &today, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::WalletCountDialog), m_balance(balance)
{
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    m_boxes = {m_ui->count10000, m_ui->count5000, m_ui->count2000, m_ui->count1000, m_ui->count500,
               m_ui->count100,   m_ui->count50,   m_ui->count10,   m_ui->count5,    m_ui->count1};
    m_ui->balanceLabel->setText(
        property("balanceTitleText").toString().arg(today.toString(u"M月d日")));
    // Listens to the text, not the value: when 3 becomes 3.5 the box keeps the value 3, so
    // valueChanged would stay silent while the count has become unreadable.
    for (WalletCountBox *box : std::as_const(m_boxes))
        connect(box, &QSpinBox::textChanged, this, &WalletCountDialog::showSums);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &WalletCountDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the figures before the first key is typed; it needs m_boxes to be set.
    showSums();
    m_boxes.constFirst()->setFocus();
    m_boxes.constFirst()->selectAll();
}

WalletCountDialog::~WalletCountDialog() = default;

WalletCounts WalletCountDialog::counts() const
{
    WalletCounts counts{};
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        counts[std::size_t(i)] = m_boxes.at(i)->count().value_or(0);
    return counts;
}

void WalletCountDialog::showSums()
{
    const QString yen = property("yenText").toString();
    const WalletCounts c = counts();
    const QList<QLabel *> subtotals = {m_ui->subtotal10000, m_ui->subtotal5000, m_ui->subtotal2000,
                                       m_ui->subtotal1000,  m_ui->subtotal500,  m_ui->subtotal100,
                                       m_ui->subtotal50,    m_ui->subtotal10,   m_ui->subtotal5,
                                       m_ui->subtotal1};
    // The multiplication is done in 64 bits, so a subtotal is not bound by the range of int.
    for (qsizetype i = 0; i < subtotals.size(); ++i)
        subtotals.at(i)->setText(yen.arg(
            groupedAmount(qint64(WalletDenominations[std::size_t(i)]) * c[std::size_t(i)])));
    const qint64 total = walletTotal(c);
    m_ui->total->setText(yen.arg(groupedAmount(total)));
    m_ui->balance->setText(yen.arg(groupedAmount(m_balance)));
    const CashDifference d = cashDifference(total, m_balance);
    // Equality is settled first, so d.deposit only chooses between the wordings for more and less.
    m_ui->difference->setText(d.amount == 0 ? property("equalText").toString()
                                            : property(d.deposit ? "moreText" : "lessText")
                                                  .toString()
                                                  .arg(groupedAmount(d.amount)));
}

// Checks the boxes in order and stops at the first unreadable one, so the user gets one message at
// a time. An empty box counts as 0 and passes.
void WalletCountDialog::accept()
{
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        WalletCountBox *box = m_boxes.at(i);
        if (box->count())
            continue;
        // The name for the message is the label in column 0 of the same layout row as the box.
        const QLabel *label =
            qobject_cast<const QLabel *>(m_ui->countLayout->itemAtPosition(int(i), 0)->widget());
        showMessageBox(this, msg::WalletBadCount.arg(label->text(), box->cleanText().trimmed()),
                       msg::ErrorTitle, MessageIcon::Warning);
        // Once the message is closed the refused text is selected, so the next key replaces it.
        box->setFocus();
        box->selectAll();
        return;
    }
    QDialog::accept();
}

std::optional<qint64> runWalletCountDialog(QWidget *parent, qint64 balance, const QDate &today)
{
    WalletCountDialog dialog(balance, today, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.total();
}

} // namespace pokori
