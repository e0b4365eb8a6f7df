#include "settings/SessionsReprenables.h"

#include "headless/RepriseExterieure.h"
#include "platform/UserDefaults.h"
#include "settings/DefautsReglages.h"
#include "terminals/SessionsLocales.h"

namespace {

void ecrire(const char *cle, bool valeur)
{
    // Through the pages' road, so that whatever else shows the key follows.
    DefautsReglages::partage().ecrire(QString::fromLatin1(cle), valeur);
}

} // namespace

SessionsReprenables::SessionsReprenables(QObject *parent) : QObject(parent) { recharger(); }

void SessionsReprenables::setActives(bool oui)
{
    ecrire(SessionsLocales::cleReglage, oui);
    m_actives = oui;
    emit changes();
}

void SessionsReprenables::setRepriseDossier(bool oui)
{
    ecrire(cleReprise, oui);
    m_repriseDossier = oui;
    emit changes();
}

void SessionsReprenables::recharger()
{
    m_actives = SessionsLocales::activees();
    m_repriseDossier = RepriseDuDossier::activee();
    emit changes();
}
