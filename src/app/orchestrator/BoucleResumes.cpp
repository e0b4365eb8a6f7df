#include "orchestrator/BoucleResumes.h"

#include "state/Horloge.h"

BoucleResumes::BoucleResumes(Horloge &horloge, bool headless, Passes passes)
    : m_horloge(horloge), m_headless(headless), m_passes(std::move(passes))
{
}

BoucleResumes::~BoucleResumes() = default;

void BoucleResumes::demarrer()
{
    if (m_headless || m_prochaine)
        return;
    attendre();
}

void BoucleResumes::attendre()
{
    m_prochaine = m_horloge.apres(periode, [this] { passe(); });
}

void BoucleResumes::passe()
{
    // The handle of the call now running goes; a new one is taken for the next turn.
    auto courante = std::move(m_prochaine);
    if (!m_passes.aSuivre || !m_passes.aSuivre())
        return;
    if (m_passes.resumesVivants)
        m_passes.resumesVivants(m_horloge.maintenant());
    if (m_passes.terminaux)
        m_passes.terminaux(m_horloge.maintenant());
    if (!m_prochaine)
        attendre();
}
