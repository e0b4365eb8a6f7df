#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Readable gtest messages for Qt texts (otherwise printed as raw object bytes).
inline void PrintTo(const QString &texte, std::ostream *os)
{
    *os << '"' << texte.toStdString() << '"';
}
inline void PrintTo(const QByteArray &octets, std::ostream *os)
{
    *os << '"' << octets.toStdString() << '"';
}
