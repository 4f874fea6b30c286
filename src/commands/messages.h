#pragma once

#include <QString>

// The texts the entry commands and the file commands show, in one place.
namespace pokori::msg {

inline const QString ErrorTitle = QStringLiteral("エラー");
inline const QString ConfirmTitle = QStringLiteral("確認");

// %1: the library looked for and why it could not be loaded.
inline const QString PaperLibraryMissing =
    QStringLiteral("印刷に使う部品を読み込めないため、印刷とプレビューはできません。\n%1\n"
                   "「PDFに書き出す」は使えます。");

inline const QString NothingToDelete = QStringLiteral("削除できる行がありません");
inline const QString ConfirmDelete = QStringLiteral("削除しても良いですか？");
inline const QString NothingToCorrect = QStringLiteral("修正できる行がありません");

inline const QString ChooseRowFirst =
    QStringLiteral("先に表の中の行を選択してください。\n見出しの行は選択できません。");
inline const QString LedgerFull =
    QStringLiteral("ポコリ帳がいっぱいです。\n記入できるのは32,767行までです。");
inline const QString AmountsTooLarge =
    QStringLiteral("金額が大きすぎるため、この操作はできません。\n"
                   "合計と差引残高は -2,147,483,648 から 2,147,483,647 までです。");
// %1: the date text of the row.
inline const QString BadDateInRow =
    QStringLiteral("この行の日付「%1」は正しい日付ではありません。\n"
                   "今日の日付で開きますので、正しい日付を選んでください。");

// %1: what was typed in the entry dialog's date box.
inline const QString BadTypedDate =
    QStringLiteral("日付「%1」は読み取れません。\n"
                   "5（表示している月の5日）、12/5、1205、2026/12/5、R8.12.5、"
                   "令和8年12月5日 のように入力してください。");

// What the undo history names each change by.
inline const QString ChangeAdd = QStringLiteral("追加");
// %1: the number of rows.
inline const QString ChangeDelete = QStringLiteral("削除 (%1行)");
inline const QString ChangeCorrect = QStringLiteral("修正");
// %1: the number of rows.
inline const QString ChangeImport = QStringLiteral("読み込み (%1行)");

// 費目.
// What the entry dialog, the grid and the lists call an entry without a 費目.
inline const QString Uncategorised = QStringLiteral("未分類");
// %1: the number of rows rewritten.
inline const QString ChangeRenameCategory = QStringLiteral("費目の名前の変更 (%1行)");
inline const QString ChangeRemoveCategory = QStringLiteral("費目の削除 (%1行)");
// %1: the name as typed.
inline const QString BadCategoryName =
    QStringLiteral("「%1」は費目の名前にできません。\n"
                   "費目の名前は1～10文字で、空白と【】は使えません。");
inline const QString NoCategoryName = QStringLiteral("費目の名前を入力してください。");
// %1: the name, %2: the character.
inline const QString UnencodableCategoryName =
    QStringLiteral("費目「%1」の「%2」は、ファイルに保存できない文字です。\n"
                   "ほかの文字にしてください。");
inline const QString ReservedCategoryName =
    QStringLiteral("「未分類」は費目の名前にできません。\n費目のない行が未分類です。");
// %1: the name.
inline const QString DuplicateCategoryName = QStringLiteral("費目「%1」はもうあります。");

// The budget and the goals, as the status line and 月ごとの集計 say them.
// %1: what is left, %2: the budget (both with thousands separators).
inline const QString BudgetLeft = QStringLiteral("今月の残り %1円（予算 %2円）");
// %1: how much more than the budget was spent, %2: the budget.
inline const QString BudgetOver = QStringLiteral("今月は%1円の使いすぎ（予算 %2円）");
inline const QString UnsavedMark = QStringLiteral("未保存");
inline const QString UnsavedSpoken = QStringLiteral("未保存の変更があります");
// %1: the 内訳 of the cursor row.
inline const QString CursorDetail = QStringLiteral("内訳：%1");
// %1: the goal, %2: the yen still missing, %3: a week's saving, %4: the day.
inline const QString GoalOnPace =
    QStringLiteral("%1まで あと%2円。毎週%3円ずつ貯めれば%4に届きます");
// %1: the goal, %2: the yen still missing.
inline const QString GoalNotSaving =
    QStringLiteral("%1まで あと%2円。このところ貯まっていないため、届く日はまだ分かりません");
// %1: the goal, %2: the yen still missing, %3: the day, %4: needed a week.
inline const QString GoalByDueWeekly =
    QStringLiteral("%1まで あと%2円。%3までに届くには毎週%4円ずつ貯めます");
// The same, %5: needed a month.
inline const QString GoalByDueMonthly =
    QStringLiteral("%1まで あと%2円。%3までに届くには毎週%4円（毎月%5円）ずつ貯めます");
// %1: the goal, %2: the yen still missing, %3: the day that has come or gone.
inline const QString GoalDuePassed = QStringLiteral("%1まで あと%2円。期限の%3になりました");
// %1: the goal, %2: its amount.
inline const QString GoalReached = QStringLiteral("%1の%2円に届いています");
inline const QString GoalReachedTitle = QStringLiteral("目標に届きました");
// %1: the goal, %2: its amount.
inline const QString GoalReachedMessage =
    QStringLiteral("おめでとうございます。%1の%2円に届きました。");
// A day of a goal: %1 month, %2 day; with its year when that is not this one.
inline const QString GoalDay = QStringLiteral("%1月%2日");
inline const QString GoalDayWithYear = QStringLiteral("%1年%2月%3日");

// The CSV export. %1: the file's path, %2: the number of entries written.
inline const QString CsvExportTitle = QStringLiteral("CSVに書き出す");
// Told to a screen reader once a save has written the file (its name).
inline const QString SavedAnnouncement = QStringLiteral("「%1」に保存しました。");
inline const QString CsvWritten = QStringLiteral("CSVファイルを書き出しました（%2行）。\n%1");

// The CSV import.

inline const QString ImportTitle = QStringLiteral("CSVから読み込む");
// %1: the file's path, %2: the reason. Nothing was read.
inline const QString ImportRefused =
    QStringLiteral("CSVファイル「%1」は読み込めません。\n%2\n\nポコリ帳は何も変わっていません。");
inline const QString ImportEmpty = QStringLiteral("ファイルが空です。");
inline const QString ImportBinary =
    QStringLiteral("テキストのファイルではありません（文字でないデータが入っています）。");
inline const QString ImportNoEncoding =
    QStringLiteral("UTF-8 としても Shift_JIS（CP932）としても読めない文字があります。");
inline const QString ImportNotCsv = QStringLiteral(
    "CSVファイルではありません（カンマ、セミコロン、タブで区切られた列がありません）。");
// %1: the line.
inline const QString ImportUnclosedQuote = QStringLiteral(
    "%1 行目で始まる「\"」で囲まれたセルが、ファイルの終わりまで閉じられていません。");
// %1: the line, %2: the largest cell in characters.
inline const QString ImportCellTooLong =
    QStringLiteral("%1 行目のセルが長すぎます（1つのセルは %2 文字までです）。");
// %1: the file's size in MB, %2: the largest size in MB.
inline const QString ImportTooLarge =
    QStringLiteral("ファイルが大きすぎます（%1 MB）。読み込めるのは %2 MB までです。");
inline const QString ImportNotRegularFile =
    QStringLiteral("通常のファイルではありません（フォルダー、名前付きパイプ、デバイスなど）。");
inline const QString ImportNothingToRead =
    QStringLiteral("読み込める行がありません。ポコリ帳は何も変わっていません。");
// %1: rows now, %2: rows to read, %3: the sum.
inline const QString ImportTooMany =
    QStringLiteral("ポコリ帳がいっぱいになるため、読み込めません。\n"
                   "記入できるのは32,767行までです（いまの %1 行に %2 行を加えると %3 行に"
                   "なります）。\nポコリ帳は何も変わっていません。");
// %1: the file's path, %2: rows read.
inline const QString ImportDone = QStringLiteral("CSVファイル「%1」から %2 行を読み込みました。");
// %1: rows left out.
inline const QString ImportSkippedHead =
    QStringLiteral("次の %1 行は読み込みませんでした（行はファイルの行番号です）:");
// %1: the line, %2: why.
inline const QString ImportSkippedLine = QStringLiteral("%1 行目: %2");
// %1: how many more.
inline const QString ImportSkippedMore = QStringLiteral("ほかに %1 行");
// %1: the names, joined by 、
inline const QString ImportCategoriesAdded = QStringLiteral("費目の一覧に加えました: %1");
// %1: the cell.
inline const QString SkipNotADate = QStringLiteral("日付「%1」が日付として読めません");
inline const QString SkipNoDate = QStringLiteral("日付がありません");
inline const QString SkipNoAmount = QStringLiteral("金額がありません");
// %1: the cell.
inline const QString SkipNotAnAmount = QStringLiteral("金額「%1」が数として読めません");
inline const QString SkipBothAmounts = QStringLiteral("支払金額と入金金額の両方に金額があります");
inline const QString SkipZeroAmount = QStringLiteral("金額が0です");
// %1: the value of the leave-out column.
inline const QString SkipLeftOutByValue = QStringLiteral("除く値「%1」の行です");
inline const QString SkipAlreadyInLedger = QStringLiteral("ポコリ帳にすでにあります");

// The preview of the CSV import.

// %1: how many lines, %2: the first of them.
inline const QString PreviewSkippedLines = QStringLiteral("先頭の%1行（%2）を読み飛ばします。");
inline const QString PreviewNewestFirst =
    QStringLiteral("新しい日付が先に書かれたファイルです。同じ日の行の順が変わらないよう、下の行か"
                   "ら読み込みます。");
inline const QString PreviewRemembered =
    QStringLiteral("同じ見出しのファイルで前回選んだ読み方を使っています。");
inline const QString PreviewAsWritten =
    QStringLiteral("ポコリ帳から書き出したファイルです。金額は書かれたとおりに読み込みます。");
// %1: rows.
inline const QString PreviewDuplicates =
    QStringLiteral("%1 行はポコリ帳にすでにあるため読み込みません（理由は表の右端）。");
// %1: the date, %2: 入金 or 支払, %3: the amount.
inline const QString PreviewOpening =
    QStringLiteral("最初に繰越の行を入れる（%1 に%2 %3：残高をファイルの残高に合わせます）(&O)");
inline const QString PreviewOpeningDeposit = QStringLiteral("入金");
inline const QString PreviewOpeningPayment = QStringLiteral("支払");
inline const QString PreviewOpeningLine = QStringLiteral("繰越");
inline const QString PreviewNoHeader = QStringLiteral("なし（見出しの行はありません）");
// %1: the line, %2: its cells.
inline const QString PreviewHeaderItem = QStringLiteral("%1行目：%2");
inline const QString PreviewPlusIsDeposit = QStringLiteral("＋は入金、－は支払");
inline const QString PreviewPlusIsPayment = QStringLiteral("＋は支払、－は入金");
inline const QString WarnMostRowsLeftOut = QStringLiteral(
    "ご注意：読み込まない行が、読み込む行より多くあります。列の割り当てを確かめてください。");
inline const QString WarnAmountsAllEqual =
    QStringLiteral("ご注意：すべての金額が同じです。金額の列が正しいか確かめてください。");
inline const QString WarnCardAllDeposits = QStringLiteral(
    "ご注意：カードの明細のようですが、すべての行が入金になります。金額の列を確かめてください。");
// %1: rows now, %2: rows the file has at least.
inline const QString ImportTooManyStopped =
    QStringLiteral("ポコリ帳がいっぱいになるため、読み込めません。\n"
                   "記入できるのは32,767行までです（いまの %1 行に、このファイルの %2 行より"
                   "多くの行を加えることになります）。\nポコリ帳は何も変わっていません。");

// The file commands.

inline const QString NothingToSave = QStringLiteral("保存すべき項目が１行も入力されていません");

inline const QString ConfirmSaveChanges =
    QStringLiteral("変更が保存されていません。保存しますか？");
inline const QString ConfirmDiscard = QStringLiteral("保存せずに破棄しますか？");

// %1: the file's path, %2: the backup folder, %3: the reason.
inline const QString BackupFailed =
    QStringLiteral("ファイル「%1」の保存前の内容を、バックアップのフォルダ「%2」に"
                   "残せませんでした。\n%3\n\nバックアップを残さずに保存しますか？");
inline const QString BackupCannotRead = QStringLiteral("保存前のファイルを読めません（%1）。");
inline const QString BackupCannotCreateFolder = QStringLiteral("フォルダを作成できません。");
inline const QString BackupCannotWrite = QStringLiteral("バックアップを書き込めません（%1）。");
inline const QString BackupUnsafeFolder =
    QStringLiteral("バックアップのフォルダが、別の場所へのシンボリックリンクか、"
                   "別のユーザーのフォルダです。");
// %1: the file's path, %2: the backup folder, %3: the reason.
inline const QString BackupNotKept =
    QStringLiteral("ファイル「%1」は保存しましたが、保存前の内容をバックアップのフォルダ「%2」に"
                   "残せませんでした。\n%3");

// %1: the file's path, %2: the reason.
inline const QString SaveFailed =
    QStringLiteral("ファイル「%1」に保存できませんでした。\n%2\n\n"
                   "保存先のファイルは保存前のまま変わっていません。");
// %1: the system's reason.
inline const QString SaveCannotCreate = QStringLiteral("保存先に書き込めません。%1");
inline const QString SaveWriteFailed = QStringLiteral("書き込みの途中で失敗しました。%1");
inline const QString SaveNotRegularFile = QStringLiteral(
    "保存先が通常のファイルではありません（フォルダー、名前付きパイプ、デバイスなど）。");
// %1: row, %2: date text, %3: description, %4: the character, %5: its code point.
inline const QString SaveUnencodable =
    QStringLiteral("%1行目（日付 %2、内訳「%3」）に、ファイルに保存できない文字「%4」（%5）が"
                   "あります。\nこの行を修正してから保存してください。");
// %1: how many further cells.
inline const QString SaveUnencodableMore =
    QStringLiteral("ほかにも %1 か所のセルに、保存できない文字があります。");

// %1: the file's path.
inline const QString OpenElsewhere =
    QStringLiteral("このファイルは別のポコリ帳で開かれています。\n「%1」\n\n"
                   "両方で変更すると、どちらかの変更が失われることがあります。\n"
                   "それでも開きますか？");
// %1: the folder of the marks.
inline const QString NoLock =
    QStringLiteral("ファイルを開いていることを示す印を、フォルダ「%1」に作れませんでした。\n"
                   "ほかのポコリ帳で同じファイルを開いても、そのことをお知らせできません。"
                   "このまま続けられますが、同じファイルを二つのポコリ帳で変更しないでください。");
// %1: the file's path.
inline const QString ChangedOnDisk =
    QStringLiteral("ファイル「%1」は、読み込んだ後にほかのプログラムで変更されています。"
                   "上書きしますか？\n\n"
                   "上書きすると、ほかのプログラムで保存された内容は失われます"
                   "（バックアップには残ります）。\n"
                   "いいえを選ぶと、ファイルも表もそのままです"
                   "（名前を付けて保存で、別のファイルに保存できます）。");

// %1: the file's path, %2: the reason.
inline const QString OpenFailed = QStringLiteral("ファイル「%1」を開けませんでした。\n%2");
// %1: the file's path.
inline const QString FileNotFound =
    QStringLiteral("ファイル「%1」が見つかりません。\n移動したか、削除された可能性があります。");
// %1: the path.
inline const QString OpenLinkLoop =
    QStringLiteral("「%1」は開けません。\nシンボリックリンクがループしています"
                   "（リンクをたどると元のリンクに戻り、ファイルにたどり着けません）。");
// %1: the path.
inline const QString OpenNotLedgerFile = QStringLiteral(
    "「%1」はポコリ帳のファイルではありません。\n"
    "フォルダー、名前付きパイプ、デバイスなど、通常のファイルでないものは開けません。");
// %1: the path, %2: the file's size in MB, %3: the largest size in MB.
inline const QString OpenTooLarge =
    QStringLiteral("ファイル「%1」は大きすぎるため開けません（%2 MB）。\n"
                   "ポコリ帳で開けるファイルは %3 MB までです。");
// %1: the path.
inline const QString OpenUtf8File =
    QStringLiteral("ファイル「%1」は UTF-8 のテキストファイル（先頭に BOM があります）で、"
                   "ポコリ帳のファイル（CP932 のテキスト）ではありません。\n"
                   "何も読み込んでいません。");
// The warning after a read that stopped early, in three parts: the head, the
// count line where the count could be read, the reason; then the tail.
// %1: the path.
inline const QString OpenIncompleteHead =
    QStringLiteral("ファイル「%1」は最後まで正しく読み込めませんでした。");
// %1: rows announced, %2: rows read.
inline const QString OpenIncompleteCount =
    QStringLiteral("ファイルに記録された %1 行のうち、%2 行を読み込みました。");
// %1: the count as written in the file.
inline const QString OpenCountNotUsable =
    QStringLiteral("ファイルの先頭の行数の記録「%1」は、使える行数ではありません。");
inline const QString ReadRecordsAfterCount =
    QStringLiteral("行数の記録のあとに、データがあります。");
inline const QString OpenIncompleteTail =
    QStringLiteral("元のファイルを守るため、このファイルには上書き保存しません。\n"
                   "保存するときは名前を付けて保存してください。");
inline const QString ReadingFile = QStringLiteral("ファイルを読み込んでいます…");
inline const QString ReadEmpty = QStringLiteral("ファイルが空です。");
inline const QString ReadCountOutOfRange =
    QStringLiteral("先頭の行数の記録が、使える数ではありません"
                   "（-32768 から 32767 までの数でなければなりません）。");
inline const QString ReadCountNotANumber =
    QStringLiteral("先頭の行数の記録が数ではありませんが、そのあとに記録があります。");
// %1: rows announced.
inline const QString ReadRecordsAfterLast =
    QStringLiteral("記録された %1 行のあとにも、まだデータがあります。");
// %1: the largest size in MB.
inline const QString ReadTooLarge =
    QStringLiteral("ファイルが %1 MB を超えたため、そこで読み込みをやめました。");
// %1: the record number.
inline const QString ReadEndedInside =
    QStringLiteral("%1 行目の記録の途中でファイルが終わっています（この行は空欄になっています）。");
// %1: the row.
inline const QString ReadNotCp932 =
    QStringLiteral("%1 行目に、文字として読めないデータがあります（「\uFFFD」で表示しています）。");

// The recovery copy of unsaved entries.
inline const QString OfferRecovery =
    QStringLiteral("前回、保存されずに終了した変更があります。復元しますか？");
// %1: the file line, %2: the time of the last change, %3: the rows.
inline const QString OfferRecoveryDetails = QStringLiteral("%1\n最後の変更：%2（%3 行）");
// %1: the file's path.
inline const QString RecoveryOfFile = QStringLiteral("ファイル：%1");
inline const QString RecoveryOfNoFile = QStringLiteral("ファイル：なし（まだ保存していない帳面）");
// %1: how many further copies wait.
inline const QString RecoveryMore =
    QStringLiteral("ほかにも %1 件、保存されずに終了した変更があります"
                   "（いいえを選ぶと、この変更はバックアップに移して、次の変更をお尋ねします）。");
// %1: the recovery folder, %2: what stands there, one a line.
inline const QString RecoverySkipped =
    QStringLiteral("復元用のフォルダ「%1」に、このユーザーの普通のファイルではないもの"
                   "（ほかのユーザーのファイル、リンク、FIFO、フォルダ、大きすぎるファイルなど）が"
                   "あります。開かずに、そのまま残しました。\n\n%2");
// %1: how many more.
inline const QString RecoverySkippedMore = QStringLiteral("ほか %1 件");
// %1: the recovery folder.
inline const QString RecoveryFolderUnsafe =
    QStringLiteral("復元用のフォルダ「%1」は、リンクか、ほかのユーザーのフォルダです。"
                   "中にあるものは復元に使わず、保存されていない変更の控えも書き込みません。");
// %1: the backup folder, %2: where the copy stays.
inline const QString RecoveryNotMoved =
    QStringLiteral("復元しなかった変更を、バックアップのフォルダ「%1」に移せませんでした。\n"
                   "変更は「%2」に残してあり、次に起動したときにもう一度お尋ねします。");
// %1: the copy's path, %2: rows read.
inline const QString RecoveryIncomplete = QStringLiteral(
    "前回の変更の控え「%1」は最後まで読み込めませんでした（%2 行を読み込みました）。");
// %1: the folder, %2: the reason.
inline const QString RecoveryWriteFailed =
    QStringLiteral("保存されていない変更の控えを、フォルダ「%1」に書き込めませんでした。\n%2\n\n"
                   "このまま続けられますが、異常終了したときにはこの変更は残りません。"
                   "早めに保存してください。");

// Why a file could not be opened or saved, from the system's error.
inline const QString ReasonDiskFull = QStringLiteral("ディスクの空き容量が足りません。");
inline const QString ReasonQuota =
    QStringLiteral("ディスクの使用量の上限（クォータ）に達しています。");
inline const QString ReasonFileTooBig = QStringLiteral("ファイルが大きすぎて書き込めません。");
inline const QString ReasonIo = QStringLiteral(
    "ディスクの読み書きでエラーが起きました（ディスクや接続の故障かもしれません）。");
inline const QString ReasonReadOnlyDisk = QStringLiteral("読み取り専用のディスクです。");
inline const QString ReasonNoPermission =
    QStringLiteral("このファイルまたはフォルダーを使う権限がありません。");
inline const QString ReasonNotFound = QStringLiteral("ファイルまたはフォルダーが見つかりません。");
inline const QString ReasonNotFolder =
    QStringLiteral("パスの途中に、フォルダーではないものがあります。");
inline const QString ReasonIsFolder = QStringLiteral("ファイルではなく、フォルダーです。");
inline const QString ReasonLinkLoop = QStringLiteral("シンボリックリンクが循環しています。");
inline const QString ReasonNameTooLong = QStringLiteral("ファイル名が長すぎます。");
inline const QString ReasonBusy = QStringLiteral("ファイルがほかのプログラムで使用中です。");
inline const QString ReasonTooManyOpen = QStringLiteral("開いているファイルが多すぎます。");
inline const QString ReasonNoMemory = QStringLiteral("メモリが足りません。");
inline const QString ReasonNetwork =
    QStringLiteral("ネットワーク上のファイルに接続できなくなりました。");
// %1: the system's own text, %2: the error number.
inline const QString ReasonOther = QStringLiteral("システムのエラーです（%1、エラー番号 %2）。");

// Repeated entries (定期の記入) offered when they fall due.
inline const QString RepeatTitle = QStringLiteral("定期の記入");
// %1: how many, %2: the list of them.
inline const QString RepeatOffer = QStringLiteral("定期の記入が%1件あります：%2。記入しますか？");
// %1: the date, %2: the description, %3: the amount.
inline const QString RepeatOfferItem = QStringLiteral("%1 %2 %3円");
inline const QString RepeatOfferSeparator = QStringLiteral("、");
// %1: how many more than those listed.
inline const QString RepeatOfferMore = QStringLiteral("、ほか%1件");
// %1: the number of rows.
inline const QString ChangeRepeat = QStringLiteral("定期の記入 (%1行)");
// %1: why.
inline const QString RepeatRefused =
    QStringLiteral("定期の記入ができませんでした。\n%1\n\nポコリ帳は何も変わっていません。"
                   "記入されなかった分は、次に開いたときにもう一度お知らせします。");
// %1: rows now, %2: rows to post.
inline const QString RepeatTooMany =
    QStringLiteral("ポコリ帳がいっぱいです。記入できるのは32,767行までです"
                   "（いまの %1 行に %2 行を加えると超えます）。");
inline const QString RepeatAnswerNotKept = QStringLiteral(
    "「記入しない」と答えたことを保存できませんでした（ホームフォルダーに書き込めません）。\n"
    "次にこのポコリ帳を開いたときに、もう一度たずねます。");
inline const QString RepeatNotKept =
    QStringLiteral("定期の記入の設定を保存できませんでした（ホームフォルダーに書き込めません）。\n"
                   "このポコリ帳を開いている間は、この設定のまま使えます。");

// The wallet count (財布の中を数える).
inline const QString WalletTitle = QStringLiteral("財布の中を数える");
inline const QString CashDifferenceDetail = QStringLiteral("現金過不足");
inline const QString ChangeCashDifference = QStringLiteral("現金過不足");
// %1: the total.
inline const QString WalletMatches = QStringLiteral("財布の中と帳簿の残高は合っています（%1円）。");
// %1: counted, %2: the balance, %3: the difference.
inline const QString WalletMore =
    QStringLiteral("財布の中は %1円、帳簿の残高は %2円で、財布の中が %3円 多くなっています。\n\n"
                   "差額 %3円 を「現金過不足」の入金として今日の日付で記入しますか？");
inline const QString WalletLess =
    QStringLiteral("財布の中は %1円、帳簿の残高は %2円で、財布の中が %3円 少なくなっています。\n\n"
                   "差額 %3円 を「現金過不足」の支払として今日の日付で記入しますか？");
// %1: the note or coin, %2: what was typed.
inline const QString WalletBadCount = QStringLiteral(
    "%1の枚数「%2」は使えません。\n枚数は 0 から 9,999 までの整数（小数は使えません）で"
    "入力してください。");

} // namespace pokori::msg
