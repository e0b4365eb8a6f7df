#include "windows/EffetsTuile.h"

#include "cards/Palette.h"
#include "shell/Traduction.h"

#include <QTimeZone>

#include <cmath>

namespace EffetsTuile {

Comete comete(bool actif, bool adressee, bool reduitLeMouvement, bool paused, bool gele, bool zen)
{
    if (!actif || adressee)
        return Comete::rien;
    return reduitLeMouvement || paused || gele || zen ? Comete::fixe : Comete::anime;
}

double phaseComete(const QDateTime &maintenant)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const double t = double(reference.msecsTo(maintenant)) / 1000.0;
    const double reste = std::fmod(t, tourCometeSecondes);
    return (reste < 0 ? reste + tourCometeSecondes : reste) / tourCometeSecondes;
}

QColor couleurLiseret(bool actif, const QColor &accent)
{
    QColor c = actif ? accent : Palette::couleur(Palette::Couleur::stroke);
    c.setAlphaF(c.alphaF() * (actif ? 0.9f : 0.5f));
    return c;
}

QString libelleAgrandirTuile(bool agrandie)
{
    return agrandie ? L(QStringLiteral("Restaurer le plan des fenêtres"))
                    : L(QStringLiteral("Agrandir — la tuile prend toute la place"));
}

} // namespace EffetsTuile
