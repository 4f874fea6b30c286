// An empty Qt window with a title: what every Qt Widgets program pays to start.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(374, 503);
    window.show();
    return app.exec();
}
