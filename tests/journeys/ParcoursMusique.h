#pragma once

#include "journeys/Parcours.h"

#include "support/PulsePrive.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QProcess>

#include <cmath>
#include <vector>

// What the focus tile's journeys share: a station's stream, a 5 kHz tone made at test time
// high above the cockpit's voice, served by a server of the test; the tone's strength on the
// speaker's monitor; and where the tile's Stations tab is drawn.
namespace wxtest {

class ParcoursMusique : public Parcours {
protected:
    static constexpr double frequence = 5000;
    // 0.1 s of the monitor's 16 kHz samples.
    static constexpr size_t trame = 1600;

    static ReponseScriptee flux(const QByteArray &corps, const QByteArray &type)
    {
        ReponseScriptee r;
        r.entetes = {{"Content-Type", type}};
        for (qsizetype i = 0; i < corps.size(); i += 16384)
            r.morceaux.append(corps.mid(i, 16384));
        r.pauseMs = 1;
        r.flux = true;
        return r;
    }

    // The MP3 of `secondes` of the tone, made by sox and lame; empty when they are missing.
    static QByteArray faireMp3(const QString &dossier, int secondes)
    {
        const QString wav = dossier + QStringLiteral("/ton.wav"), mp3 = dossier + QStringLiteral("/ton.mp3");
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                          QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                          QString::number(secondes), QStringLiteral("sine"),
                                          QString::number(frequence), QStringLiteral("vol"), QStringLiteral("0.5")});
        if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
            return {};
        QProcess lame;
        lame.start(QStringLiteral("lame"),
                   {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, mp3});
        if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
            return {};
        return lireFichier(mp3);
    }

    // The strength of the tone in a stretch of 16 kHz samples (Goertzel), so speech on the same
    // speaker does not count.
    static double ton(const std::vector<qint16> &e, size_t debut, size_t n)
    {
        const double w = 2 * M_PI * frequence / 16000.0, k = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (size_t i = debut; i < debut + n && i < e.size(); ++i) {
            const double s0 = e[i] / 32768.0 + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) / double(n);
    }

    // Whether the tone heard so far has been steady for its last `trames` frames in a row, above
    // `seuil`: the stream plays at its level, neither starting nor ramping; its level then.
    static bool stable(PulsePrive &pulse, double seuil, double &niveau, size_t trames = 6)
    {
        const auto e = pulse.entenduJusquIci();
        if (e.size() < (trames + 1) * trame)
            return false;
        double min = 1e9, max = 0;
        for (size_t k = 1; k <= trames; ++k) {
            const double t = ton(e, e.size() - k * trame, trame);
            min = std::min(min, t);
            max = std::max(max, t);
        }
        niveau = ton(e, e.size() - 6 * trame, 6 * trame);
        return min > seuil && max < min * 1.1;
    }
    // The stream's full level: steady for two seconds, longer than the cockpit's short answers,
    // which lower it while they are spoken (on a busy machine an answer may come late).
    static bool niveauPlein(PulsePrive &pulse, double &niveau) { return stable(pulse, 0.01, niveau, 20); }

    // The focus tile's accent blue (0.36, 0.62, 1.0), as drawn over the card: its header glyph,
    // the selected tab and the playing row.
    static QList<QRect> bleus(const QImage &ecran)
    {
        return taches(ecran, QRect(0, 30, 1440, 770),
                      [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 140 && qGreen(p) > 110 && qGreen(p) < 200; }, 6);
    }
    // Where the selected Stations tab sits: the highest accent mark on screen (the header's
    // glyph is drawn over its badge, off the accent). The station rows lie under the tabs, 40
    // points apart.
    QRect ongletFocus()
    {
        QRect haut;
        for (const QRect &r : bleus(photo(QStringLiteral("attente"))))
            if (haut.isNull() || r.top() < haut.top())
                haut = r;
        return haut;
    }
};

} // namespace wxtest
