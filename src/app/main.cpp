#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Wexmoor"));
    QGuiApplication::setApplicationName(QStringLiteral("Wexmoor"));
    // The main window arrives with the application shell; until then the process starts and ends cleanly.
    return 0;
}
