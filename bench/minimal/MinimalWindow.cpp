// The yardstick of the window start-up benchmark: the least a Qt 6 widget program does to put a
// window with one line of text on the screen. Built with the program's own flags.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hello"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(980, 640);
    window.show();
    return app.exec();
}
