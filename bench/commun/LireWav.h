#pragma once

// The samples of a 16-bit mono WAV file (espeak-ng's, through sox), as floats in [-1, 1): the
// voice benches feed them to the recognisers at the microphone's pace. Empty when unreadable.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

inline std::vector<float> lireWav(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray o = f.readAll();
    const qsizetype i = o.indexOf("data");
    std::vector<float> s;
    for (qsizetype k = i + 8; i >= 0 && k + 1 < o.size(); k += 2)
        s.push_back(float(qint16(quint8(o[k]) | (quint8(o[k + 1]) << 8))) / 32768.0f);
    return s;
}
