#pragma once

#include "ledger/posting.h"
#include "ledger/repeat_schedule.h"

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace pokori {

class LedgerDocument;
class LedgerWindowPort;

// One entry that comes back every month or every week (the monthly
// allowance, a weekly magazine), kept with the ledger's own data.
struct RepeatedEntry {
    int id = 0; // given when the list is kept; tells offers of one entry apart
    RepeatRule rule;
    bool income = false;
    QString amountText;
    QString category; // empty: 未分類
    QString description;
    // Falls due from this day on: the day it was made, so that a new entry
    // brings no dates from before it.
    QDate from;

    // The 内訳 it is posted with: 【費目】 and the description.
    QString detail() const;
    friend bool operator==(const RepeatedEntry &, const RepeatedEntry &) = default;
};

// The keys under which the list and what was offered of it are kept.
inline const QString RepeatedEntriesKey = QStringLiteral("repeatedEntries");
inline const QString RepeatedOffersKey = QStringLiteral("repeatedEntriesOffered");

QJsonValue repeatedEntriesToJson(const QList<RepeatedEntry> &entries);
// Entries that cannot be read (a rule out of range, an amount that is not
// numeric) are left out.
QList<RepeatedEntry> repeatedEntriesFromJson(const QJsonValue &value);

// The document's list.
QList<RepeatedEntry> repeatedEntries(const LedgerDocument &document);
// Keeps the list: new entries (id 0) get an id, and `today` as their first
// day unless they have one. False when the ledger's data could not be written.
bool setRepeatedEntries(LedgerDocument &document, QList<RepeatedEntry> entries, const QDate &today);

// A 費目 renamed: the repeated entries that had it post under the new name.
// False when the ledger's data could not be written.
bool renameRepeatedCategory(LedgerDocument &document, const QString &from, const QString &to);

// One date on which an entry fell due.
struct DueEntry {
    int id = 0;
    QDate date;
    EntryValues values; // as it is posted
};

// What fell due through `today` and is still to be offered: not offered and
// answered before, not declined, and not in the ledger already (an entry of
// the same date, side, amount and 内訳). Earliest first.
QList<DueEntry> dueRepeatedEntries(const LedgerDocument &document, const QDate &today);

// How a due entry is named in the question and the list: 「12月1日 おこづかい 3,000円」.
QString dueEntryText(const DueEntry &due, const QDate &today);

// Offers what fell due (when the ledger is opened, and when the day changes):
// はい posts them all in one step, 選ぶ lets the user pick, いいえ declines them
// for good. A posting the ledger cannot take says why and leaves them to be
// offered again. Nothing is asked when nothing is due.
void offerRepeatedEntries(LedgerWindowPort &window, const QDate &today);

} // namespace pokori
