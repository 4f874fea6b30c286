#pragma once

#include "commands/window_dialogs.h"
#include "ledger/posting.h"

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui {
class EntryDialog;
}

namespace pokori {

class CategoryList;
class DescriptionHistory;

// The entry dialog 編集: one ledger entry typed or corrected. It never touches
// the table; the command that shows it reads Tag() and values() afterwards.
class EntryDialog : public QDialog {
    Q_OBJECT

public:
    // The result tag of an accepted dialog.
    static const QString AcceptedTag;

    // Form_Load: the date starts at today.
    explicit EntryDialog(QWidget *parent = nullptr);
    ~EntryDialog() override;

    // Puts an entry into the dialog before it is shown.
    void fill(const EntryDialogFill &fill);
    // What an accept that passes the dialog's own checks hands its values to;
    // a refusal is shown and the dialog stays open.
    void setCheck(const EntryCheck &check) { m_check = check; }
    // The descriptions the description box offers as the user types, and
    // what choosing one fills in. The history must outlive the dialog.
    void setDescriptionHistory(const DescriptionHistory &history);
    // The 費目 the 費目 box offers after 未分類, in the list's order.
    void setCategories(const CategoryList &categories);

    // "Kinyu" once the user has accepted the entry, empty otherwise.
    QString Tag() const { return m_tag; }
    EntryValues values() const;

    void Kinyu_Click();
    void Command2_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveFocus(QWidget *from, bool forward);
    QWidget *fieldWidget(EntryField field) const;
    void amountTyped(const QString &text);
    void descriptionChosen(const QString &description);
    // The 費目 the box names (empty: 未分類), as typed or chosen.
    QString chosenCategory() const;
    void showCategory(const QString &name);
    // Reads a date typed into the date box; a text that is no date is
    // refused with a message and kept, with the focus back on the box.
    bool readTypedDate();

    QScopedPointer<Ui::EntryDialog> m_ui;
    QString m_tag;
    EntryCheck m_check;
    const DescriptionHistory *m_history = nullptr;
};

// Loads a fresh dialog, fills it when asked, shows it modally over `parent`
// centred on the screen, and unloads it. Returns its values when accepted
// (and taken by check, when one is given). The description box offers the
// descriptions of `history`, the 費目 box those of `categories`, when given.
std::optional<EntryValues> runEntryDialog(QWidget *parent,
                                          const std::optional<EntryDialogFill> &fill,
                                          const EntryCheck &check = {},
                                          const DescriptionHistory *history = nullptr,
                                          const CategoryList *categories = nullptr);

} // namespace pokori
