#pragma once

#include "ui/printing/passbook_painter.h"
#include "ui/printing/print_options.h"

#include <QString>

#include <optional>

class QWidget;

namespace pokori {

class LedgerDocument;
class LedgerTable;

// The three ways out onto paper, each from the ledger window's ﾌｧｲﾙ menu. With
// no entries each gives the message Save gives; otherwise each asks for the
// print options first, with the title remembered for the ledger.
void printPassbook(QWidget *parent, LedgerDocument &ledger);
void previewPassbook(QWidget *parent, LedgerDocument &ledger);
void exportPassbookPdf(QWidget *parent, LedgerDocument &ledger);

// Writes the PDF at `path` all at once: the file appears only when every page is
// written, so a cancelled or failed run leaves no file (and an older file of the
// name as it was). Its title is source.title and its text is real text in
// an embedded font. `pages`, when given, learns how many pages it has.
PaintOutcome writePassbookPdf(const QString &path, const PassbookSource &source,
                              const PassbookProgress &layoutProgress = {},
                              const PassbookProgress &pageProgress = {}, int *pages = nullptr);

// What the pages show of the table with the given options: nothing when the
// sums leave the 32-bit range or no month is chosen. The dialogs' way in, and
// the tests' and the benchmark's, which need no dialog.
std::optional<PassbookSource> passbookSource(const LedgerTable &table, const QString &ledgerPath,
                                             const PrintOptions &options);

} // namespace pokori
