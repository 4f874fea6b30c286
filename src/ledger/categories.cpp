/*
 * Tests 費目 names, takes a leading bracketed name off a 内訳 and puts one back. splitCategory lets
 * isCategoryName judge what stands between the brackets, and joinCategory expects a name that
 * passes the same test. withCategory chains the two, joining the new name to the description the
 * split leaves.
 */
#include "ledger/categories.h"

namespace pokori {

bool isCategoryName(QStringView name)
{
    if (name.isEmpty())
        return false;
    int characters = 0;
    // Walks UTF-32 code points, so a surrogate pair counts as one character towards the limit, not
    // two.
    for (char32_t c : name.toUcs4()) {
        if (c == CategoryOpen.unicode() || c == CategoryClose.unicode())
            return false;
        if (QChar::isSpace(c) || QChar::category(c) == QChar::Separator_Space)
            return false;
        // Control characters and lone surrogates never belong in a name.
        if (QChar::category(c) == QChar::Other_Control || QChar::isSurrogate(c))
            return false;
        if (++characters > MaxCategoryNameLength)
            return false;
    }
    return true;
}

CategorySplit splitCategory(QStringView detail)
{
    if (detail.isEmpty() || detail.front() != CategoryOpen)
        return {{}, detail};
    // The name is at most 10 characters of up to two UTF-16 units each.
    const qsizetype limit = std::min<qsizetype>(detail.size(), 2 * MaxCategoryNameLength + 2);
    // The limit is at most 22, so the last index looked at is 21: the closing bracket after a name
    // of 20 units.
    for (qsizetype i = 1; i < limit; ++i) {
        if (detail.at(i) == CategoryClose) {
            const QStringView name = detail.sliced(1, i - 1);
            // The first closing bracket decides: 【】ジュース gives an empty name, fails here and stays
            // whole as the description.
            if (!isCategoryName(name))
                return {{}, detail};
            // Both views point into the caller's text, which must outlive them.
            return {name, detail.sliced(i + 1)};
        }
    }
    return {{}, detail};
}

QString joinCategory(QStringView category, QStringView description)
{
    Q_ASSERT(category.isEmpty() || isCategoryName(category));
    if (category.isEmpty())
        return description.toString();
    QString detail;
    detail.reserve(category.size() + description.size() + 2);
    detail += CategoryOpen;
    detail += category;
    detail += CategoryClose;
    detail += description;
    return detail;
}

QString withCategory(QStringView detail, QStringView category)
{
    // A malformed bracket prefix counts as description, so the new 費目 goes in front of it.
    return joinCategory(category, splitCategory(detail).description);
}

QStringList defaultPaymentCategories()
{
    return {QStringLiteral("食べもの・おやつ"),
            QStringLiteral("文房具"),
            QStringLiteral("本・マンガ"),
            QStringLiteral("遊び・ゲーム"),
            QStringLiteral("交通"),
            QStringLiteral("プレゼント・交際"),
            QStringLiteral("服・身のまわり"),
            QStringLiteral("貯金"),
            QStringLiteral("その他")};
}

QStringList defaultDepositCategories()
{
    return {QStringLiteral("おこづかい"), QStringLiteral("お手伝い"),
            QStringLiteral("お年玉・お祝い"), QStringLiteral("その他の収入")};
}

} // namespace pokori
