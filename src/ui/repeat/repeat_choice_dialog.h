#pragma once

#include <QDialog>
#include <QList>
#include <QScopedPointer>
#include <QStringList>

#include <optional>

namespace Ui {
class RepeatChoiceDialog;
}

namespace pokori {

// The repeated entries that fell due, each with a check box (all checked at
// first): the user leaves checked those to post.
class RepeatChoiceDialog : public QDialog {
    Q_OBJECT

public:
    explicit RepeatChoiceDialog(const QStringList &entries, QWidget *parent = nullptr);
    ~RepeatChoiceDialog() override;

    // The indexes of the entries left checked.
    QList<int> chosen() const;

private:
    QScopedPointer<Ui::RepeatChoiceDialog> m_ui;
};

// Shows the list modally: the entries chosen on 記入する, nothing when cancelled.
std::optional<QList<int>> runRepeatChoiceDialog(QWidget *parent, const QStringList &entries);

} // namespace pokori
