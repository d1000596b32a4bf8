// The start-up benchmark's baseline: a bare Qt program that shows an empty main window and
// runs the message loop, built with the same paint probe as the analyser's timed build.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    return app.exec();
}
