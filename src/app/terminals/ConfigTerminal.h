#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// How to start the child of one terminal. The environment is complete: the child
// inherits nothing beyond it.
struct ConfigTerminal {
    QString binaire;       // absolute path of the executable
    QStringList arguments; // without the program name
    QString cwd;           // working folder
    QMap<QString, QString> env;
    bool operator==(const ConfigTerminal &) const = default;
};
