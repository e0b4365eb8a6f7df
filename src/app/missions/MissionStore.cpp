#include "missions/MissionStore.h"

#include "missions/MissionCalcul.h"

#include <algorithm>

MissionStore::MissionStore(QObject *parent) : QObject(parent) {}

qsizetype MissionStore::indexDe(const QString &id) const
{
    for (qsizetype i = 0; i < missions_.size(); ++i)
        if (missions_[i].id == id)
            return i;
    return -1;
}

void MissionStore::setTacheCourante(AgentKind role, std::optional<QString> tacheId)
{
    if (tacheId)
        tacheCourante_.insert(role, *tacheId);
    else if (!tacheCourante_.remove(role))
        return;
    emit tacheCouranteChanged();
}

void MissionStore::ajouter(const Mission &m)
{
    const qsizetype i = indexDe(m.id);
    if (i >= 0)
        missions_[i] = m;
    else
        missions_.prepend(m);
    emit missionsChanged();
}

std::optional<Mission> MissionStore::mission(const QString &id) const
{
    const qsizetype i = indexDe(id);
    if (i < 0)
        return std::nullopt;
    return missions_[i];
}

std::optional<Mission> MissionStore::maj(const QString &id, const std::function<void(Mission &)> &modification)
{
    const qsizetype i = indexDe(id);
    if (i < 0)
        return std::nullopt;
    Mission &m = missions_[i];
    modification(m);
    m.statut = MissionCalcul::statut(m);
    const Mission copie = m;
    emit missionsChanged();
    return copie;
}

bool MissionStore::transition(const QString &mission, const QString &tache, EtatTache vers,
                              std::optional<QString> raison)
{
    bool acceptee = false;
    maj(mission, [&](Mission &m) {
        const auto it = std::find_if(m.taches.begin(), m.taches.end(), [&](const TacheCrew &t) { return t.id == tache; });
        if (it != m.taches.end())
            acceptee = it->appliquer(vers, raison);
    });
    return acceptee;
}

std::optional<TacheCrew> MissionStore::tache(const QString &tacheId) const
{
    for (const Mission &m : missions_)
        if (auto t = m.tache(tacheId))
            return t;
    return std::nullopt;
}

std::optional<Mission> MissionStore::missionDe(const QString &tacheId) const
{
    for (const Mission &m : missions_)
        if (m.tache(tacheId))
            return m;
    return std::nullopt;
}

void MissionStore::retirer(const QString &id)
{
    const qsizetype retirees = missions_.removeIf([&id](const Mission &m) { return m.id == id; });
    bool courantes = false;
    const auto copie = tacheCourante_;
    for (auto it = copie.cbegin(); it != copie.cend(); ++it) {
        if (!missionDe(it.value())) {
            tacheCourante_.remove(it.key());
            courantes = true;
        }
    }
    if (retirees > 0)
        emit missionsChanged();
    if (courantes)
        emit tacheCouranteChanged();
}

std::optional<Mission> MissionStore::remplacer(const Mission &mission)
{
    return maj(mission.id, [&mission](Mission &m) { m = mission; });
}

qint64 MissionStore::tachesEnVol() const
{
    qint64 n = 0;
    for (const Mission &m : missions_) {
        if (m.statut == EtatMission::Annulee)
            continue;
        n += std::count_if(m.taches.begin(), m.taches.end(), [](const TacheCrew &t) {
            return t.etat == EtatTache::Revendiquee || t.etat == EtatTache::Active;
        });
    }
    return n;
}

void MissionStore::restaurer(QList<Mission> lues)
{
    for (Mission &m : lues) {
        for (TacheCrew &t : m.taches) {
            switch (t.etat) {
            case EtatTache::Revendiquee:
            case EtatTache::Active:
            case EtatTache::BesoinHumain:
            case EtatTache::RateLimited:
                // Nothing of the last launch runs any more: written directly, past the table.
                t.etat = EtatTache::EnAttente;
                t.reprenable = true;
                break;
            default:
                break;
            }
        }
        m.statut = MissionCalcul::statut(m);
    }
    missions_ = std::move(lues);
    emit missionsChanged();
}
