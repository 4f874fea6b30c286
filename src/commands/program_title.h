#pragma once

#include <QString>

namespace pokori {

// The program title: the ledger window's caption while the ledger has no file.
inline const QString &programTitle()
{
    static const QString title = QStringLiteral("ホロミ式のポコリ帳");
    return title;
}

} // namespace pokori
