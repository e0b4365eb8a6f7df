#include "terminals/ServicesTerminauxEtat.h"

#include "canvas/Choregraphe.h"
#include "headless/EtatExactTerminal.h"
#include "settings/SonsEvenements.h"
#include "state/AppState.h"
#include "voice/VocabulaireVoix.h"

namespace {

SonsEvenements::Evenement evenement(ServicesTerminaux::Son son)
{
    switch (son) {
    case ServicesTerminaux::Son::attention: return SonsEvenements::Evenement::attention;
    case ServicesTerminaux::Son::fin: return SonsEvenements::Evenement::fin;
    case ServicesTerminaux::Son::echec: break;
    }
    return SonsEvenements::Evenement::echec;
}

} // namespace

void ServicesTerminauxEtat::ajouterHistorique(const QString &glyphe, const QString &texte)
{
    m_etat.addHistory(glyphe, texte);
}

void ServicesTerminauxEtat::afficherToast(const QString &texte)
{
    m_etat.showToast(texte);
}

void ServicesTerminauxEtat::jouerSon(Son son)
{
    // The event sounds' switch and level decide, and a test run stays silent.
    SonsEvenements::jouer(evenement(son), false,
                          [this](SonsSysteme::Son s, float volume) { m_sons.jouer(s, volume); });
}

FenetreEtat ServicesTerminauxEtat::etatExactTerminal(const QString &sessionId, const EtatTerminal &vie,
                                                     FenetreEtat repli)
{
    return ::etatExactTerminal(m_etat, sessionId, vie, repli);
}

void ServicesTerminauxEtat::carteRetournee()
{
    if (const auto &observer = m_etat.choregraphe().sources.observerBrevet)
        observer(GesteBrevet::carteRetournee);
}

void ServicesTerminauxEtat::rafraichirVocabulaireVocal()
{
    // On a later turn: a session restored while the state is still being built calls this too.
    AppState *etat = &m_etat;
    QMetaObject::invokeMethod(etat, [etat] { VocabulaireVoix::refreshVoiceVocabulary(*etat); }, Qt::QueuedConnection);
}
