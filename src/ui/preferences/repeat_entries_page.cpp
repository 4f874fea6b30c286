/*
 * Edits a working copy of the ledger's repeated entries through one list and one shared set of
 * fields. The constructor takes the copy from the document, choosing a row fills the fields from
 * it, and an edit goes back into the copy and the row's text. A list row and its index in
 * m_entries are the same number, so adding and removing must change both. Only store() writes to
 * the document, and it checks no field itself, so refusal() has to be asked first.
 */
#include "ui/preferences/repeat_entries_page.h"

#include "ui_repeat_entries_page.h"

#include "commands/category_list.h"
#include "commands/ledger_document.h"
#include "ledger/amount.h"
#include "ledger/amount_format.h"
#include "ledger/categories.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace pokori {

RepeatEntriesPage::RepeatEntriesPage(LedgerDocument &document, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::RepeatEntriesPage), m_document(document),
      m_entries(repeatedEntries(document))
{
    m_ui->setupUi(this);
    // Two choices of one of two each, in one box.
    auto *every = new QButtonGroup(this);
    every->addButton(m_ui->everyMonth);
    every->addButton(m_ui->everyWeek);
    auto *side = new QButtonGroup(this);
    side->addButton(m_ui->repeatIncome);
    side->addButton(m_ui->repeatPayment);

    for (const RepeatedEntry &entry : std::as_const(m_entries))
        m_ui->repeatList->addItem(entryText(entry));

    connect(m_ui->repeatList, &QListWidget::currentRowChanged, this, &RepeatEntriesPage::showEntry);
    connect(m_ui->addRepeat, &QPushButton::clicked, this, &RepeatEntriesPage::addEntry);
    connect(m_ui->removeRepeat, &QPushButton::clicked, this, &RepeatEntriesPage::removeEntry);
    const auto edited = [this] { takeFields(); };
    connect(m_ui->everyMonth, &QRadioButton::toggled, this, edited);
    connect(m_ui->monthDay, &QSpinBox::valueChanged, this, edited);
    connect(m_ui->weekday, &QComboBox::currentIndexChanged, this, edited);
    connect(m_ui->repeatIncome, &QRadioButton::toggled, this, [this](bool income) {
        // While showEntry() runs it fills the list itself with the entry's own 費目. On a click, the
        // 費目 now chosen is passed on so that it survives the change of side.
        if (!m_showing)
            fillCategories(income, m_ui->repeatCategory->currentData().toString());
        takeFields();
    });
    // textEdited comes only from typing, not from setText(); the toggled, value and index signals
    // also come from code, which is why m_showing is needed.
    connect(m_ui->repeatAmount, &QLineEdit::textEdited, this, edited);
    connect(m_ui->repeatCategory, &QComboBox::currentIndexChanged, this, edited);
    connect(m_ui->repeatDescription, &QLineEdit::textEdited, this, edited);

    m_ui->repeatList->setCurrentRow(m_entries.isEmpty() ? -1 : 0);
    // With no entries the row stays -1 and no signal comes, so this call is what disables the
    // editor.
    showEntry(m_ui->repeatList->currentRow());
}

RepeatEntriesPage::~RepeatEntriesPage() = default;

QString RepeatEntriesPage::entryText(const RepeatedEntry &entry) const
{
    // Weekdays count from 1 in the rule and from 0 in the box: day 3 is the item at index 2.
    const QString when =
        entry.rule.every == RepeatEvery::Month
            ? property("everyMonthText").toString().arg(entry.rule.day)
            : property("everyWeekText").toString().arg(m_ui->weekday->itemText(entry.rule.day - 1));
    const QString side = property(entry.income ? "incomeText" : "paymentText").toString();
    // One arg() call with all four texts, so that a "%1" typed into a description is not itself
    // replaced.
    return property("entryText")
        .toString()
        .arg(when, side, groupedAmountText(entry.amountText), entry.detail());
}

void RepeatEntriesPage::fillCategories(bool income, const QString &current)
{
    // Clearing and refilling move the current index. Unblocked, that would run takeFields() on a
    // half-built list and overwrite the entry's 費目.
    const QSignalBlocker quiet(m_ui->repeatCategory);
    m_ui->repeatCategory->clear();
    m_ui->repeatCategory->addItem(QStringLiteral("未分類"), QString());
    QStringList names =
        CategoryList::of(m_document).names(income ? CategoryKind::Deposit : CategoryKind::Payment);
    // A 費目 the entry has keeps its place, whichever side it is on.
    if (!current.isEmpty() && !names.contains(current))
        names.append(current);
    for (const QString &name : std::as_const(names))
        m_ui->repeatCategory->addItem(name, name);
    const int at = m_ui->repeatCategory->findData(current);
    m_ui->repeatCategory->setCurrentIndex(at < 0 ? 0 : at);
}

void RepeatEntriesPage::showEntry(int row)
{
    const bool has = row >= 0 && row < m_entries.size();
    m_ui->repeatEditor->setEnabled(has);
    m_ui->removeRepeat->setEnabled(has);
    if (!has)
        return;
    // The setters below emit the edit signals, and takeFields() would write half-filled fields
    // into this same entry. Going from a monthly entry to a weekly one of day 3, checking
    // everyWeek would store the weekday box's old index 0 as day 1 before the 3 was shown.
    m_showing = true;
    const RepeatedEntry &e = m_entries.at(row);
    const bool monthly = e.rule.every == RepeatEvery::Month;
    (monthly ? m_ui->everyMonth : m_ui->everyWeek)->setChecked(true);
    // The box not in use goes to its first value, where a switch starts: a monthly 25 turned
    // weekly becomes day 1.
    m_ui->monthDay->setValue(monthly ? e.rule.day : 1);
    m_ui->weekday->setCurrentIndex(monthly ? 0 : e.rule.day - 1);
    m_ui->monthDay->setEnabled(monthly);
    m_ui->weekday->setEnabled(!monthly);
    (e.income ? m_ui->repeatIncome : m_ui->repeatPayment)->setChecked(true);
    m_ui->repeatAmount->setText(e.amountText);
    fillCategories(e.income, e.category);
    m_ui->repeatDescription->setText(e.description);
    m_showing = false;
}

void RepeatEntriesPage::takeFields()
{
    const int row = m_ui->repeatList->currentRow();
    if (m_showing || row < 0 || row >= m_entries.size())
        return;
    RepeatedEntry &e = m_entries[row];
    const bool monthly = m_ui->everyMonth->isChecked();
    e.rule.every = monthly ? RepeatEvery::Month : RepeatEvery::Week;
    e.rule.day = monthly ? m_ui->monthDay->value() : m_ui->weekday->currentIndex() + 1;
    m_ui->monthDay->setEnabled(monthly);
    m_ui->weekday->setEnabled(!monthly);
    e.income = m_ui->repeatIncome->isChecked();
    e.amountText = m_ui->repeatAmount->text().trimmed();
    e.category = m_ui->repeatCategory->currentData().toString();
    e.description = m_ui->repeatDescription->text();
    m_ui->repeatList->item(row)->setText(entryText(e));
}

void RepeatEntriesPage::addEntry()
{
    RepeatedEntry e;
    e.rule = {RepeatEvery::Month, 1};
    // Into the list of entries first: choosing the new row calls showEntry(), which looks the
    // entry up by that row.
    m_entries.append(e);
    m_ui->repeatList->addItem(entryText(e));
    m_ui->repeatList->setCurrentRow(int(m_entries.size()) - 1);
    m_ui->repeatAmount->setFocus();
}

void RepeatEntriesPage::removeEntry()
{
    const int row = m_ui->repeatList->currentRow();
    if (row < 0 || row >= m_entries.size())
        return;
    m_entries.removeAt(row);
    // takeItem() hands the item over, so it is deleted here.
    delete m_ui->repeatList->takeItem(row);
    // The signal during takeItem() can carry the row number from before the removal. Removing the
    // first of A, B, C announces row 1, by then C in m_entries, while the row settles at 0, which
    // is B; this call shows the right one.
    showEntry(m_ui->repeatList->currentRow());
}

std::optional<QString> RepeatEntriesPage::refusal()
{
    for (int row = 0; row < m_entries.size(); ++row) {
        const RepeatedEntry &e = m_entries.at(row);
        const std::optional<double> amount = readAmount(e.amountText);
        QWidget *field = nullptr;
        QString text;
        // Text that is no number, 0 and negative amounts are all refused.
        if (!amount || *amount <= 0) {
            field = m_ui->repeatAmount;
            text = property("badAmountText").toString().arg(entryText(e), e.amountText);
        } else if (e.category.isEmpty() && e.description.isEmpty()) {
            field = m_ui->repeatDescription;
            text = property("noDescriptionText").toString();
        }
        if (field) {
            // The row before the focus: choosing it fills the fields with the refused entry.
            m_ui->repeatList->setCurrentRow(row);
            field->setFocus();
            return text;
        }
    }
    return std::nullopt;
}

bool RepeatEntriesPage::store(const QDate &today)
{
    // Unchanged entries count as kept, without a write.
    if (m_entries == repeatedEntries(m_document))
        return true;
    return setRepeatedEntries(m_document, m_entries, today);
}

} // namespace pokori
