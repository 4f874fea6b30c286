#include "ui/start_window.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget *window = pokori::CreateStartWindow();
    window->show();
    const int rc = app.exec();
    delete window;
    return rc;
}
