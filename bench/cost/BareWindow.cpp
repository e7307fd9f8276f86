// The yardstick for the tuner's launch time and memory: a bare Qt 6 window of
// the tuner's size and nothing else, measured by measure.sh in the same run.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.resize(320, 320);
    window.show();
    return app.exec();
}
