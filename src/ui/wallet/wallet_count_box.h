#pragma once

#include <QSpinBox>

namespace pokori {

// The count of one note or coin. It takes whole numbers from 0 to
// MaxWalletCount, in half- or full-width digits, and keeps whatever else that
// looks like a number (a decimal) as typed instead of dropping a key
// unseen, so that the dialog can say why it is refused.
class WalletCountBox : public QSpinBox {
    Q_OBJECT

public:
    explicit WalletCountBox(QWidget *parent = nullptr);

    // The count typed: 0 for an empty box, nothing for one that is no count.
    std::optional<int> count() const;

protected:
    // Qt hands the text over with the suffix (" 枚") or without it.
    QStringView withoutSuffix(QStringView text) const;
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace pokori
