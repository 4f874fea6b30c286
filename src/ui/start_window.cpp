/*
 * Makes an empty, titled main window without a parent, so its caller owns it.
 */
#include "ui/start_window.h"

#include "ledger/ledger_window.h"

#include <QMainWindow>

namespace pokori {

QWidget *CreateStartWindow()
{
    auto *window = new QMainWindow;
    window->setWindowTitle(ProgramTitle());
    window->resize(374, 503);
    return window;
}

} // namespace pokori
