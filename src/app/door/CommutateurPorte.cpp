#include "app/door/CommutateurPorte.h"

#include "app/door/InjecteurPorte.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"

CommutateurPorte::CommutateurPorte(ExecuteurPorte &executeur, bool demoSeed, std::function<bool()> actif,
                                   InjecteurPorte *injecteur, LimitesPorte limites, QObject *parent)
    : QObject(parent), m_executeur(executeur), m_demoSeed(demoSeed), m_actif(std::move(actif)),
      m_injecteur(injecteur), m_limites(limites)
{
    // The voice settings' switch stores the setting, then posts this.
    BusWx::observerEnTache(QString(NomsWx::wxTogglePorte), this, [this](const QVariant &) { basculer(); });
}

CommutateurPorte::~CommutateurPorte()
{
    arreterPorte();
}

bool CommutateurPorte::demoSeedDepuis(const QProcessEnvironment &env)
{
    return env.value(QStringLiteral("WX_DEMO_SEED")) == u"1";
}

void CommutateurPorte::demarrerPorte()
{
    if (m_porte || m_demoSeed || !m_actif())
        return;
    m_porte = std::make_unique<PorteCommande>(&m_executeur, m_limites);
    m_porte->demarrer();
    emit porteChangee();
}

void CommutateurPorte::arreterPorte()
{
    if (!m_porte)
        return;
    // Cleared first, so that a new door may be made while the old one stops.
    std::unique_ptr<PorteCommande> ancienne = std::move(m_porte);
    ancienne->arreter();
    if (m_injecteur)
        m_injecteur->oublierTout();
    emit porteChangee();
}

void CommutateurPorte::basculer()
{
    if (m_actif())
        demarrerPorte();
    else
        arreterPorte();
}
