#include "files/ModeleCartesFichiers.h"

#include "aviary/ModeleApercuFichier.h"
#include "cards/PaletteVue.h"
#include "files/FichiersStore.h"
#include "files/SelectionFichiers.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "windows/CarteTerminal.h"


namespace {

const CarteFichier *trouver(const AppState *app, const QString &id)
{
    if (!app)
        return nullptr;
    for (const CarteFichier &c : app->fichiers().cartes()) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

QString nomDe(const QString &chemin)
{
    const QStringList parts = chemin.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? chemin : parts.last();
}

} // namespace

ModeleCartesFichiers::ModeleCartesFichiers(QObject *parent) : ModeleSurFichiers(parent)
{
    connect(this, &ModeleCartesFichiers::change, this, &ModeleCartesFichiers::teintesChanged);
    connect(&PaletteVue::instance(), &PaletteVue::change, this, &ModeleCartesFichiers::teintesChanged);
}

void ModeleCartesFichiers::suivre(FichiersStore &store)
{
    connect(&store, &FichiersStore::cartesChanged, this, &ModeleCartesFichiers::change);
}

QStringList ModeleCartesFichiers::ids() const
{
    QStringList l;
    if (m_app) {
        for (const CarteFichier &c : m_app->fichiers().cartes())
            l << c.id;
    }
    return l;
}

QVariantMap ModeleCartesFichiers::teintes() const
{
    QVariantMap m;
    if (m_app) {
        for (const CarteFichier &c : m_app->fichiers().cartes())
            m.insert(c.id, CarteTerminal::teinte(c.teinte));
    }
    return m;
}

QVariantMap ModeleCartesFichiers::carte(const QString &id) const
{
    const CarteFichier *c = trouver(m_app, id);
    if (!c)
        return {};
    return {{"chemin", c->chemin},
            {"nom", nomDe(c->chemin)},
            {"agent", c->agent},
            {"teinte", CarteTerminal::teinte(c->teinte)},
            {"contenu", ModeleApercuFichier::enVariant(c->contenu)},
            {"infobulle", Lf(QStringLiteral("Aperçu épinglé — produit par %@"), c->agent)},
            {"accessible", Lf(QStringLiteral("Aperçu épinglé de %@"), nomDe(c->chemin))}};
}

void ModeleCartesFichiers::fermer(const QString &id)
{
    if (m_app)
        SelectionFichiers::fermerCarteFichier(*m_app, id);
}

void ModeleCartesFichiers::ouvrir(const QString &id)
{
    if (const CarteFichier *c = trouver(m_app, id))
        ModeleSurFichiers::ouvrir(*m_app, c->chemin);
}

void ModeleCartesFichiers::copierChemin(const QString &id)
{
    if (const CarteFichier *c = trouver(m_app, id))
        ModeleSurFichiers::copierChemin(*m_app, c->chemin);
}
