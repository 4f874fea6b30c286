/*
 * Titles and message texts as inline constants, so that source files including them share one
 * QString for each.
 */
#pragma once

#include <QString>

// The texts the ledger commands show, in one place.
namespace pokori::msg {

inline const QString ErrorTitle = QStringLiteral("エラー");
inline const QString ConfirmTitle = QStringLiteral("確認");

inline const QString NothingToDelete = QStringLiteral("削除できる行がありません");
inline const QString ConfirmDelete = QStringLiteral("削除しても良いですか？");
inline const QString NothingToCorrect = QStringLiteral("修正できる行がありません");

inline const QString ChooseRowFirst =
    QStringLiteral("先に表の中の行を選択してください。\n見出しの行は選択できません。");
// The number repeats MaxDataRows from ledger_table.h as plain text; change both together.
inline const QString LedgerFull =
    QStringLiteral("ポコリ帳がいっぱいです。\n記入できるのは32,767行までです。");
// The limits quoted are those of qint32, the type of the running sums and balances.
inline const QString AmountsTooLarge =
    QStringLiteral("金額が大きすぎるため、この操作はできません。\n"
                   "合計と差引残高は -2,147,483,648 から 2,147,483,647 までです。");
// %1: the date text of the row.
inline const QString BadDateInRow =
    QStringLiteral("この行の日付「%1」は正しい日付ではありません。\n"
                   "今日の日付で開きますので、正しい日付を選んでください。");

} // namespace pokori::msg
