#pragma once

#include "files/csv_import.h"
#include "files/ledger_csv.h"
#include "ledger/posting.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace pokori {

// What the commands ask of a window's dialogs and message boxes, and what
// they answer.

enum class MessageIcon { Warning, Question, Error, Information };
// OkCancel and YesNoCancel: Escape and the close box answer Cancel; YesNo and
// YesChooseNo (はい, 選ぶ, いいえ; 選ぶ answers Choose): No.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesChooseNo };
enum class MessageAnswer { Ok, Cancel, Yes, No, Choose };
// Which button a box starts on (Enter presses it); Default is OK or Yes.
enum class DefaultButton { Default, No };

// What the Correct command puts into the entry dialog before showing it.
struct EntryDialogFill {
    std::optional<QDate> date; // none: the dialog keeps today's date
    bool income = false;       // true chooses "収入", false chooses "支出"
    QString amountText;
    QString description;
};

// The box of the entry dialog that a refusal of its values points at.
enum class EntryField { Date, Amount, Description };

// Why the values of an accepted entry dialog could not be taken: the dialog
// shows the text (title "エラー", warning icon) and stays open with every value
// as typed and the focus on the field.
struct EntryRefusal {
    QString text;
    EntryField field = EntryField::Amount;
};

// Called when the user accepts the entry dialog and its own checks pass: takes
// the values (posts them), or refuses them.
using EntryCheck = std::function<std::optional<EntryRefusal>(const EntryValues &)>;

// Where and how the CSV export writes, as its dialog was answered.
struct CsvExportChoice {
    QString path; // full path
    CsvEncoding encoding = CsvEncoding::Utf8WithBom;
    bool categoryColumn = false; // a 費目 column, 内訳 without its 【費目】
};

// What the CSV import's preview answers: the reading the user accepted and,
// when the preview has read the whole file with it for the ledger as it is
// (readCsvForLedger), that read, so that the file is not read a second time.
struct CsvImportChoice {
    CsvImportSettings settings;
    std::optional<CsvImportRead> read;
};

} // namespace pokori
