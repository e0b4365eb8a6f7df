#include "state/EcrituresEnAttente.h"

EcrituresEnAttente::EcrituresEnAttente(Horloge &horloge, Annonce annonce, std::chrono::milliseconds pas)
    : m_horloge(horloge), m_annonce(std::move(annonce)), m_pas(pas)
{
}

EcrituresEnAttente::~EcrituresEnAttente()
{
    *m_vivant = false;
}

void EcrituresEnAttente::echouee(const QString &nom, const QString &echec, std::function<bool()> essai,
                                 const QString &ecrite, const QString &quoi)
{
    const bool nouvelle = !m_attentes.contains(nom);
    m_attentes.insert(nom, Attente{std::move(essai), ecrite, quoi});
    if (nouvelle && m_annonce)
        m_annonce(QStringLiteral("✕"), echec);
    planifier();
}

void EcrituresEnAttente::reussie(const QString &nom)
{
    const auto it = m_attentes.constFind(nom);
    if (it == m_attentes.cend())
        return;
    const QString ecrite = it->ecrite;
    m_attentes.erase(it);
    if (m_annonce)
        m_annonce(QStringLiteral("✓"), ecrite);
    if (m_attentes.isEmpty())
        m_prochain.reset();
}

void EcrituresEnAttente::oublier(const QString &nom)
{
    m_attentes.remove(nom);
    if (m_attentes.isEmpty())
        m_prochain.reset();
}

void EcrituresEnAttente::reessayer()
{
    const auto vivant = m_vivant;
    // An attempt may fail again (and replace its entry) or succeed and say so itself.
    for (const QString &nom : m_attentes.keys()) {
        const auto it = m_attentes.constFind(nom);
        if (it == m_attentes.cend())
            continue;
        const std::function<bool()> essai = it->essai;
        const bool ecrite = essai && essai();
        if (!*vivant)
            return;
        if (ecrite)
            reussie(nom);
    }
    if (!m_attentes.isEmpty())
        planifier();
}

QStringList EcrituresEnAttente::dernierEssai()
{
    m_prochain.reset();
    reessayer();
    QStringList perdues;
    for (const Attente &a : std::as_const(m_attentes))
        if (!a.quoi.isEmpty())
            perdues.append(a.quoi);
    return perdues;
}

void EcrituresEnAttente::planifier()
{
    if (m_prochain)
        return;
    m_prochain = m_horloge.apres(m_pas, [this, vivant = m_vivant] {
        if (!*vivant)
            return;
        m_prochain.reset();
        reessayer();
    });
}
