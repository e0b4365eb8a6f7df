#include "settings/ModeleVeilleuse.h"

#include "background/VeilleuseLogique.h"
#include "settings/DefautsReglages.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"

#include <QVariantMap>

ModeleVeilleuse::ModeleVeilleuse(QObject *parent) : QObject(parent), m_seuil(int(VeilleusesSeuils::courant())) {}

QVariantList ModeleVeilleuse::choix() const
{
    QVariantList liste;
    for (VeilleuseSeuil s : VeilleusesSeuils::tous)
        liste.append(QVariantMap{{QStringLiteral("valeur"), int(s)},
                                 {QStringLiteral("libelle"), VeilleusesSeuils::libelle(s)}});
    return liste;
}

bool ModeleVeilleuse::veilleuseJoignable() const { return BusWx::observe(NomsWx::wxToggleVeilleuse); }

void ModeleVeilleuse::choisir(int minutes)
{
    const auto connu = std::find_if(std::begin(VeilleusesSeuils::tous), std::end(VeilleusesSeuils::tous),
                                    [&](VeilleuseSeuil s) { return int(s) == minutes; });
    if (connu == std::end(VeilleusesSeuils::tous) || minutes == m_seuil)
        return;
    m_seuil = minutes;
    emit seuilChange();
    DefautsReglages::partage().ecrire(QStringLiteral("veilleuseSeuilMinutes"), minutes);
    BusWx::instance().poster(NomsWx::wxVeilleuseSeuilChanged);
}

void ModeleVeilleuse::passerEnVeilleuse() { BusWx::instance().poster(NomsWx::wxToggleVeilleuse); }
