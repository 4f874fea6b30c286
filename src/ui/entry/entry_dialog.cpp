#include "ui/entry/entry_dialog.h"

#include "ui_entry_dialog.h"

#include "commands/category_list.h"
#include "commands/description_history.h"
#include "commands/messages.h"
#include "ledger/amount.h"
#include "ledger/amount_typing.h"
#include "ledger/categories.h"
#include "ui/common/accessibility.h"
#include "ui/common/focus_frame_style.h"
#include "ui/common/icons.h"
#include "ui/common/message_box.h"
#include "ui/common/window_placement.h"
#include "ui/entry/description_offers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShortcutEvent>

#include <limits>

namespace pokori {

namespace {

const QString DialogName = QStringLiteral("編集");
const QString NoDescription = QStringLiteral("内容を入力してください！");
const QString BadAmount = QStringLiteral("金額が正しく入力されていません！");
const QString CategoryListName = QStringLiteral("費目の一覧");

} // namespace

const QString EntryDialog::AcceptedTag = QStringLiteral("Kinyu");

EntryDialog::EntryDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::EntryDialog)
{
    // Before the options exist, so that they are read as radio buttons.
    installAccessibility();
    m_ui->setupUi(this);
    setObjectName(DialogName);
    setWindowIcon(entryDialogIcon());
    makeFixedWindow(this);
    setFixedSize(size());
    // Neither option is chosen at load; once one is, the other follows it.
    m_ui->InOutGroup->setExclusive(true);
    // The focus on the options shows in their own pale yellow on the dark red.
    auto *focusStyle = new FocusFrameStyle;
    focusStyle->setParent(this);
    m_ui->In->setStyle(focusStyle);
    m_ui->Out->setStyle(focusStyle);
    // Their round marks white with a black dot on the dark red, also where a
    // dark desktop theme would draw them dark into it.
    for (QRadioButton *option : {m_ui->In, m_ui->Out}) {
        QPalette colours = option->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            colours.setColor(group, QPalette::Base, Qt::white);
            colours.setColor(group, QPalette::Text, Qt::black);
        }
        option->setPalette(colours);
    }
    // A description read from a file may be longer than a line edit's usual
    // limit; correcting it must not cut it.
    m_ui->txtMoney->setMaxLength(std::numeric_limits<int>::max());
    m_ui->txtExpression->setMaxLength(std::numeric_limits<int>::max());

    m_ui->DTPicker1->setDate(QDate::currentDate());
    m_ui->DTPicker1->setFocus();
    // Where a style's frame and button leave too little room for the date,
    // the box grows to the right, short of the buttons.
    constexpr int Gap = 8;
    m_ui->DTPicker1->fitWidestDate(m_ui->Kinyu->x() - Gap - m_ui->DTPicker1->x());
    // Tab leaves the date picker at once (the arrow keys move between its
    // parts) and stops once at the options, also while neither is chosen,
    // where Qt's own tab handling of an exclusive group would skip both.
    const QList<QWidget *> tabStops = {
        m_ui->DTPicker1,     m_ui->In,          m_ui->Out,   m_ui->txtMoney,
        m_ui->txtExpression, m_ui->cboCategory, m_ui->Kinyu, m_ui->Command2};
    for (QWidget *control : tabStops)
        control->installEventFilter(this);

    // The IME is asked for half-width digits in the amount box; what it
    // still gives in full width is taken in half width as it is typed.
    m_ui->txtMoney->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin |
                                        Qt::ImhNoPredictiveText);
    connect(m_ui->txtMoney, &QLineEdit::textEdited, this, &EntryDialog::amountTyped);

    // 未分類 first; the ledger's 費目 follow when the dialog is given them.
    // Typing looks for the text anywhere in a name, kana as typed.
    m_ui->cboCategory->addItem(categoryMark(uncategorisedColor()), msg::Uncategorised);
    auto *categoryOffers = new QCompleter(m_ui->cboCategory->model(), m_ui->cboCategory);
    categoryOffers->setFilterMode(Qt::MatchContains);
    categoryOffers->setCaseSensitivity(Qt::CaseInsensitive);
    categoryOffers->setCompletionMode(QCompleter::PopupCompletion);
    m_ui->cboCategory->setCompleter(categoryOffers);
    // The box's own line takes the focus; it reads under the box's name.
    m_ui->cboCategory->lineEdit()->setAccessibleName(m_ui->cboCategory->accessibleName());
    m_ui->cboCategory->view()->setAccessibleName(CategoryListName);
    categoryOffers->popup()->installEventFilter(this);

    connect(m_ui->Kinyu, &QPushButton::clicked, this, &EntryDialog::Kinyu_Click);
    connect(m_ui->Command2, &QPushButton::clicked, this, &EntryDialog::Command2_Click);
}

void EntryDialog::amountTyped(const QString &text)
{
    // Only what the user types or pastes: an amount filled in by Correct
    // stays as the ledger holds it.
    int cursor = m_ui->txtMoney->cursorPosition();
    const QString half = halfWidthAmountText(text, &cursor);
    if (half == text)
        return;
    m_ui->txtMoney->setText(half);
    m_ui->txtMoney->setCursorPosition(cursor);
}

void EntryDialog::setDescriptionHistory(const DescriptionHistory &history)
{
    m_history = &history;
    // Offered by what the user sees: width, case, marks and kana folded.
    auto *completer = new DescriptionCompleter(history.mostUsedFirst(), m_ui->txtExpression);
    completer->setMaxVisibleItems(8);
    m_ui->txtExpression->setCompleter(completer);
    // Enter while the offers are open but none is chosen accepts the dialog,
    // as Enter in the box always does; Qt's completer would only close them.
    completer->popup()->installEventFilter(this);
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
            &EntryDialog::descriptionChosen);
}

void EntryDialog::setCategories(const CategoryList &categories)
{
    QComboBox *box = m_ui->cboCategory;
    const QString shown = chosenCategory();
    while (box->count() > 1)
        box->removeItem(1);
    for (const Category &c : categories.categories())
        box->addItem(categoryMark(c.color), c.name);
    showCategory(shown);
}

QString EntryDialog::chosenCategory() const
{
    const QString text = m_ui->cboCategory->currentText().trimmed();
    return text == msg::Uncategorised ? QString() : text;
}

void EntryDialog::showCategory(const QString &name)
{
    QComboBox *box = m_ui->cboCategory;
    if (name.isEmpty()) {
        box->setCurrentIndex(0);
        return;
    }
    int index = box->findText(name, Qt::MatchExactly);
    // An entry's 費目 is offered even where the list no longer has it.
    if (index < 0) {
        box->addItem(categoryMark(uncategorisedColor()), name);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void EntryDialog::descriptionChosen(const QString &description)
{
    // The 費目 it had the last time, unless the user chose one already.
    if (m_history && chosenCategory().isEmpty()) {
        if (const QString usual = m_history->usualCategory(description); !usual.isEmpty())
            showCategory(usual);
    }
    // The amount and side it always had go into the boxes still empty, and
    // only where nothing the user typed or chose says otherwise.
    const std::optional<DescriptionHistory::UsualEntry> usual =
        m_history ? m_history->usualEntry(description) : std::nullopt;
    if (!usual || !IsNumericText(usual->amountText))
        return;
    QRadioButton *side = usual->income ? m_ui->In : m_ui->Out;
    QRadioButton *other = usual->income ? m_ui->Out : m_ui->In;
    const QString typed = m_ui->txtMoney->text();
    if (other->isChecked() || (!typed.isEmpty() && typed != usual->amountText))
        return;
    side->setChecked(true);
    if (typed.isEmpty())
        m_ui->txtMoney->setText(usual->amountText);
}

EntryDialog::~EntryDialog() = default;

bool EntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    const auto isOffers = [watched](const QWidget *box, QCompleter *offers) {
        return box && offers && watched == offers->popup();
    };
    if (event->type() == QEvent::KeyPress &&
        (isOffers(m_ui->txtExpression, m_ui->txtExpression->completer()) ||
         isOffers(m_ui->cboCategory, m_ui->cboCategory->completer()))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *offers = static_cast<QAbstractItemView *>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !offers->currentIndex().isValid()) {
            offers->hide();
            m_ui->Kinyu->click();
            return true;
        }
        return false;
    }
    // Alt+I and Alt+O choose their option at once: Qt's own mnemonic only
    // starts an animated click, so an Enter pressed right after it would
    // still find the other choice.
    if (event->type() == QEvent::Shortcut && (watched == m_ui->In || watched == m_ui->Out) &&
        !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        auto *option = static_cast<QRadioButton *>(watched);
        option->setFocus(Qt::ShortcutFocusReason);
        option->click();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                           key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        if (arrow && key->modifiers() == Qt::NoModifier &&
            (watched == m_ui->In || watched == m_ui->Out)) {
            // Either arrow goes to the other option and chooses it, as in a
            // group of options on the desktops the program comes from; Qt's
            // own would go by where the buttons stand and skip Up and Down.
            QRadioButton *other = watched == m_ui->In ? m_ui->Out : m_ui->In;
            other->setFocus(Qt::OtherFocusReason);
            other->setChecked(true);
            return true;
        }
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            if (watched == m_ui->DTPicker1 && !readTypedDate())
                return true;
            moveFocus(static_cast<QWidget *>(watched),
                      key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EntryDialog::moveFocus(QWidget *from, bool forward)
{
    // Along the tab order of the layout, through every control that takes
    // focus. 収入 and 支出 are one stop, as a group of options is: Tab enters
    // it at the chosen one (収入 while neither is) and the arrow keys move
    // inside it.
    const auto isOption = [this](const QWidget *w) { return w == m_ui->In || w == m_ui->Out; };
    QWidget *next = from;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    } while (next != from &&
             (!(isAncestorOf(next) && !next->focusProxy() && next->isVisibleTo(this) &&
                next->isEnabled() && next->focusPolicy() != Qt::NoFocus) ||
              (isOption(next) && isOption(from))));
    if (isOption(next))
        next = m_ui->Out->isChecked() ? m_ui->Out : m_ui->In;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void EntryDialog::fill(const EntryDialogFill &fill)
{
    if (fill.date)
        m_ui->DTPicker1->setDate(*fill.date);
    (fill.income ? m_ui->In : m_ui->Out)->setChecked(true);
    m_ui->txtMoney->setText(fill.amountText);
    // The 費目 in its own box, the description without the bracket. A 内訳
    // that is a 費目 alone stays whole in the description box, so that the
    // entry can be accepted as it is.
    const CategorySplit split = splitCategory(fill.description);
    const bool apart = split.hasCategory() && !split.description.isEmpty();
    showCategory(apart ? split.category.toString() : QString());
    m_ui->txtExpression->setText(apart ? split.description.toString() : fill.description);
}

EntryValues EntryDialog::values() const
{
    EntryValues values;
    values.date = m_ui->DTPicker1->enteredDate().value_or(m_ui->DTPicker1->date());
    values.income = m_ui->In->isChecked();
    values.amountText = m_ui->txtMoney->text();
    // A 費目 goes in front of the description as 【name】; a name that
    // cannot be one was refused on accept.
    const QString category = chosenCategory();
    values.description = isCategoryName(category)
                             ? joinCategory(category, m_ui->txtExpression->text())
                             : m_ui->txtExpression->text();
    return values;
}

void EntryDialog::Kinyu_Click()
{
    if (m_ui->txtExpression->text().isEmpty()) {
        showMessageBox(this, NoDescription, msg::ErrorTitle, MessageIcon::Error);
        m_ui->txtExpression->setFocus();
        return;
    }
    if (!IsNumericText(m_ui->txtMoney->text())) {
        showMessageBox(this, BadAmount, msg::ErrorTitle, MessageIcon::Error);
        m_ui->txtMoney->setFocus();
        return;
    }
    if (!readTypedDate())
        return;
    if (const QString category = chosenCategory(); !category.isEmpty()) {
        if (const auto refusal = categoryNameRefusal(category)) {
            showMessageBox(this, *refusal, msg::ErrorTitle, MessageIcon::Error);
            m_ui->cboCategory->setFocus();
            if (m_ui->cboCategory->lineEdit())
                m_ui->cboCategory->lineEdit()->selectAll();
            return;
        }
    }
    if (m_check) {
        if (const auto refusal = m_check(values())) {
            showMessageBox(this, refusal->text, msg::ErrorTitle, MessageIcon::Warning);
            fieldWidget(refusal->field)->setFocus();
            return;
        }
    }
    m_tag = AcceptedTag;
    accept();
}

bool EntryDialog::readTypedDate()
{
    DatePicker *picker = m_ui->DTPicker1;
    if (picker->commitTyping())
        return true;
    const QString typed = picker->text();
    showMessageBox(this, msg::BadTypedDate.arg(typed), msg::ErrorTitle, MessageIcon::Error);
    picker->setFocus();
    return false;
}

QWidget *EntryDialog::fieldWidget(EntryField field) const
{
    switch (field) {
    case EntryField::Date:
        return m_ui->DTPicker1;
    case EntryField::Amount:
        break;
    case EntryField::Description:
        return m_ui->txtExpression;
    }
    return m_ui->txtMoney;
}

void EntryDialog::Command2_Click() { reject(); }

std::optional<EntryValues>
runEntryDialog(QWidget *parent, const std::optional<EntryDialogFill> &fill, const EntryCheck &check,
               const DescriptionHistory *history, const CategoryList *categories)
{
    EntryDialog dialog(parent);
    dialog.setCheck(check);
    if (history)
        dialog.setDescriptionHistory(*history);
    if (categories)
        dialog.setCategories(*categories);
    if (fill)
        dialog.fill(*fill);
    centreOnScreen(&dialog);
    dialog.exec();
    if (dialog.Tag() != EntryDialog::AcceptedTag)
        return std::nullopt;
    return dialog.values();
}

} // namespace pokori
