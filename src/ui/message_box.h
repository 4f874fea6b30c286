#pragma once

#include "ledger/ledger_window.h"

#include <QString>

class QWidget;

namespace pokori {

// A modal message box over `parent` with OK the default button. With a Cancel
// button, Escape and the close box answer Cancel.
MessageAnswer ShowMessageBox(QWidget *parent, const QString &text, const QString &title,
                             MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);

} // namespace pokori
