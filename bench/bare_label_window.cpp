// The floor under the program's start-up: a Qt window that shows one label,
// the program's title in the default font. Qt Widgets and nothing else: no
// code of the program, no font of its own, no settings.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("ホロミ式のポコリ帳"));
    label.show();
    return app.exec();
}
