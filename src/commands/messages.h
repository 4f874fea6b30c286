#pragma once

#include <QString>

// The texts the entry commands and the file commands show, in one place.
namespace pokori::msg {

inline const QString ErrorTitle = QStringLiteral("エラー");
inline const QString ConfirmTitle = QStringLiteral("確認");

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

// The file commands.

inline const QString NothingToSave = QStringLiteral("保存すべき項目が１行も入力されていません");

// %1: the file's path, %2: the reason.
inline const QString SaveFailed =
    QStringLiteral("ファイル「%1」に保存できませんでした。\n%2\n\n"
                   "保存先のファイルは保存前のまま変わっていません。");
inline const QString SaveCannotCreate = QStringLiteral("ファイルを作成できません（%1）。");
inline const QString SaveWriteFailed =
    QStringLiteral("書き込みの途中で失敗しました（%1）。\nディスクの空きを確かめてください。");
// %1: row, %2: date text, %3: description, %4: the character, %5: its code point.
inline const QString SaveUnencodable =
    QStringLiteral("%1行目（日付 %2、内訳「%3」）に、ファイルに保存できない文字「%4」（%5）が"
                   "あります。\nこの行を修正してから保存してください。");

// %1: the file's path, %2: the reason.
inline const QString OpenFailed = QStringLiteral("ファイル「%1」を開けませんでした。\n%2");
// %1: path, %2: rows read, %3: rows announced, %4: the reason.
inline const QString OpenIncomplete =
    QStringLiteral("ファイル「%1」は最後まで正しく読み込めませんでした。\n"
                   "ファイルに記録された %3 行のうち、%2 行を読み込みました。\n%4\n\n"
                   "元のファイルを守るため、このファイルには上書き保存しません。\n"
                   "保存するときは名前を付けて保存してください。");
inline const QString ReadEmpty = QStringLiteral("ファイルが空です。");
inline const QString ReadCountOutOfRange =
    QStringLiteral("先頭の行数の記録が正しくありません（-32768 から 32767 まで）。");
// %1: the record number.
inline const QString ReadEndedInside =
    QStringLiteral("%1 行目の記録の途中でファイルが終わっています（この行は空欄になっています）。");
// %1: the row.
inline const QString ReadNotCp932 =
    QStringLiteral("%1 行目に、文字として読めないデータがあります（「\uFFFD」で表示しています）。");

} // namespace pokori::msg
