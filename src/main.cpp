#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velder Lone");
    QMainWindow window;
    window.setWindowTitle("Velder Lone");
    window.resize(1020, 730);
    window.show();
    return app.exec();
}
