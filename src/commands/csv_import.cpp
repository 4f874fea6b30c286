/*
 * Takes a CSV file through reading, guessing, preview and posting, and words each refusal or
 * left-out row for the user. csvImportCommand runs these steps in order and returns at the first
 * that fails or is cancelled; postEntries is the step that puts the entries into the table. One
 * CsvImportRead links the later steps: csvEntriesToPost takes its posted rows, and the other rows
 * go through csvSkipText into the closing report.
 */
#include "commands/csv_import.h"

#include "commands/category_list.h"
#include "commands/entry_change.h"
#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "commands/system_error_text.h"
#include "files/csv_records.h"
#include "ledger/categories.h"
#include "ledger/posting.h"

#include <QStringList>

#include <algorithm>

namespace pokori {

namespace {

// How many left-out rows the message lists one by one.
constexpr int ListedSkips = 20;

// A cell in a message: its start when it is long.
QString shownCell(const QString &cell)
{
    // A cell of exactly 40 characters is shown whole; one of 41 becomes its first 40 and the
    // ellipsis.
    constexpr qsizetype Shown = 40;
    return cell.size() > Shown ? cell.left(Shown) + u'…' : cell;
}

QString megabytes(qint64 bytes)
{
    // Rounded up, so a file one byte past 5 MB is told as 6 rather than as a size that seems to
    // fit the limit.
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

std::optional<QString> fileReadFailure(const CsvFileRead &read)
{
    switch (read.status) {
    case CsvFileRead::Status::Ok:
        return std::nullopt;
    case CsvFileRead::Status::NotRegularFile:
        return msg::ImportNotRegularFile;
    case CsvFileRead::Status::TooLarge:
        return msg::ImportTooLarge.arg(megabytes(read.size), megabytes(MaxCsvFileBytes));
    case CsvFileRead::Status::CannotOpen:
    case CsvFileRead::Status::ReadFailed:
        return systemErrorText(read.systemError, read.errorString);
    }
    return std::nullopt;
}

void refuse(LedgerWindowPort &window, const QString &path, const QString &reason)
{
    // Path and reason go in through one arg call, so a "%2" inside the path stays as it is instead
    // of being filled with the reason.
    window.showMessage(msg::ImportRefused.arg(path, reason), msg::ErrorTitle, MessageIcon::Warning);
}

// Expects skipped in the order it is to be listed, and reads the rows through the pointers, so the
// CsvRow objects must still exist. posted is the number of entries put in, an opening row
// included.
QString report(const QString &path, qsizetype posted, const QList<const CsvRow *> &skipped)
{
    QString text = msg::ImportDone.arg(path).arg(posted);
    if (skipped.isEmpty())
        return text;
    text += QStringLiteral("\n\n") + msg::ImportSkippedHead.arg(skipped.size());
    for (qsizetype i = 0; i < skipped.size() && i < ListedSkips; ++i)
        text += u'\n' +
                msg::ImportSkippedLine.arg(skipped.at(i)->line).arg(csvSkipText(*skipped.at(i)));
    // With 23 rows left out, 20 are listed and this line tells of the other 3; with exactly 20
    // there is no such line.
    if (skipped.size() > ListedSkips)
        text += u'\n' + msg::ImportSkippedMore.arg(skipped.size() - ListedSkips);
    return text;
}

} // namespace

QString csvSkipText(const CsvRow &row)
{
    if (!row.skip)
        return QString();
    switch (*row.skip) {
    case CsvSkipReason::NotADate:
        // A blank cell has a message of its own, since quoting it would show nothing.
        return row.cell.trimmed().isEmpty() ? msg::SkipNoDate
                                            : msg::SkipNotADate.arg(shownCell(row.cell));
    case CsvSkipReason::NoAmount:
        return msg::SkipNoAmount;
    case CsvSkipReason::NotAnAmount:
        return msg::SkipNotAnAmount.arg(shownCell(row.cell));
    case CsvSkipReason::BothAmounts:
        return msg::SkipBothAmounts;
    case CsvSkipReason::ZeroAmount:
        return msg::SkipZeroAmount;
    case CsvSkipReason::LeftOutByValue:
        return msg::SkipLeftOutByValue.arg(shownCell(row.cell));
    case CsvSkipReason::AlreadyInLedger:
        return msg::SkipAlreadyInLedger;
    }
    return QString();
}

CsvImportRead readCsvForLedger(QByteArrayView bytes, const CsvImportSettings &settings,
                               const LedgerTable &table)
{
    // Rows() counts the header row, hence the 1 taken off: at Rows() 101 the ledger holds 100
    // entries and has room for MaxDataRows - 100. A full ledger gives 0, never a negative room.
    const qsizetype capacity = std::max(0, MaxDataRows - (table.Rows() - 1));
    CsvImportRead read = readCsvImport(bytes, settings, capacity);
    if (settings.skipDuplicates)
        markCsvDuplicates(read, table);
    return read;
}

QList<EntryValues> csvEntriesToPost(const CsvImportRead &read, const CsvImportSettings &settings,
                                    const LedgerTable &table)
{
    QList<EntryValues> entries;
    entries.reserve(read.posted + 1);
    // Rows() is 1 when only the header row is there. The opening entry comes on top of the file's
    // own rows, which is why one more place is reserved above.
    if (settings.openingBalance && table.Rows() == 1)
        if (const auto opening = csvOpeningEntry(read))
            entries.append(*opening);
    for (const CsvRow &row : read.rows)
        if (row.posted())
            entries.append(*row.entry);
    return entries;
}

QStringList newCsvCategories(const CategoryList &list, const QList<EntryValues> &entries)
{
    QStringList names;
    for (const EntryValues &e : entries) {
        // The name is a view into the entry's description, so it is copied with toString() before
        // it outlives this loop.
        const QStringView name = categoryOf(e.description);
        if (!name.isEmpty() && !list.contains(name) && !names.contains(name))
            names.append(name.toString());
    }
    return names;
}

// line matters only to the unclosed quote and the overlong cell; the other refusals concern the
// file as a whole.
QString csvRefusalText(CsvRefusal refusal, int line)
{
    switch (refusal) {
    case CsvRefusal::None:
        return QString();
    case CsvRefusal::Empty:
        return msg::ImportEmpty;
    case CsvRefusal::Binary:
        return msg::ImportBinary;
    case CsvRefusal::NoEncoding:
        return msg::ImportNoEncoding;
    case CsvRefusal::NotCsv:
        return msg::ImportNotCsv;
    case CsvRefusal::UnclosedQuote:
        return msg::ImportUnclosedQuote.arg(line);
    case CsvRefusal::CellTooLong:
        return msg::ImportCellTooLong.arg(line).arg(MaxCsvCellChars);
    }
    return QString();
}

void csvImportCommand(LedgerWindowPort &window)
{
    LedgerTable &table = window.table();
    // Refused before anything is chosen, as Add is.
    if (table.Rows() - 1 >= MaxDataRows) {
        window.showMessage(msg::LedgerFull, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    const std::optional<QString> path = window.showCsvImportFileDialog();
    if (!path)
        return;
    const CsvFileRead file = readCsvFile(*path);
    if (const auto failure = fileReadFailure(file)) {
        refuse(window, *path, *failure);
        return;
    }
    const CsvImportGuess guess = guessCsvImport(file.bytes);
    if (guess.refusal != CsvRefusal::None) {
        refuse(window, *path, csvRefusalText(guess.refusal, guess.line));
        return;
    }
    std::optional<CsvImportChoice> choice =
        window.showCsvImportPreview(*path, file.bytes, guess.settings);
    if (!choice)
        return;
    // Stays valid when the preview's read is moved out of choice below, as that is a different
    // member.
    const CsvImportSettings &settings = choice->settings;
    // The preview has read the whole file with these settings already; it is
    // read here only when it has not.
    const CsvImportRead read =
        choice->read ? std::move(*choice->read) : readCsvForLedger(file.bytes, settings, table);
    if (read.refusal != CsvRefusal::None) {
        refuse(window, *path, csvRefusalText(read.refusal, read.line));
        return;
    }
    const int rows = table.Rows() - 1;
    // A read that stopped early is refused whole, so the ledger never receives just the first part
    // of a file.
    if (read.stopped) {
        window.showMessage(msg::ImportTooManyStopped.arg(rows).arg(read.posted), msg::ErrorTitle,
                           MessageIcon::Warning);
        return;
    }

    const QList<EntryValues> entries = csvEntriesToPost(read, settings, table);
    // These point into read.rows, which is const and lives to the end of the command.
    QList<const CsvRow *> skipped;
    for (const CsvRow &row : read.rows)
        if (!row.posted())
            skipped.append(&row);
    // Listed in the file's order, also where a newest-first file was read
    // back to front.
    std::sort(skipped.begin(), skipped.end(),
              [](const CsvRow *a, const CsvRow *b) { return a->line < b->line; });
    if (entries.isEmpty()) {
        window.showMessage(report(*path, 0, skipped) + QStringLiteral("\n\n") +
                               msg::ImportNothingToRead,
                           msg::ImportTitle, MessageIcon::Warning);
        return;
    }
    // The capacity given to the read leaves the opening entry out of account: an empty ledger and
    // a file of exactly MaxDataRows entries come to MaxDataRows + 1 with it, and are refused here.
    if (rows + entries.size() > MaxDataRows) {
        window.showMessage(
            msg::ImportTooMany.arg(rows).arg(entries.size()).arg(rows + entries.size()),
            msg::ErrorTitle, MessageIcon::Warning);
        return;
    }

    CategoryList &categories = CategoryList::of(window.document());
    // Must be asked before posting: the list takes up the names the table's entries use, so
    // afterwards none would count as new.
    const QStringList fresh = newCsvCategories(categories, entries);
    window.document().takeDataRowCount();
    QDate earliest = entries.constFirst().date;
    for (const EntryValues &e : entries)
        earliest = std::min(earliest, e.date);
    // Every row from where the earliest entry goes changes place or balance.
    const int first = entryInsertionIndex(table, dateText(earliest));
    // Taken before postEntries changes the rows. With 10 entries and first at 8, rows 8 to 10 are
    // kept, 3 in all; after 4 entries are posted Rows() is 15, and the record below covers 15 - 8
    // = 7 rows, the 3 old and the 4 new.
    EntryChange::Before before = EntryChange::takeBefore(window, first, rows - first + 1);
    const EditResult result = postEntries(table, entries);
    if (result != EditResult::Done) {
        window.showMessage(result == EditResult::LedgerFull ? msg::LedgerFull
                                                            : msg::AmountsTooLarge,
                           msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    EntryChange::record(window, msg::ChangeImport.arg(entries.size()), std::move(before), first,
                        table.Rows() - first);
    // The file's 費目 join the list as the entries bring them, and the list
    // keeps them from now on, also once no entry has them.
    if (!fresh.isEmpty())
        categories.setCategories(categories.categories());
    QString text = report(*path, entries.size(), skipped);
    if (!fresh.isEmpty())
        text += QStringLiteral("\n\n") + msg::ImportCategoriesAdded.arg(fresh.join(u'、'));
    window.showMessage(text, msg::ImportTitle,
                       skipped.isEmpty() ? MessageIcon::Information : MessageIcon::Warning);
}

} // namespace pokori
