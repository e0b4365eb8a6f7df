#include "scenes/FicheRecette.h"

#include "kit/agents/AgentCLI.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <cmath>

FicheRecette &FicheRecette::partage()
{
    static FicheRecette *fiche = new FicheRecette;
    return *fiche;
}

void FicheRecette::setNom(const QString &nom)
{
    if (nom == m_nom)
        return;
    m_nom = nom;
    emit nomChanged();
}

void FicheRecette::setVisible(bool valeur)
{
    if (valeur == m_visible)
        return;
    m_visible = valeur;
    emit visibleChanged();
}

QString FicheRecette::place(const FenetreRecette &f)
{
    if (!f.position || !f.taille)
        return L(QStringLiteral("place auto"));
    return Lf(QStringLiteral("%lld, %lld · %lld×%lld"), qint64(std::trunc(f.position->x())),
              qint64(std::trunc(f.position->y())), qint64(std::trunc(f.taille->width())),
              qint64(std::trunc(f.taille->height())));
}

QString FicheRecette::agentLu(const FenetreRecette &f)
{
    if (!f.cli)
        return L(QStringLiteral("choisir"));
    if (const auto cli = AgentCLI::parId(*f.cli))
        return cli->titre;
    return *f.cli;
}

QVariantList FicheRecette::agents() const
{
    QVariantList liste;
    for (const AgentCLI &cli : AgentCLI::tous())
        liste.append(QVariantMap{{QStringLiteral("id"), cli.id}, {QStringLiteral("titre"), cli.titre}});
    return liste;
}

void FicheRecette::ouvrir(AppState &app)
{
    m_app = &app;
    setNom(app.geo().sceneCourante().nom);
    // The photograph is taken after the live canvas is written into the scene.
    m_lignes.remplacer(OperationsRecettes::photographier(app, QStringLiteral("aperçu")).fenetres);
    emit apercuChanged();
    setVisible(true);
}

void FicheRecette::choisirAgent(int i, const QString &idCli)
{
    m_lignes.modifier(i, [&](FenetreRecette &f) { f.cli = idCli; });
}

void FicheRecette::ecrireDossier(int i, const QString &texte)
{
    m_lignes.modifier(i, [&](FenetreRecette &f) { f.dossier = texte; });
}

void FicheRecette::ecrireChemin(int i, const QString &texte)
{
    m_lignes.modifier(i, [&](FenetreRecette &f) { f.chemin = texte; });
}

void FicheRecette::retirer(int i)
{
    if (m_lignes.retirer(i))
        emit apercuChanged();
}

void FicheRecette::enregistrer()
{
    if (apercu().isEmpty() || !m_app)
        return;
    if (OperationsRecettes::sauverRecetteEditee(*m_app, m_nom, apercu()))
        setVisible(false);
}

void FicheRecette::fermer()
{
    setVisible(false);
}
