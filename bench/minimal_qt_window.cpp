// An empty Qt window with a title: what every Qt Widgets program pays to start.
// Built a second time with one Japanese label in it, to show what loading a
// Japanese font adds.
#include <QApplication>
#include <QWidget>
#ifdef WITH_JAPANESE_LABEL
#include <QLabel>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(374, 503);
#ifdef WITH_JAPANESE_LABEL
    auto *label = new QLabel(QStringLiteral("ホロミ式のポコリ帳"), &window);
    label->move(20, 20);
#endif
    window.show();
    return app.exec();
}
