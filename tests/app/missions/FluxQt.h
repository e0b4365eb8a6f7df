#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Texts in a failed assertion's message, one item a line for a list.
inline std::ostream &operator<<(std::ostream &os, const QString &texte)
{
    return os << texte.toStdString();
}

inline std::ostream &operator<<(std::ostream &os, const QStringList &liste)
{
    return os << liste.join(u'\n').toStdString();
}
