#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace pokori {

// A 費目 lives in the entry's 内訳 as a leading 【name】: 「【おやつ】ジュース」.
// So the file keeps its five fields, any program that keeps 内訳 keeps the
// 費目, and an old ledger needs no conversion.

inline constexpr QChar CategoryOpen = QChar(0x3010);  // 【
inline constexpr QChar CategoryClose = QChar(0x3011); // 】
// The longest name, in characters (a character outside the BMP counts once).
inline constexpr int MaxCategoryNameLength = 10;

// Whether a name can stand between the brackets: 1 to 10 characters, no
// bracket and no blank (half-width, full-width or any other space) inside.
bool isCategoryName(QStringView name);

// A 内訳 taken apart: the 費目 (empty for 未分類) and the description after it.
// A 内訳 that does not begin with a well-formed 【name】 has no 費目 and its
// description is the whole text, so nothing of it is ever lost.
struct CategorySplit {
    QStringView category;
    QStringView description;
    bool hasCategory() const { return !category.isEmpty(); }
};
CategorySplit splitCategory(QStringView detail);

// Only the 費目 of a 内訳 (empty for 未分類).
inline QStringView categoryOf(QStringView detail) { return splitCategory(detail).category; }

// The 内訳 that holds a 費目 and a description: 【category】description, or the
// description alone when category is empty. The category must be a name
// (isCategoryName) or empty.
QString joinCategory(QStringView category, QStringView description);

// The 内訳 with its 費目 replaced (or removed, when category is empty); the
// description stays as it is written.
QString withCategory(QStringView detail, QStringView category);

// The list a new ledger starts with: pocket-money 費目 for payments and for
// deposits, in the order they are offered.
QStringList defaultPaymentCategories();
QStringList defaultDepositCategories();

} // namespace pokori
