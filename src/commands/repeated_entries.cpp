/*
 * Works out which dates of the repeated entries are due and not yet in the ledger, asks about
 * them, and posts or declines them. Two JSON values kept with the ledger carry the state: the list
 * of entries, and the answers given so far, which also hold the counter for new ids. What is due
 * is recomputed from these and from the table's rows at each call, so a posting is recognised by
 * its row and not by a flag. After an answer, settling shortens the stored answers by moving a
 * per-entry day forward, but only while nothing in the ledger is unsaved.
 */
#include "commands/repeated_entries.h"

#include "commands/entry_change.h"
#include "commands/ledger_document.h"
#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "ledger/amount.h"
#include "ledger/amount_format.h"
#include "ledger/categories.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace pokori {

namespace {

// Fixed width with the year first, so that comparing two such texts as strings orders them as
// dates; the ledger scan relies on this. It is also the stored form of the dates, so changing it
// would make kept answers unreadable.
const QString DateFormat = QStringLiteral("yyyy/MM/dd");
// No more than this many of one entry are offered at once (a weekly entry of
// a ledger left closed for years): the earliest, the rest the next time.
constexpr int MaxDuePerEntry = 400;
// The question lists this many; the rest are counted.
constexpr int ListedInQuestion = 10;

// These words are written into the ledger's data and compared on reading, so they are not for
// display or translation.
QString everyText(RepeatEvery every)
{
    return every == RepeatEvery::Week ? QStringLiteral("week") : QStringLiteral("month");
}

// What was offered: per entry the last day answered through, and the single
// dates declined after it.
struct Offers {
    // Inclusive: the next date looked for is the day after.
    QHash<int, QDate> through;
    QSet<QString> declined; // "id@yyyy/MM/dd"
};

// For id 3 the key is "3@" followed by the date. The id comes first and holds no @, which lets
// settle() split the key at the first one.
QString declinedKey(int id, const QDate &date)
{
    return QString::number(id) + u'@' + date.toString(DateFormat);
}

// A missing or malformed value gives empty offers, and a single bad day is skipped, so its dates
// count as not yet answered.
Offers readOffers(const LedgerDocument &document)
{
    Offers offers;
    const QJsonObject object = document.ledgerValue(RepeatedOffersKey).toObject();
    const QJsonObject through = object.value(u"through").toObject();
    for (auto it = through.begin(); it != through.end(); ++it) {
        const QDate date = QDate::fromString(it.value().toString(), DateFormat);
        bool ok = false;
        const int id = it.key().toInt(&ok);
        if (ok && date.isValid())
            offers.through.insert(id, date);
    }
    // Taken as they are; a key whose id cannot be read gives id 0 in settle() and is dropped
    // there, since listed entries have ids above 0.
    for (const QJsonValue &v : object.value(u"declined").toArray())
        offers.declined.insert(v.toString());
    return offers;
}

// False when what was answered could not be written.
bool keepOffers(LedgerDocument &document, const Offers &offers)
{
    QJsonObject through;
    for (auto it = offers.through.begin(); it != offers.through.end(); ++it)
        through.insert(QString::number(it.key()), it.value().toString(DateFormat));
    // A QSet has no fixed order. Sorted, equal sets give equal arrays, so the comparison below can
    // tell that nothing changed and spare the write.
    QStringList declined(offers.declined.begin(), offers.declined.end());
    declined.sort();
    // Starts from the stored object rather than an empty one, because nextId lives in it too and
    // has to survive.
    QJsonObject object = document.ledgerValue(RepeatedOffersKey).toObject();
    object.insert(u"through", through);
    object.insert(u"declined", QJsonArray::fromStringList(declined));
    return document.ledgerValue(RepeatedOffersKey) == object ||
           document.setLedgerValue(RepeatedOffersKey, object);
}

// An entry of the ledger as the offers compare it: date, side, amount, 内訳.
QString rowKey(const QString &date, bool deposit, double amount, const QString &detail)
{
    // The amount goes in as a number with six decimals, so 3000 becomes +3000.000000 for income
    // however its cell was typed. The control character keeps the end of one field from running
    // into the next.
    return date + u'\x1f' + (deposit ? u'+' : u'-') + QString::number(amount, 'f', 6) + u'\x1f' +
           detail;
}

// Both come from one pass: an entry with at least one date in toOffer is not in settled.
struct Occurrences {
    QList<DueEntry> toOffer;
    // Entries whose every date through today is answered or in the ledger.
    QList<int> settled;
};

// Due dates are matched against ledger rows by count, not by mere presence: with two identical due
// entries and one such row, the first is taken as posted and the second is offered.
Occurrences occurrences(const LedgerDocument &document, const QDate &today)
{
    Occurrences result;
    const QList<RepeatedEntry> entries = repeatedEntries(document);
    if (entries.isEmpty() || !today.isValid())
        return result;
    const Offers offers = readOffers(document);

    QList<DueEntry> due;
    QDate earliest = today;
    for (const RepeatedEntry &entry : entries) {
        // The day to start after, hence one day less: an entry made on the 10th can fall due on
        // the 10th. Without a valid first day only today itself is considered.
        QDate after = entry.from.isValid() ? entry.from.addDays(-1) : today.addDays(-1);
        // The later of the two wins, so an answered day cannot reopen dates from before the
        // entry's first day.
        if (const auto it = offers.through.constFind(entry.id); it != offers.through.cend())
            after = std::max(after, *it);
        for (const QDate &date : dueDates(entry.rule, after, today, MaxDuePerEntry)) {
            DueEntry d;
            d.id = entry.id;
            d.date = date;
            d.values = EntryValues{date, entry.income, entry.amountText, entry.detail()};
            due.append(d);
            // Bounds the scan below to the days that can match.
            earliest = std::min(earliest, date);
        }
    }

    // The ledger's entries of those days, each standing for one due entry at most.
    const QString from = earliest.toString(DateFormat);
    const QString to = today.toString(DateFormat);
    QHash<QString, int> inLedger;
    const LedgerTable &table = document.table();
    // Row 0 is the heading; the data starts at 1.
    for (int r = 1; r < table.Rows(); ++r) {
        const QString &date = table.TextMatrix(r, ColDate);
        // A comparison of texts, which works because of the fixed-width format. A row with an
        // empty date sorts before from and is passed over.
        if (date < from || date > to)
            continue;
        // A numeric deposit makes the row income; otherwise the payment cell is tried, and a row
        // with neither is skipped.
        const bool deposit = IsNumericText(table.TextMatrix(r, ColDeposit));
        const QString &amount = table.TextMatrix(r, deposit ? ColDeposit : ColPayment);
        if (!IsNumericText(amount))
            continue;
        ++inLedger[rowKey(date, deposit, ParseAmount(amount), table.TextMatrix(r, ColDetail))];
    }

    QSet<int> open;
    for (const DueEntry &d : std::as_const(due)) {
        const QString key = rowKey(d.date.toString(DateFormat), d.values.income,
                                   ParseAmount(d.values.amountText), d.values.description);
        // Each match uses up one row. This comes before the check for declined dates, so a
        // declined date that was entered by hand still takes its own row and leaves none over to
        // hide another due entry.
        if (auto it = inLedger.find(key); it != inLedger.end() && *it > 0) {
            --*it;
            continue;
        }
        if (offers.declined.contains(declinedKey(d.id, d.date)))
            continue;
        result.toOffer.append(d);
        open.insert(d.id);
    }
    // Also takes in entries for which no date was due at all, so their day moves forward as well.
    for (const RepeatedEntry &entry : entries)
        if (!open.contains(entry.id))
            result.settled.append(entry.id);
    // Stable, so that entries due on the same day stay in the order of the list. post() needs the
    // earliest date in front.
    std::stable_sort(result.toOffer.begin(), result.toOffer.end(),
                     [](const DueEntry &a, const DueEntry &b) { return a.date < b.date; });
    return result;
}

// Moves each settled entry's day answered through up to today, once the file
// holds what was posted: until then, entries posted and not saved may still
// be lost, and are offered again if they are.
void settle(LedgerDocument &document, const QDate &today)
{
    if (document.hasUnsavedEntries())
        return;
    // Computed afresh, so that rows just posted and dates just declined count as answered.
    const Occurrences now = occurrences(document, today);
    Offers offers = readOffers(document);
    QSet<int> known;
    for (const RepeatedEntry &entry : repeatedEntries(document))
        known.insert(entry.id);
    for (int id : now.settled)
        offers.through.insert(id, today);
    // What the day answered through covers, and what belongs to entries no
    // longer in the list, is not needed any more.
    for (auto it = offers.through.begin(); it != offers.through.end();)
        it = known.contains(it.key()) ? std::next(it) : offers.through.erase(it);
    // With entry 3 answered through the 10th, its declined 1st is covered and goes, while a
    // declined 15th stays.
    for (auto it = offers.declined.begin(); it != offers.declined.end();) {
        const qsizetype at = it->indexOf(u'@');
        const int id = it->left(at).toInt();
        const QDate date = QDate::fromString(it->mid(at + 1), DateFormat);
        const auto through = offers.through.constFind(id);
        const bool covered = through != offers.through.cend() && date <= *through;
        it = (!known.contains(id) || covered) ? offers.declined.erase(it) : std::next(it);
    }
    keepOffers(document, offers);
}

// Declined dates are not offered again; when that cannot be written, the
// user is told that they will be asked again.
void decline(LedgerWindowPort &window, const QList<DueEntry> &declined)
{
    if (declined.isEmpty())
        return;
    // Adds to what was declined before; settle() is what takes keys out again.
    Offers offers = readOffers(window.document());
    for (const DueEntry &d : declined)
        offers.declined.insert(declinedKey(d.id, d.date));
    if (!keepOffers(window.document(), offers))
        window.showMessage(msg::RepeatAnswerNotKept, msg::ErrorTitle, MessageIcon::Warning);
}

// Posts the entries as one step; false, with a message and the table as it
// was, when the ledger cannot take them.
bool post(LedgerWindowPort &window, const QList<DueEntry> &due)
{
    // Choosing none of the entries counts as success, so that the caller goes on to decline them
    // all.
    if (due.isEmpty())
        return true;
    LedgerTable &table = window.table();
    const int rows = table.Rows() - 1;
    // Checked before anything is touched, so a refusal has nothing to put back.
    if (rows + due.size() > MaxDataRows) {
        window.showMessage(msg::RepeatRefused.arg(msg::RepeatTooMany.arg(rows).arg(due.size())),
                           msg::ErrorTitle, MessageIcon::Warning);
        return false;
    }
    QList<EntryValues> entries;
    for (const DueEntry &d : due)
        entries.append(d.values);
    window.document().takeDataRowCount();
    // The first due entry has the earliest date, so rows above its place stay as they are and only
    // the rest has to be remembered. With 10 data rows and first at 8, that is 10 - 8 + 1 = 3
    // rows; at the very end, first is 11 and it is 0.
    const int first = entryInsertionIndex(table, dateText(due.constFirst().date));
    EntryChange::Before before = EntryChange::takeBefore(window, first, rows - first + 1);
    const EditResult result = postEntries(table, entries);
    if (result != EditResult::Done) {
        window.showMessage(msg::RepeatRefused.arg(result == EditResult::LedgerFull
                                                      ? msg::LedgerFull
                                                      : msg::AmountsTooLarge),
                           msg::ErrorTitle, MessageIcon::Warning);
        return false;
    }
    // The rows from first to the end as they now stand: after 2 postings in the same example,
    // Rows() is 13 and the count is 13 - 8 = 5.
    EntryChange::record(window, msg::ChangeRepeat.arg(due.size()), std::move(before), first,
                        table.Rows() - first);
    return true;
}

} // namespace

// The same text is posted and later looked for in the ledger, so joining it differently would make
// rows already posted fail to match and be offered again.
QString RepeatedEntry::detail() const { return joinCategory(category, description); }

// An empty category and an invalid first day are left out; reading gives them back as empty and
// invalid.
QJsonValue repeatedEntriesToJson(const QList<RepeatedEntry> &entries)
{
    QJsonArray array;
    for (const RepeatedEntry &e : entries) {
        QJsonObject o;
        o.insert(u"id", e.id);
        o.insert(u"every", everyText(e.rule.every));
        o.insert(u"day", e.rule.day);
        o.insert(u"income", e.income);
        o.insert(u"amount", e.amountText);
        if (!e.category.isEmpty())
            o.insert(u"category", e.category);
        o.insert(u"description", e.description);
        if (e.from.isValid())
            o.insert(u"from", e.from.toString(DateFormat));
        array.append(o);
    }
    return array;
}

QList<RepeatedEntry> repeatedEntriesFromJson(const QJsonValue &value)
{
    QList<RepeatedEntry> entries;
    for (const QJsonValue &v : value.toArray()) {
        const QJsonObject o = v.toObject();
        RepeatedEntry e;
        e.id = o.value(u"id").toInt();
        const QString every = o.value(u"every").toString();
        // Tested against both words because the choice below would otherwise turn any unknown word
        // into a monthly rule.
        if (every != everyText(RepeatEvery::Month) && every != everyText(RepeatEvery::Week))
            continue;
        e.rule.every =
            every == everyText(RepeatEvery::Week) ? RepeatEvery::Week : RepeatEvery::Month;
        e.rule.day = o.value(u"day").toInt();
        e.income = o.value(u"income").toBool();
        e.amountText = o.value(u"amount").toString();
        e.category = o.value(u"category").toString();
        e.description = o.value(u"description").toString();
        e.from = QDate::fromString(o.value(u"from").toString(), DateFormat);
        // A missing id reads as 0 and is refused here. An entry also needs a category or a
        // description, or its row would have no text.
        if (e.id <= 0 || !isValidRule(e.rule) || !IsNumericText(e.amountText) ||
            (!e.category.isEmpty() && !isCategoryName(e.category)) ||
            (e.description.isEmpty() && e.category.isEmpty()))
            continue;
        entries.append(e);
    }
    return entries;
}

QList<RepeatedEntry> repeatedEntries(const LedgerDocument &document)
{
    return repeatedEntriesFromJson(document.ledgerValue(RepeatedEntriesKey));
}

// Example: the list holds ids 2 and 0, the stored list has 5, and nextId is 4. The highest plus
// one is 6, so the new entry gets 6 and nextId is kept as 7.
bool setRepeatedEntries(LedgerDocument &document, QList<RepeatedEntry> entries, const QDate &today)
{
    int next = 1;
    for (const RepeatedEntry &e : std::as_const(entries))
        next = std::max(next, e.id + 1);
    // Ids of entries that were removed are not given again: their offers
    // would otherwise count for the new one.
    for (const RepeatedEntry &e : repeatedEntries(document))
        next = std::max(next, e.id + 1);
    const QJsonValue offered = document.ledgerValue(RepeatedOffersKey);
    next = std::max(next, offered.toObject().value(u"nextId").toInt());
    for (RepeatedEntry &e : entries) {
        if (e.id <= 0)
            e.id = next++;
        if (!e.from.isValid())
            e.from = today;
    }
    QJsonObject offers = offered.toObject();
    offers.insert(u"nextId", next);
    bool written = document.setLedgerValue(RepeatedOffersKey, offers);
    // The call stands before written so that the list is stored even when the counter could not
    // be. An empty list is stored as a null value.
    written = document.setLedgerValue(RepeatedEntriesKey, entries.isEmpty()
                                                              ? QJsonValue()
                                                              : repeatedEntriesToJson(entries)) &&
              written;
    return written;
}

// The name is part of the text matched against the ledger, so dates not yet settled are found
// there only in rows that carry the new one. The new name is not checked here: an entry whose name
// isCategoryName refuses is left out at the next reading. Nothing is written when no entry had the
// old name.
bool renameRepeatedCategory(LedgerDocument &document, const QString &from, const QString &to)
{
    QList<RepeatedEntry> entries = repeatedEntries(document);
    bool renamed = false;
    for (RepeatedEntry &e : entries) {
        if (e.category == from) {
            e.category = to;
            renamed = true;
        }
    }
    return !renamed || document.setLedgerValue(RepeatedEntriesKey, repeatedEntriesToJson(entries));
}

QList<DueEntry> dueRepeatedEntries(const LedgerDocument &document, const QDate &today)
{
    return occurrences(document, today).toOffer;
}

// The year is shown only when it differs from today's: on 5 January, the 31st of last December has
// its year and 1 January is just 1月1日.
QString dueEntryText(const DueEntry &due, const QDate &today)
{
    const QString date = due.date.year() == today.year() ? due.date.toString(u"M月d日")
                                                         : due.date.toString(u"yyyy年M月d日");
    const CategorySplit split = splitCategory(due.values.description);
    // An entry may have a category alone; its name then stands in for the description.
    const QString what =
        split.description.isEmpty() ? split.category.toString() : split.description.toString();
    return msg::RepeatOfferItem.arg(date, what, groupedAmountText(due.values.amountText));
}

// Each way out that returns early leaves the stored answers as they were, so the same dates come
// up again at the next call.
void offerRepeatedEntries(LedgerWindowPort &window, const QDate &today)
{
    LedgerDocument &document = window.document();
    const QList<DueEntry> due = dueRepeatedEntries(document, today);
    // Still settles, so that entries posted earlier and saved since have their day moved forward.
    if (due.isEmpty()) {
        settle(document, today);
        return;
    }
    QStringList items;
    for (const DueEntry &d : due.first(std::min<qsizetype>(due.size(), ListedInQuestion)))
        items.append(dueEntryText(d, today));
    QString list = items.join(msg::RepeatOfferSeparator);
    if (due.size() > ListedInQuestion)
        list += msg::RepeatOfferMore.arg(due.size() - ListedInQuestion);
    // The list goes in last, so that a percent sign with a digit in a user's description is not
    // taken for a placeholder.
    const MessageAnswer answer =
        window.showMessage(msg::RepeatOffer.arg(due.size()).arg(list), msg::RepeatTitle,
                           MessageIcon::Question, MessageButtons::YesChooseNo);
    switch (answer) {
    case MessageAnswer::Yes:
        if (!post(window, due))
            return;
        break;
    case MessageAnswer::Choose: {
        QStringList lines;
        for (const DueEntry &d : due)
            lines.append(dueEntryText(d, today));
        const std::optional<QList<int>> chosen = window.chooseRepeatedEntries(lines);
        // Closed without a choice: asked again next time.
        if (!chosen)
            return;
        QList<DueEntry> posted;
        QList<DueEntry> declined;
        // The chosen numbers are positions in lines, which follows the order of due. Going through
        // due keeps both parts sorted by date, as post() needs, and ignores numbers out of range.
        for (int i = 0; i < due.size(); ++i)
            (chosen->contains(i) ? posted : declined).append(due.at(i));
        // Posted before anything is declined: when the ledger refuses, the dates not chosen stay
        // open as well.
        if (!post(window, posted))
            return;
        decline(window, declined);
        break;
    }
    case MessageAnswer::No:
        decline(window, due);
        break;
    case MessageAnswer::Ok:
    case MessageAnswer::Cancel:
        // Closed without an answer: asked again next time.
        return;
    }
    // With no unsaved entries, the declined dates are folded into the day answered through and
    // their keys dropped. Otherwise this returns at once, and a later call does it after saving.
    settle(document, today);
}

} // namespace pokori
