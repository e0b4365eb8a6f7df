// Saves the whole screen of the X display in $DISPLAY as a PNG: the end-to-end tests look at
// the real cockpit's pixels through it. Usage: capture-ecran <file.png>
#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication appli(argc, argv);
    if (argc < 2 || !QGuiApplication::primaryScreen())
        return 2;
    // Whole or not at all: a test may read the file it asked for while an earlier capture of the
    // same name was cut short.
    QSaveFile fichier(QString::fromLocal8Bit(argv[1]));
    if (!fichier.open(QIODevice::WriteOnly))
        return 1;
    return QGuiApplication::primaryScreen()->grabWindow(0).save(&fichier, "PNG") && fichier.commit() ? 0 : 1;
}
