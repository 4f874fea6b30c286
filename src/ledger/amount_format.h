#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace pokori {

// A sum or a balance with thousands separators: "1,234,567", "-1,000", "0".
QString groupedAmount(qint64 value);

// An amount text as typed, shown with thousands separators in place of the
// user's own: " 1000" gives "1,000", "1,000.50" stays, "+20" gives "20", ".5"
// gives "0.5", "5." gives "5". The digits themselves are kept, so nothing is
// rounded away. A text that is not numeric (only a data file brings one) stays
// as it is.
QString groupedAmountText(QStringView text);

} // namespace pokori
