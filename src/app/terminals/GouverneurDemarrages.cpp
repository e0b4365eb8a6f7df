#include "terminals/GouverneurDemarrages.h"

#include "terminals/Livreur.h"

#include <algorithm>

GouverneurDemarrages::GouverneurDemarrages() : delaiMax(LivreurTuning::courant().delaiMax) {}

void GouverneurDemarrages::demander(const QString &session, const QDateTime &maintenant, Lancer lancer)
{
    if (m_actifs.size() < cap) {
        m_actifs.append({session, maintenant});
        if (lancer)
            lancer();
        return;
    }
    m_file.append({session, std::move(lancer)});
}

void GouverneurDemarrages::passe(const QDateTime &maintenant, const Predicat &prete, const Predicat &vivante)
{
    const qint64 limiteMs = qint64(delaiMax * 1000);
    m_actifs.removeIf([&](const DemarrageEnCours &d) {
        return prete(d.session) || !vivante(d.session) || d.debutA.msecsTo(maintenant) >= limiteMs;
    });
    lancerEnFile(maintenant);
}

void GouverneurDemarrages::pret(const QString &session, const QDateTime &maintenant)
{
    if (m_actifs.removeIf([&](const DemarrageEnCours &d) { return d.session == session; }) > 0)
        lancerEnFile(maintenant);
}

void GouverneurDemarrages::lancerEnFile(const QDateTime &maintenant)
{
    qsizetype libres = cap - m_actifs.size();
    while (libres-- > 0 && !m_file.isEmpty()) {
        Demande d = m_file.takeFirst();
        m_actifs.append({d.session, maintenant});
        if (d.lancer)
            d.lancer();
    }
}

void GouverneurDemarrages::oublier(const QString &session)
{
    m_actifs.removeIf([&](const DemarrageEnCours &d) { return d.session == session; });
    m_file.removeIf([&](const Demande &d) { return d.session == session; });
}

bool GouverneurDemarrages::compte(const QString &session) const
{
    return std::any_of(m_actifs.begin(), m_actifs.end(),
                       [&](const DemarrageEnCours &d) { return d.session == session; });
}

QStringList GouverneurDemarrages::enFile() const
{
    QStringList sessions;
    for (const Demande &d : m_file)
        sessions.push_back(d.session);
    return sessions;
}
