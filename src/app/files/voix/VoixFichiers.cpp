#include "files/voix/VoixFichiers.h"

#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "files/LectureArbre.h"
#include "kit/agents/NommageTerminal.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QPointer>
#include <QThreadPool>

namespace VoixFichiers {

namespace {

void direAucunAgent(AppState &app)
{
    app.say(L(QStringLiteral("Aucun agent à inspecter pour l'instant.")));
}

QString dernierComposant(const QString &chemin)
{
    const QStringList parts = chemin.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? chemin : parts.last();
}

AgentVise vise(const AgentFichiers &a)
{
    return {a.id, a.nom};
}

QStringList cheminsFeuilles(const ArbreTouche &arbre)
{
    QStringList chemins;
    for (const SectionTouches &section : arbre.sections) {
        for (const NoeudTouche &n : LectureArbre::feuilles(section.noeuds))
            chemins << n.chemin;
    }
    return chemins;
}

} // namespace

PhraseFichiers::Comptes comptes(const ArbreTouche &arbre)
{
    return {arbre.modifies, arbre.neufs, arbre.lus, arbre.saitLire};
}

void brancher(AppState &app)
{
    CrochetsFichiers &c = app.crochetsFichiers();
    FichiersStore &store = app.fichiers();
    c.agentsFichiers = [&app] {
        QList<AgentVise> l;
        for (const AgentFichiers &a : FenetreFichiers::agentsFichiers(app))
            l << vise(a);
        return l;
    };
    c.agentFichiers = [&app]() -> std::optional<AgentVise> {
        const auto a = FenetreFichiers::agentFichiers(app);
        return a ? std::optional(vise(*a)) : std::nullopt;
    };
    c.poserVerrou = [&store](const std::optional<QString> &id) { store.setVerrou(id); };
    c.ouvrirFenetreFichiers = [&app](const std::optional<QString> &sur, const QString &reason) {
        FenetreFichiers::ouvrirFenetreFichiers(app, sur, reason);
    };
    c.fenetreOuverte = [&store] { return store.ouverte(); };
    c.feuilles = [&store] { return store.arbre() ? cheminsFeuilles(*store.arbre()) : QStringList(); };
    c.bilanDe = [&app](const QString &id, std::function<void(std::optional<BilanArbre>)> rendu) {
        const FichiersStore &s = app.fichiers();
        const auto montre = FenetreFichiers::agentFichiers(app);
        if (s.ouverte() && montre && montre->id == id && s.arbre())
            return rendu(BilanArbre{comptes(*s.arbre()), qint64(s.yeux().size()), s.sansReleve().has_value()});
        std::optional<AgentFichiers> agent;
        for (const AgentFichiers &a : FenetreFichiers::agentsFichiers(app)) {
            if (a.id == id)
                agent = a;
        }
        if (!agent)
            return rendu(std::nullopt);
        // Not the tree on show: it is computed as the window would, off the GUI thread.
        QPointer<AppState> faible(&app);
        const QString base = app.dossierEtat();
        const QDateTime maintenant = app.horloge().maintenant();
        QThreadPool::globalInstance()->start([=, a = *agent] {
            const auto calcul = FenetreFichiers::calculer(a.id, a.racine, a.nature, base, maintenant);
            const qint64 yeux = HeuristiqueOeil::yeux(LectureArbre::candidats(calcul.arbre), {},
                                                      FichiersStore::yeuxMax).size();
            const BilanArbre bilan{comptes(calcul.arbre), yeux, calcul.sansReleve.has_value()};
            QMetaObject::invokeMethod(
                faible.data(),
                [faible, rendu, bilan] {
                    if (faible)
                        rendu(bilan);
                },
                Qt::QueuedConnection);
        });
    };
}

QStringList fichiersAuRegardNoms(AppState &app)
{
    const CrochetsFichiers &c = app.crochetsFichiers();
    if (!c.fenetreOuverte() || app.fenetres().focusId() != idFenetre)
        return {};
    return c.feuilles();
}

QList<AgentVise> agentsFichiersPalette(AppState &app)
{
    return app.crochetsFichiers().agentsFichiers();
}

std::optional<AgentVise> agentFichiersVise(AppState &app, const std::optional<QString> &nom)
{
    const CrochetsFichiers &c = app.crochetsFichiers();
    if (!nom || nom->isEmpty())
        return c.agentFichiers();
    const QList<AgentVise> agents = c.agentsFichiers();
    if (const auto terminal = app.terminaux().terminalNomme(*nom)) {
        for (const AgentVise &a : agents) {
            if (a.id == terminal->sessionId)
                return a;
        }
    }
    QStringList noms;
    for (const AgentVise &a : agents)
        noms << a.nom;
    if (const auto choisi = NommageTerminal::resoudre(*nom, noms)) {
        for (const AgentVise &a : agents) {
            if (a.nom == *choisi)
                return a;
        }
    }
    return c.agentFichiers();
}

void ouvrirFichiersALaVoix(AppState &app, const std::optional<QString> &nom)
{
    const auto agent = agentFichiersVise(app, nom);
    if (!agent)
        return direAucunAgent(app);
    const CrochetsFichiers &c = app.crochetsFichiers();
    if (nom && !nom->isEmpty())
        c.poserVerrou(agent->id);
    c.ouvrirFenetreFichiers(agent->id, QStringLiteral("fichiers-voix"));
    app.say(Lf(QStringLiteral("Les fichiers de %@."), agent->nom));
}

void direFichiersALaVoix(AppState &app, const std::optional<QString> &nom)
{
    const auto agent = agentFichiersVise(app, nom);
    if (!agent)
        return direAucunAgent(app);
    // The window holds only the shown agent's tree: the named agent's is computed first, so
    // "nothing touched" is never said of a tree nobody has looked at.
    QPointer<AppState> garde(&app);
    app.crochetsFichiers().bilanDe(agent->id, [garde, nom = agent->nom](std::optional<BilanArbre> bilan) {
        if (!garde)
            return;
        const BilanArbre b = bilan.value_or(BilanArbre{});
        const QString phrase = PhraseFichiers::enonce(nom, b.comptes, b.yeux, b.sansReleve);
        garde->addHistory(QStringLiteral("\u2022"), phrase);
        garde->showToast(phrase);
        garde->say(phrase);
    });
}

void ouvrirFichierNommeALaVoix(AppState &app, const QString &chemin)
{
    app.crochetsFichiers().selectionnerFichier(chemin);
    app.say(Lf(QStringLiteral("%@."), dernierComposant(chemin)));
}

void epinglerApercuFichier(AppState &app)
{
    app.crochetsFichiers().epinglerApercuFichier();
}

void ouvrirDepuisPalette(AppState &app, const std::optional<QString> &id)
{
    const CrochetsFichiers &c = app.crochetsFichiers();
    c.poserVerrou(id);
    c.ouvrirFenetreFichiers(id, id ? QStringLiteral("voliere-badge") : QStringLiteral("appeaux-fichiers"));
}

} // namespace VoixFichiers
