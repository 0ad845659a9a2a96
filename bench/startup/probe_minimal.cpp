// The yardstick: a minimal Qt Widgets program showing one empty window.
#include "FirstFrame.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstFrame frame;
    app.installEventFilter(&frame);
    QWidget window;
    window.resize(363, 160);
    window.show();
    return app.exec();
}
