#include "ui/wallet/wallet_count_box.h"

#include "ledger/wallet_count.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace pokori {

namespace {

// Characters of something a person means as a number: digits, a decimal
// point or comma, a sign, blanks (half- and full-width forms alike).
bool looksNumeric(QStringView text)
{
    for (QChar c : text) {
        const bool digit = (c >= u'0' && c <= u'9') || (c >= QChar(0xFF10) && c <= QChar(0xFF19));
        if (!digit && !QStringView(u".,-+ 　．，－＋").contains(c))
            return false;
    }
    return true;
}

} // namespace

WalletCountBox::WalletCountBox(QWidget *parent) : QSpinBox(parent)
{
    setRange(0, MaxWalletCount);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(true);
    // A wrong count is kept as typed until the user mends it.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

std::optional<int> WalletCountBox::count() const
{
    const QString text = cleanText();
    if (text.trimmed().isEmpty())
        return 0;
    return readWalletCount(text);
}

QStringView WalletCountBox::withoutSuffix(QStringView text) const
{
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    return text;
}

QValidator::State WalletCountBox::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    const QStringView text = withoutSuffix(input);
    if (readWalletCount(text))
        return QValidator::Acceptable;
    return looksNumeric(text) ? QValidator::Intermediate : QValidator::Invalid;
}

int WalletCountBox::valueFromText(const QString &text) const
{
    return readWalletCount(withoutSuffix(text)).value_or(value());
}

void WalletCountBox::fixup(QString &input) const
{
    // Left as typed: the dialog refuses it with a message.
    Q_UNUSED(input);
}

void WalletCountBox::focusOutEvent(QFocusEvent *event)
{
    // QAbstractSpinBox would put the last good value back, silently.
    if (!count()) {
        QCoreApplication::sendEvent(lineEdit(), event);
        QWidget::focusOutEvent(event);
        return;
    }
    QSpinBox::focusOutEvent(event);
}

} // namespace pokori
