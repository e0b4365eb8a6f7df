#include "settings/ModeleResumes.h"

#include "settings/DefautsReglages.h"
#include "settings/ReglageResumes.h"

namespace {

using ReglageResumes::Cadence;

} // namespace

ModeleResumes::ModeleResumes(QObject *parent)
    : QObject(parent)
    , m_actifs(ReglageResumes::actifs())
    , m_cadence(ReglageResumes::toRaw(ReglageResumes::cadence().value_or(Cadence::normale)))
{
}

void ModeleResumes::setActifs(bool v)
{
    m_actifs = v;
    DefautsReglages::partage().ecrire(QLatin1String(ReglageResumes::cleActifs), v);
    emit change();
}

QVariantList ModeleResumes::choix() const
{
    QVariantList liste;
    for (const Cadence c : ReglageResumes::toutes())
        liste.push_back(QVariantMap{{QStringLiteral("valeur"), ReglageResumes::toRaw(c)},
                                    {QStringLiteral("libelle"), ReglageResumes::titre(c)}});
    return liste;
}

void ModeleResumes::choisir(const QString &cadence)
{
    const auto c = ReglageResumes::fromRaw(cadence);
    if (!c)
        return;
    m_cadence = ReglageResumes::toRaw(*c);
    DefautsReglages::partage().ecrire(QLatin1String(ReglageResumes::cleCadence), m_cadence);
    emit change();
}
