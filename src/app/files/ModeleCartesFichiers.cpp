#include "files/ModeleCartesFichiers.h"

#include "aviary/ModeleApercuFichier.h"
#include "files/FichiersStore.h"
#include "files/SelectionFichiers.h"
#include "hosts/PosteRetour.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QClipboard>
#include <QGuiApplication>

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

ModeleCartesFichiers::ModeleCartesFichiers(QObject *parent) : QObject(parent) {}

QObject *ModeleCartesFichiers::appObjet() const
{
    return m_app.data();
}

void ModeleCartesFichiers::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    if (m_app)
        disconnect(&m_app->fichiers(), nullptr, this, nullptr);
    m_app = etat;
    if (m_app)
        connect(&m_app->fichiers(), &FichiersStore::cartesChanged, this, &ModeleCartesFichiers::change);
    emit change();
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

QVariantMap ModeleCartesFichiers::carte(const QString &id) const
{
    const CarteFichier *c = trouver(m_app, id);
    if (!c)
        return {};
    return {{"chemin", c->chemin},
            {"nom", nomDe(c->chemin)},
            {"agent", c->agent},
            {"teinte", c->teinte},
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
    // What an agent produced is opened as a produced file is: a program is never run.
    if (const CarteFichier *c = trouver(m_app, id))
        PosteRetour::de(*m_app).ouvrirEnGrand(QUrl::fromLocalFile(c->chemin));
}

void ModeleCartesFichiers::copierChemin(const QString &id)
{
    const CarteFichier *c = trouver(m_app, id);
    if (!c)
        return;
    if (auto *g = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        g->clipboard()->clear();
        g->clipboard()->setText(c->chemin);
    }
    m_app->showToast(L(QStringLiteral("Chemin copié.")));
}
