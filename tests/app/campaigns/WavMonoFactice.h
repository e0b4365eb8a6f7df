#pragma once

#include <QByteArray>
#include <QDataStream>

// A well-formed 16-bit mono PCM WAV over `donnees`, for the campaign's audio turns.
inline QByteArray wavMono16(const QByteArray &donnees, quint32 taux = 24000)
{
    QByteArray o;
    QDataStream s(&o, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + donnees.size());
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << taux << quint32(taux * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(donnees.size());
    s.writeRawData(donnees.constData(), int(donnees.size()));
    return o;
}
