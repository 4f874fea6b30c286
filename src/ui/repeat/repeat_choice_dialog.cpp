/*
 * Lets the user pick which of the due entries to post. Row i of the list is entry i as passed in,
 * so the numbers chosen() returns index the caller's own list, and the rows must stay in that
 * order.
 */
#include "ui/repeat/repeat_choice_dialog.h"

#include "ui_repeat_choice_dialog.h"

#include <QListWidgetItem>
#include <QPushButton>

namespace pokori {

RepeatChoiceDialog::RepeatChoiceDialog(const QStringList &entries, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::RepeatChoiceDialog)
{
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("記入する"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    for (const QString &text : entries) {
        auto *item = new QListWidgetItem(text, m_ui->dueList);
        // setFlags replaces the whole set, so a row can be checked and selected but not dragged.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A row shows its check box only once it has a check state.
        item->setCheckState(Qt::Checked);
    }
    m_ui->dueList->setCurrentRow(0);
    m_ui->dueList->setFocus();
    // Enter on a row posts; the space bar checks and unchecks it.
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

RepeatChoiceDialog::~RepeatChoiceDialog() = default;

QList<int> RepeatChoiceDialog::chosen() const
{
    QList<int> rows;
    for (int i = 0; i < m_ui->dueList->count(); ++i)
        if (m_ui->dueList->item(i)->checkState() == Qt::Checked)
            rows.append(i);
    return rows;
}

// OK with every box cleared returns an empty list, which is not the same as the nullopt of a
// cancel.
std::optional<QList<int>> runRepeatChoiceDialog(QWidget *parent, const QStringList &entries)
{
    RepeatChoiceDialog dialog(entries, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace pokori
