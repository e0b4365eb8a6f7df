#include "memory/MemoirePorteCockpit.h"

#include "memory/AtelierMemoire.h"
#include "memory/Memoire.h"
#include "memory/MemoireFiches.h"

MemoirePorteCockpit::MemoirePorteCockpit(std::shared_ptr<Memoire> memoire, AtelierMemoire &atelier,
                                         QObject *contexte)
    : m_memoire(std::move(memoire)), m_atelier(atelier), m_contexte(contexte)
{
}

void MemoirePorteCockpit::horsFil(Travail travail, ExecuteurPorte::Repondre repondre)
{
    // The job holds the database, not this adapter: it may outlive the cockpit's state.
    auto moi = std::make_shared<MemoirePorteCockpit>(m_memoire, m_atelier, m_contexte);
    m_atelier.lancer([moi, travail = std::move(travail)] { return travail(*moi); }, m_contexte,
                     [repondre = std::move(repondre)](ReponsePorte r) { repondre(std::move(r)); });
}

std::optional<QList<MemoirePorte::Hit>> MemoirePorteCockpit::search(const QString &requete, qint64 k,
                                                                    const QDateTime &maintenant, const Scene &scene)
{
    const auto r = m_memoire->search(requete, k, maintenant, PorteeScene{scene.id, scene.libelle});
    if (!r)
        return std::nullopt;
    QList<Hit> hits;
    for (const MemoireHit &h : *r)
        hits.append({h.source, h.sourceId, h.artefact, h.score});
    return hits;
}

bool MemoirePorteCockpit::upsert(const Entree &e)
{
    const auto r = m_memoire->upsert(MemoireEntry{e.source, e.sourceId, e.artefact, e.reformulations, e.brut,
                                                  e.metadata, std::nullopt});
    return r && *r;
}

std::optional<QString> MemoirePorteCockpit::ecrireFiche(const QString &texte, const QString &portee,
                                                        const Scene &scene, const QString &racine,
                                                        const QDateTime &date)
{
    return MemoireFiches::ecrire(texte, portee, scene.id, scene.libelle, racine, date);
}
