/*
 * Asks which months to print and in what form, and returns the answer as one PrintOptions.
 * runPrintOptionsDialog gathers the stored options and the title, runs the dialog modally and
 * stores the answer only on OK. Both month boxes show the list m_months, so a box's row is also an
 * index into it, and relabelling must leave the rows as they were. The constructor fills the
 * widgets before it connects the signals, so its own changes set off none of the handlers.
 */
#include "ui/printing/print_options_dialog.h"

#include "commands/ledger_document.h"

#include "ui_print_options_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>

namespace pokori {

PrintOptionsDialog::PrintOptionsDialog(const QList<YearMonth> &months, const PrintOptions &initial,
                                       QWidget *parent)
    : QDialog(parent), m_ui(new Ui::PrintOptionsDialog), m_months(months)
{
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

    // Each style shown with today's date, so the choice needs no explaining.
    const QString today = QDate::currentDate().toString(u"yyyy/MM/dd");
    m_ui->gregorian->setText(m_ui->gregorian->text() + QStringLiteral("　") + today);
    m_ui->japaneseEra->setText(m_ui->japaneseEra->text() + QStringLiteral("　") +
                               formatEntryDate(today, DateStyle::JapaneseEra));

    m_ui->pageTitle->setText(initial.title);
    (initial.dateStyle == DateStyle::JapaneseEra ? m_ui->japaneseEra : m_ui->gregorian)
        ->setChecked(true);
    // Has to follow the choice of date style, which it reads, and precede the choice of months,
    // since the boxes are still empty here.
    relabelMonths();
    m_ui->categoryTotals->setChecked(initial.categoryTotals);

    // A remembered month this ledger lacks gives -1, and the range then falls back to the first or
    // last row. With April to June in the list, a remembered March to May becomes April to May.
    const qsizetype from = m_months.indexOf(initial.from);
    const qsizetype to = m_months.indexOf(initial.to);
    m_ui->fromMonth->setCurrentIndex(from >= 0 ? int(from) : 0);
    m_ui->toMonth->setCurrentIndex(to >= 0 ? int(to) : int(m_months.size()) - 1);
    // The fallbacks are the two ends of the list, so the rows can only cross here when the
    // remembered pair was itself reversed.
    keepRangeInOrder(true);
    const bool some = !initial.wholeLedger && !m_months.isEmpty();
    (some ? m_ui->someMonths : m_ui->allMonths)->setChecked(true);
    m_ui->someMonths->setEnabled(!m_months.isEmpty());
    // The toggled signals are not connected yet, so the starting state is set by hand.
    m_ui->fromMonth->setEnabled(some);
    m_ui->toMonth->setEnabled(some);

    connect(m_ui->someMonths, &QRadioButton::toggled, m_ui->fromMonth, &QWidget::setEnabled);
    connect(m_ui->someMonths, &QRadioButton::toggled, m_ui->toMonth, &QWidget::setEnabled);
    connect(m_ui->japaneseEra, &QRadioButton::toggled, this, &PrintOptionsDialog::relabelMonths);
    connect(m_ui->fromMonth, &QComboBox::currentIndexChanged, this,
            [this] { keepRangeInOrder(true); });
    connect(m_ui->toMonth, &QComboBox::currentIndexChanged, this,
            [this] { keepRangeInOrder(false); });
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PrintOptionsDialog::~PrintOptionsDialog() = default;

void PrintOptionsDialog::relabelMonths()
{
    const DateStyle style =
        m_ui->japaneseEra->isChecked() ? DateStyle::JapaneseEra : DateStyle::Gregorian;
    for (QComboBox *box : {m_ui->fromMonth, m_ui->toMonth}) {
        const int current = box->currentIndex();
        // clear() and the first addItem() change the current row. Unblocked, they would call
        // keepRangeInOrder while this box stands at -1 or 0, and the other box would be dragged
        // along.
        const QSignalBlocker quiet(box);
        box->clear();
        for (const YearMonth &m : m_months)
            box->addItem(formatYearMonth(m.year, m.month, style));
        box->setCurrentIndex(current);
    }
}

// The first month never comes after the last: moving one past the other takes
// the other along.
void PrintOptionsDialog::keepRangeInOrder(bool fromMoved)
{
    const int from = m_ui->fromMonth->currentIndex();
    const int to = m_ui->toMonth->currentIndex();
    // Rows compare like dates because the months are in calendar order. Moving the other box comes
    // back here through its own signal, finds both rows equal and stops.
    if (from <= to)
        return;
    if (fromMoved)
        m_ui->toMonth->setCurrentIndex(from);
    else
        m_ui->fromMonth->setCurrentIndex(to);
}

PrintOptions PrintOptionsDialog::options() const
{
    PrintOptions options;
    options.wholeLedger = !m_ui->someMonths->isChecked() || m_months.isEmpty();
    // With no months the row is -1, for which value() gives a default YearMonth instead of
    // failing.
    options.from = m_months.value(m_ui->fromMonth->currentIndex());
    options.to = m_months.value(m_ui->toMonth->currentIndex());
    options.dateStyle =
        m_ui->japaneseEra->isChecked() ? DateStyle::JapaneseEra : DateStyle::Gregorian;
    options.title = m_ui->pageTitle->text().trimmed();
    options.categoryTotals = m_ui->categoryTotals->isChecked();
    return options;
}

std::optional<PrintOptions> runPrintOptionsDialog(QWidget *parent, const QList<YearMonth> &months,
                                                  LedgerDocument *ledger)
{
    const QString ledgerPath = ledger ? ledger->currentFile().value_or(QString()) : QString();
    PrintOptions initial = loadPrintOptions();
    initial.title = ledger ? loadPageTitle(*ledger) : defaultPageTitle(ledgerPath);
    PrintOptionsDialog dialog(months, initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintOptions options = dialog.options();
    // A title of blanks was trimmed to nothing by options(), so it gets the default here too,
    // before anything is stored or returned.
    if (options.title.isEmpty())
        options.title = defaultPageTitle(ledgerPath);
    savePrintOptions(options);
    if (ledger)
        savePageTitle(*ledger, options.title);
    return options;
}

} // namespace pokori
