#pragma once

#include "ui/printing/print_options.h"

#include <QDialog>
#include <QList>
#include <QScopedPointer>

#include <optional>

namespace Ui {
class PrintOptionsDialog;
}

namespace pokori {

class LedgerDocument;

// Asked before printing: the page's title, which months, dates in 西暦 or
// 和暦, and whether each month gets its 費目 totals.
class PrintOptionsDialog : public QDialog {
    Q_OBJECT

public:
    // months: the ledger's months, in calendar order, each once.
    PrintOptionsDialog(const QList<YearMonth> &months, const PrintOptions &initial,
                       QWidget *parent = nullptr);
    ~PrintOptionsDialog() override;

    PrintOptions options() const;

private:
    void relabelMonths();
    void keepRangeInOrder(bool fromMoved);

    QScopedPointer<Ui::PrintOptionsDialog> m_ui;
    QList<YearMonth> m_months;
};

// Shows the dialog with the remembered options and the title remembered for
// `ledger` (none: a ledger with no file, whose title is not remembered); on
// OK remembers and returns the choice (an emptied title becomes the default),
// on cancel nothing.
std::optional<PrintOptions> runPrintOptionsDialog(QWidget *parent, const QList<YearMonth> &months,
                                                  LedgerDocument *ledger = nullptr);

} // namespace pokori
