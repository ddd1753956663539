// The reference of the start-up benchmark: the least a Qt Widgets program does to show one
// borderless 1024 x 768 window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setFixedSize(1024, 768);
    window.show();
    return app.exec();
}
