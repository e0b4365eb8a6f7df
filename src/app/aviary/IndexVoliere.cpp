#include "aviary/IndexVoliere.h"

#include "intents/CrewName.h"
#include "orchestrator/Orchestrator.h"
#include "orchestrator/ResumesCrew.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/OperationsScenes.h"
#include "scenes/RecettesStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/PlanFenetres.h"
#include "windows/PresentationFenetres.h"

#include <QFileInfo>

using RechercheVoliere::joindre;

namespace {

const QString espace = QStringLiteral(" ");
const QString point = QStringLiteral(" · ");

} // namespace

namespace IndexVoliere {

QString dernierComposant(const QString &chemin)
{
    QString c = chemin;
    while (c.size() > 1 && c.endsWith(QLatin1Char('/')))
        c.chop(1);
    return c.section(QLatin1Char('/'), -1);
}

EntreeVoliere terminal(const SessionTerminal &s, const std::optional<SceneWorkspace> &scene)
{
    const QString hote = s.hote ? s.hote->nom : (scene && scene->hote ? *scene->hote : QString());
    const QString detail = joindre({scene ? scene->nom : QString(), hote, s.cli.titre}, point);
    // The parts of this one stay even when empty, as single spaces.
    const QString outils =
        QStringList{s.cli.id, s.titre, dernierComposant(s.cwd), s.tmux.value_or(QString())}.join(espace);
    return {s.sessionId, EntreeVoliere::Nature::terminal, s.nom, detail, joindre({s.nom, detail, outils}, espace)};
}

EntreeVoliere conversation(const SourcesMonde::CarteChat &carte)
{
    const QString detail = joindre({carte.hote, AgentCLI::hermes().titre}, point);
    // What was said is searched beside the words, as a document's text is.
    QStringList dits;
    dits.reserve(carte.messages.size());
    for (const MessageChat &m : carte.messages)
        dits.append(m.texte);
    return {carte.id, EntreeVoliere::Nature::conversation, carte.nomDuFil, detail,
            joindre({carte.nomDuFil, detail, carte.sessionId}, espace), dits.join(espace)};
}

EntreeVoliere document(const FenetreDoc &d)
{
    const bool fichier = !d.url.isEmpty();
    const QString chemin = fichier ? d.url.toLocalFile() : QString();
    QString titre = d.titre;
    if (titre.isEmpty())
        titre = fichier ? dernierComposant(chemin) : L(QStringLiteral("Document"));
    const QString detail =
        fichier ? dernierComposant(QFileInfo(chemin).path()) : L(QStringLiteral("brouillon"));
    // The whole text is searched: a document is found by any word of it.
    return {d.docId, EntreeVoliere::Nature::document, titre, detail, joindre({titre, detail, chemin}, espace), d.texte};
}

EntreeVoliere utilitaire(SurfaceUtilitaire u)
{
    const QString titre = SurfacesUtilitaires::titre(u);
    const QString nature = SurfacesUtilitaires::nature(u);
    return {SurfacesUtilitaires::cardId(u), EntreeVoliere::Nature::utilitaire, titre, nature,
            joindre({titre, nature}, espace)};
}

EntreeVoliere agent(AgentKind kind, const QString &titreVivant)
{
    const QString nom = crewName(kind);
    const QString role = AgentKinds::title(kind);
    return {QStringLiteral("agent.") + toRaw(kind), EntreeVoliere::Nature::agent, nom, role,
            joindre({nom, role, titreVivant}, espace)};
}

EntreeVoliere scene(const SceneWorkspace &w, const QString &sceneActive)
{
    const QString titre = w.libelle();
    QString detail;
    if (w.dossier)
        detail = *w.dossier;
    else if (w.id == sceneActive)
        detail = L(QStringLiteral("scène courante"));
    const QString mots = QStringList{w.nom, w.hote.value_or(QString()), w.dossier.value_or(QString())}.join(espace);
    return {w.id, EntreeVoliere::Nature::scene, titre, detail, joindre({titre, detail, mots}, espace)};
}

QString detailRecette(const RecetteScene &r)
{
    return Lf(QStringLiteral("%@ — %lld fenêtre(s) · %@"), r.nom, qint64(r.fenetres.size()),
              PlansFenetres::libelle(r.plan));
}

EntreeVoliere recette(const RecetteScene &r)
{
    const QString detail = detailRecette(r);
    return {QStringLiteral("recette.") + r.id, EntreeVoliere::Nature::recette, r.nom, detail,
            joindre({r.nom, detail, r.dossier.value_or(QString())}, espace)};
}

QList<EntreeVoliere> construire(AppState &app)
{
    QList<EntreeVoliere> index;
    for (const SessionTerminal &s : app.terminaux().sessions())
        index.append(terminal(s, OperationsScenes::sceneDuTerminal(app, s.sessionId)));
    const QSet<QString> masquees = app.fenetres().masquees();
    if (app.sourcesMonde().cartesChat)
        for (const SourcesMonde::CarteChat &c : app.sourcesMonde().cartesChat())
            if (!masquees.contains(c.id))
                index.append(conversation(c));
    for (const FenetreDoc &d : app.fenetres().docs())
        index.append(document(d));
    for (const SurfaceUtilitaire u : PresentationFenetres::voliereUtilitaires(app))
        index.append(utilitaire(u));
    for (const AgentPanel &p : PresentationFenetres::voliereAgents(app))
        index.append(agent(p.kind, app.orchestrator().resumes().titreVivant(p.kind)));
    for (const SceneWorkspace &w : app.geo().scenes())
        index.append(scene(w, app.geo().sceneActive()));
    RecettesStore &store = OperationsRecettes::recettes(app);
    store.charger();
    for (const RecetteScene &r : store.recettes())
        index.append(recette(r));
    return index;
}

} // namespace IndexVoliere
