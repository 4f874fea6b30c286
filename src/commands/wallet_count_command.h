#pragma once

#include <QDate>

namespace pokori {

class LedgerWindowPort;

// 財布の中を数える: the 金種表 beside the ledger's balance as of today. When
// the wallet holds a different sum, offers one entry for the difference,
// 「現金過不足」 dated today (a deposit when the wallet holds more, a payment
// when less), posted as Add posts and undone as one step; when the sums
// agree it says so.
void walletCountCommand(LedgerWindowPort &window, const QDate &today);

} // namespace pokori
