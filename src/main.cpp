#include "ui/application_setup.h"
#include "ui/ledger_main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    pokori::PrepareApplication(app);
    pokori::LedgerMainWindow window;
    window.ShowCentred();
    return app.exec();
}
