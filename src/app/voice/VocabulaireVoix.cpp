#include "voice/VocabulaireVoix.h"

#include "integrations/SuiviLinear.h"
#include "orchestrator/Orchestrator.h"
#include "settings/RosterNoms.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "voice/VoiceEngine.h"

#include <QSet>

namespace VocabulaireVoix {

namespace {

const QStringList &motsFixes()
{
    static const QStringList mots{
        "Linear",          "Notion",    "GitHub",   "SKU",      "Chef",       "Forge",
        "Longue-Vue",      "Blitz",     "Plume",    "codeur",   "chercheur",  "vérificateur",
        "scribe",          "mission",   "mémoire",  "worktree", "OpenRouter", "Slack",
        "vas-y",           "vague",     "tâche",    "étape",    "plan",       "approuve",
        "approuver",       "refuse",    "feu vert", "suspends", "reprends",   "décompose",
        "skill",           "leçon",     "quota",    "veille",   "cerveau",    "Codex",
        "Cerebras",        "crew",      "poste",    "missions", "notes",      "focus",
        "tableau de bord", "dashboard", "synthèse", "retouche", "exporte",    "copie la carte",
        "envoie la carte",
    };
    return mots;
}

} // namespace

QStringList construire(const Sources &s)
{
    QStringList tout = motsFixes();
    tout << s.roster << s.sessions << QStringList{"terminal", "Claude Code", "Codex"};
    for (const auto &i : s.issues)
        tout << i.identifier;
    for (const auto &i : s.issues)
        if (i.assignee)
            tout << *i.assignee;

    QStringList garde;
    QSet<QString> vus;
    for (const QString &mot : std::as_const(tout)) {
        if (mot.isEmpty() || vus.contains(mot))
            continue;
        vus.insert(mot);
        garde << mot;
        if (garde.size() == plafond)
            break;
    }
    return garde;
}

void refreshVoiceVocabulary(AppState &app)
{
    auto *voix = dynamic_cast<VoiceEngine *>(&app.parole());
    if (!voix)
        return;
    Sources s{
        .roster = RosterNoms::effectif(),
        .sessions = app.terminaux().noms() + app.posteTerminaux().crochets.nomsCartesChat(),
        .issues = {},
    };
    if (const Orchestrator *o = app.orchestratorSiPresent())
        s.issues = o->linear().linearIssues;
    const QStringList mots = construire(s);
    if (mots == voix->contextualStrings)
        return;
    voix->contextualStrings = mots;
    voix->preparerIndices();
}

} // namespace VocabulaireVoix
