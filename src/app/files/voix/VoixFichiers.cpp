#include "files/voix/VoixFichiers.h"

#include "kit/agents/NommageTerminal.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QPointer>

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

} // namespace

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
        const QString phrase = PhraseFichiers::enonce(nom, b.comptes, b.yeux);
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
