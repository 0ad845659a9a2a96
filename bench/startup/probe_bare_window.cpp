// The yardstick: a bare Qt Widgets window of the game's size with the game's menu bar, and
// nothing else, left to Qt's own first frame.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* client = new QWidget(&window);
    client->setFixedSize(363, 136);
    window.setCentralWidget(client);
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&OPCIONES"));
    menu->addAction(QStringLiteral("&JUGAR"))->setShortcut(QKeySequence(Qt::Key_F2));
    menu->addSeparator();
    menu->addAction(QStringLiteral("LOS &MEJORES"))->setShortcut(QKeySequence(Qt::Key_F3));
    menu->addSeparator();
    menu->addAction(QStringLiteral("ACERCA DE ..."))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    menu->addAction(QStringLiteral("&SALIR"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    window.show();
    return app.exec();
}
