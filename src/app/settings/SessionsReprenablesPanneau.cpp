#include "settings/SessionsReprenablesPanneau.h"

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

SessionsReprenablesPanneau::SessionsReprenablesPanneau(QObject *parent) : QObject(parent) { recharger(); }

void SessionsReprenablesPanneau::setActives(bool oui)
{
    ecrire(SessionsLocales::cleReglage, oui);
    m_actives = oui;
    emit changes();
}

void SessionsReprenablesPanneau::setRepriseDossier(bool oui)
{
    ecrire(cleReprise, oui);
    m_repriseDossier = oui;
    emit changes();
}

void SessionsReprenablesPanneau::recharger()
{
    m_actives = SessionsLocales::activees();
    m_repriseDossier = RepriseDuDossier::activee();
    emit changes();
}
