#include "app/door/PorteApplication.h"

#include "app/door/ReglagePorte.h"
#include "platform/UserDefaults.h"
#include "state/AppState.h"

PorteApplication::PorteApplication(AppState &etat, LimitesPorte limites)
    : m_etat(etat), m_dispatcheur(*this), m_injecteur([] { return ReglagePorteInjection::actif(); }),
      m_commutateur(
          m_dispatcheur, etat.demoSeed, [] { return ReglagePorte::actif(); }, &m_injecteur, limites)
{
}

bool PorteApplication::soumettre(const QString &texte)
{
    m_etat.submit(texte, false);
    return true;
}

void PorteApplication::addHistory(const QString &glyphe, const QString &texte)
{
    m_etat.addHistory(glyphe, texte);
}

void PorteApplication::showToast(const QString &texte)
{
    m_etat.showToast(texte);
}

QDateTime PorteApplication::maintenant()
{
    return m_etat.horloge().maintenant();
}

QString PorteApplication::themeNomme()
{
    const QVariant valeur = UserDefaults::ouvrir()->value(QStringLiteral("themeNomme"));
    return valeur.typeId() == QMetaType::QString ? valeur.toString() : QString();
}
