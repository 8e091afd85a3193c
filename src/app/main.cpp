#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "db/Dataset.h"

int main(int argc, char *argv[])
{
    db::keepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorv"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("ระเบียนแสดงผลการเรียน"));
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(1400, 900);
    w.show();
    return app.exec();
}
