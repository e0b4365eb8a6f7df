#pragma once

#include "kit/guide/GesteBrevet.h"
#include "shell/AgentKind.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the canvas reads of the stores that other subsystems own: the card sources, the
// drawings, the tutorial panel and the cards that wait on the user. Each owner fills its own
// hooks; a hook left unset gives nothing (no card, no shape, closed panel), and an action
// left unset does nothing.
struct SourcesCanvas {
    // The hook's answer, or `defaut` while nobody filled it.
    template <typename T> static T lire(const std::function<T()> &hook, T defaut)
    {
        return hook ? hook() : std::move(defaut);
    }

    // ---- Card sources, each in its own store's order ----
    std::function<QStringList()> cartesChat;      // node ids of the remote agent's chat cards
    std::function<QStringList()> cartesHeadless;  // node ids of the headless run cards
    std::function<QStringList()> missions;        // mission ids
    std::function<QStringList()> memoireCards;    // UUID texts, display order
    std::function<bool()> pageReading;            // a page reading is shown
    std::function<QStringList()> toolResults;     // UUID texts, display order
    std::function<QStringList()> classeurCards;   // UUID texts, display order
    std::function<QStringList()> generativeCards; // UUID texts, the workshop's order
    std::function<bool()> souteVisible;           // the cargo hold card is asked for
    std::function<int()> jobs;                    // how many recurring jobs there are
    // In zen mode only the revealed roles' agent cards show. Unset: zen mode is off.
    std::function<bool(AgentKind)> agentRevele;

    // ---- Sizes of the cards that grow with their content ----
    struct CarteForge {
        enum class Etat { livraison, echec, feuVert, execution };
        Etat etat = Etat::execution;
        int nombre = 0; // deliverables while delivering, inputs at the green light
    };
    struct CarteOutil {
        std::optional<QString> summary;
        QString toolQualified; // server.tool
    };
    struct Relais {
        int armes = 0;
        int autres = 0;
    };
    struct TachesPorte {
        int nombre = 0;
        bool masque = false; // the task card is hidden
    };
    std::function<std::optional<CarteForge>()> forgeMissionCard; // the forge card, when shown
    // The clarification form that waits for answers: per field, whether it is a multi-line
    // text. None when no form waits.
    std::function<std::optional<QList<bool>>()> pendingForm;
    std::function<std::optional<double>(const QString &id)> generativeAutoHeight; // by "gen." id
    std::function<std::optional<int>(const QString &missionId)> tachesMission;    // none: no such mission
    std::function<std::optional<CarteOutil>(const QString &uuid)> carteOutil;
    std::function<int()> approbations;               // actions awaiting approval
    std::function<std::optional<int>()> rapportNuit; // timeline entries plus failures, when a report waits
    std::function<Relais()> relais;
    std::function<TachesPorte()> tachesPorte;
    std::function<bool()> pendingTool;       // an MCP call waits for its green light
    std::function<bool()> pendingPageAction; // a page action waits for its go-ahead
    std::function<bool()> capacitesVisible;

    // ---- Drawings ----
    // One shape as an obstacle: its points and stroke width, and for a text its frame.
    struct Forme {
        QList<QPointF> points;
        double epaisseur = 0;
        std::optional<QRectF> cadreTexte;
    };
    std::function<QList<Forme>()> formesDessin;
    std::function<bool()> barreDessinVisible;

    // ---- Tutorial ----
    std::function<bool()> brevetOuvert;
    std::function<void(GesteBrevet)> observerBrevet;

    // ---- Actions of other subsystems ----
    std::function<void()> demarrerResumesVivants;
    // A crew role's summary rebuilt from its log lines, without a model.
    std::function<void(AgentKind)> rafraichirResumeDeterministe;
    // Makes the scene of that id the active one.
    std::function<void(const QString &sceneId)> basculerScene;
    // A file a terminal's agent produced, to show.
    std::function<void(const QString &chemin, const QString &sessionId)> voirFichierProduit;
    // The main window's text fields give the keyboard back.
    std::function<void()> rendreLeClavier;
};
