#include "campaigns/AssertionsCampagneVoix.h"

namespace AssertionsCampagne {

QStringList ecarts(const QList<MesureTourCampagne> &mesures, int toursAttendus, const SeuilsCampagne &seuils,
                   int watchdogs, bool budgetDepasse, const QStringList &erreurs, bool factureALaMinute)
{
    QStringList e;
    if (mesures.size() < toursAttendus)
        e << QStringLiteral("tours_manquants:") + QString::number(mesures.size()) + u'/' +
                 QString::number(toursAttendus);
    for (const MesureTourCampagne &m : mesures) {
        const QString tour = QString::number(m.index);
        if (!factureALaMinute && m.index >= seuils.premierTourCache && m.usage.entree >= 1 && m.usage.cache == 0)
            e << QStringLiteral("cache_ko:tour") + tour;
        const QString &statut = m.statut.statut;
        if (!statut.isEmpty() && statut != u"completed") {
            // A failed response says why; its latency and silence are not judged.
            e << QStringLiteral("échec:tour") + tour + u'(' + (m.statut.code.isEmpty() ? statut : m.statut.code) +
                     u')';
            continue;
        }
        if (m.msPremierAudio) {
            const bool annonce = m.genre == MesureTourCampagne::Genre::annonce;
            const bool outil = !annonce && !m.outilNom.isEmpty();
            const double seuil = annonce ? seuils.annonceMaxMs : outil ? seuils.outilMaxMs : seuils.latenceMaxMs;
            if (*m.msPremierAudio > seuil)
                e << QString::asprintf("latence%s:tour%d=%.0fms>%.0f",
                                       annonce ? "_annonce" : outil ? "_outil" : "", m.index, *m.msPremierAudio,
                                       seuil);
            if (m.talkover)
                e << QStringLiteral("talkover:tour") + tour;
        } else {
            e << (m.outilNom.isEmpty() ? QStringLiteral("tour_muet:tour") : QStringLiteral("outil_sans_confirmation:tour")) +
                     tour;
        }
    }
    if (watchdogs > 0)
        e << QStringLiteral("watchdog:") + QString::number(watchdogs);
    if (budgetDepasse)
        e << QStringLiteral("budget_atteint");
    e << erreurs;
    return e;
}

bool cacheOK(const QList<MesureTourCampagne> &mesures, const SeuilsCampagne &seuils)
{
    bool vu = false;
    for (const MesureTourCampagne &m : mesures) {
        if (m.index < seuils.premierTourCache || m.usage.entree <= 0)
            continue;
        if (m.usage.cache <= 0)
            return false;
        vu = true;
    }
    return vu;
}

} // namespace AssertionsCampagne
