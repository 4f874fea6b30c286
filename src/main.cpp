#include "ui/application_setup.h"
#include "ui/ledger_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    pokori::prepareApplication(app);
    pokori::LedgerWindow window;
    window.showCentred();
    return app.exec();
}
