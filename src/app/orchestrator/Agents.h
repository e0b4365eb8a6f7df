#pragma once

#include "shell/AgentKind.h"
#include "shell/RouteDecision.h"

#include <QString>

#include <QCoroTask>

#include <optional>

class AppState;
struct ForgeChantier;

// The crew roles' runners: a decision ends here, after its role's queue. The researcher and the
// scribe work here; the verifier hands over to an MCP tool or the action engine; the chief and
// the coder hand over to missions and the forge.
class Agents {
public:
    explicit Agents(AppState &app) : app(app) {}

    QCoro::Task<void> run(AgentKind kind, QString query, RouteDecision decision);
    QCoro::Task<void> runVerificateur(QString query, RouteDecision decision);
    QCoro::Task<void> runChercheur(QString query);
    QCoro::Task<void> runScribe(QString query);
    // The chief's work: the request split into a mission, proposed for the go-ahead or launched.
    QCoro::Task<void> runMission(QString query, RouteDecision decision, bool proposer);

    // The coder's work: the request becomes a forge mission in a work site of its own, which
    // waits for the user's green light; `executerForge` carries it out (both in forge/).
    QCoro::Task<void> runForge(QString query, RouteDecision decision);
    static QCoro::Task<void> executerForge(AppState &app, QString mission, ForgeChantier chantier);
    // An empty request completed by the user's precision.
    static QString missionPrecisee(const QString &requete, const QString &precision);

    // "retiens que …" and its kin: the fact to keep, accents and case as said.
    static std::optional<QString> faitARetenir(const QString &texte);
    // The same, given the kit's folding of `texte` already made.
    static std::optional<QString> faitARetenir(const QString &texte, const QString &plie);
    // Whether a fact speaks of the user himself ("je …", "mon …", "on utilise …").
    static bool faitPersonnel(const QString &texte);

private:
    AppState &app;
};
