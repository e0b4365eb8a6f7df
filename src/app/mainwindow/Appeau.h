#pragma once

#include "kit/agents/AgentCLI.h"
#include "kit/ssh/HoteSSH.h"
#include "windows/PlanFenetres.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// One entry of the command palette and the family it is listed under. Values; an entry's
// phrase is also the key under which it is remembered among the recents.

enum class CategorieAppeau { app, agent, scene, voix, reglages, theme, ambiance, vue, canvas };
QString toRaw(CategorieAppeau categorie);
std::optional<CategorieAppeau> categorieAppeauFromRaw(const QString &brut);
const QList<CategorieAppeau> &toutesLesCategories();
// The chip's label, in the interface language.
QString libelle(CategorieAppeau categorie);

namespace ActionsAppeau {
struct OuvrirTerminal {
    AgentCLI outil;
    bool operator==(const OuvrirTerminal &) const = default;
};
struct OuvrirTerminalHote {
    AgentCLI outil;
    HoteSSH hote;
    bool operator==(const OuvrirTerminalHote &) const = default;
};
struct OuvrirHeadless {
    AgentCLI outil;
    bool operator==(const OuvrirHeadless &) const = default;
};
struct OuvrirChatHermes {
    AgentCLI outil;
    std::optional<HoteSSH> hote;
    bool operator==(const OuvrirChatHermes &) const = default;
};
struct ReprendreFilHermes {
    AgentCLI outil;
    std::optional<HoteSSH> hote;
    QString id;
    std::optional<QString> titre;
    bool operator==(const ReprendreFilHermes &) const = default;
};
struct NouvelleSceneDistante {
    HoteSSH hote;
    bool operator==(const NouvelleSceneDistante &) const = default;
};
struct OuvrirReglages {
    QString section;
    bool operator==(const OuvrirReglages &) const = default;
};
struct ChoisirTheme {
    QString id;
    bool operator==(const ChoisirTheme &) const = default;
};
struct ChoisirAmbiance {
    std::optional<QString> id; // none: leave the current ambiance
    bool operator==(const ChoisirAmbiance &) const = default;
};
struct ChoisirPlan {
    PlanFenetres plan;
    bool operator==(const ChoisirPlan &) const = default;
};
struct AllerScene {
    QString id;
    bool operator==(const AllerScene &) const = default;
};
struct OuvrirFichiers {
    std::optional<QString> agent;
    bool operator==(const OuvrirFichiers &) const = default;
};
// The actions without a payload.
enum class Simple {
    consigne,
    ouvrirShellNu,
    montrerConsignes,
    epinglerMusiqueAmbiance,
    planAuto,
    ouvrirSelecteurPlan,
    apercuAgents,
    basculerStage,
    recadrerCanvas,
    toutVoir,
    basculerAimant,
    basculerZen,
    ouvrirGalerieScenes,
    nouvelleSceneDossier,
    ouvrirNavigateur,
    ouvrirDocument,
    ouvrirMusique,
    ouvrirVoliere,
};
} // namespace ActionsAppeau

using AppeauAction =
    std::variant<ActionsAppeau::OuvrirTerminal, ActionsAppeau::OuvrirTerminalHote, ActionsAppeau::OuvrirHeadless,
                 ActionsAppeau::OuvrirChatHermes, ActionsAppeau::ReprendreFilHermes,
                 ActionsAppeau::NouvelleSceneDistante, ActionsAppeau::OuvrirReglages, ActionsAppeau::ChoisirTheme,
                 ActionsAppeau::ChoisirAmbiance, ActionsAppeau::ChoisirPlan, ActionsAppeau::AllerScene,
                 ActionsAppeau::OuvrirFichiers, ActionsAppeau::Simple>;

// Whether the action is this payload-less case.
inline bool est(const AppeauAction &action, ActionsAppeau::Simple cas)
{
    const auto *s = std::get_if<ActionsAppeau::Simple>(&action);
    return s && *s == cas;
}

struct Appeau {
    QString phrase;
    QString detail;
    AppeauAction action = ActionsAppeau::Simple::consigne;
    bool actif = true;
    bool secondaire = false; // hidden while nothing is typed
    CategorieAppeau categorie = CategorieAppeau::app;

    bool operator==(const Appeau &) const = default;
};

struct AppeauFamille {
    QString name;
    QString glyph;
    QList<Appeau> items;
    bool reposSeul = false; // shown only while nothing is typed

    bool operator==(const AppeauFamille &) const = default;
};
