#pragma once

#include "kit/guide/GesteBrevet.h"
#include "shell/AgentKind.h"
#include "shell/Crochet.h"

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
    Crochet<QStringList()> cartesChat{
        "SourcesCanvas::cartesChat"}; // node ids of the remote agent's chat cards
    Crochet<QStringList()> cartesHeadless{
        "SourcesCanvas::cartesHeadless"};                               // node ids of the headless run cards
    Crochet<QStringList()> missions{"SourcesCanvas::missions"};         // mission ids
    Crochet<QStringList()> memoireCards{"SourcesCanvas::memoireCards"}; // UUID texts, display order
    Crochet<bool()> pageReading{"SourcesCanvas::pageReading"};          // a page reading is shown
    Crochet<QStringList()> toolResults{"SourcesCanvas::toolResults"};   // UUID texts, display order
    Crochet<QStringList()> classeurCards{"SourcesCanvas::classeurCards"}; // UUID texts, display order
    Crochet<QStringList()> generativeCards{
        "SourcesCanvas::generativeCards"};                       // UUID texts, the workshop's order
    Crochet<bool()> souteVisible{"SourcesCanvas::souteVisible"}; // the cargo hold card is asked for
    Crochet<int()> jobs{"SourcesCanvas::jobs"};                  // how many recurring jobs there are
    // In zen mode only the revealed roles' agent cards show. Unset: zen mode is off.
    Crochet<bool(AgentKind)> agentRevele{"SourcesCanvas::agentRevele"};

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
    Crochet<std::optional<CarteForge>()> forgeMissionCard{
        "SourcesCanvas::forgeMissionCard"}; // the forge card, when shown
    // The clarification form that waits for answers: per field, whether it is a multi-line
    // text. None when no form waits.
    Crochet<std::optional<QList<bool>>()> pendingForm{"SourcesCanvas::pendingForm"};
    Crochet<std::optional<double>(const QString &id)> generativeAutoHeight{
        "SourcesCanvas::generativeAutoHeight"}; // by "gen." id
    Crochet<std::optional<int>(const QString &missionId)> tachesMission{
        "SourcesCanvas::tachesMission"}; // none: no such mission
    Crochet<std::optional<CarteOutil>(const QString &uuid)> carteOutil{"SourcesCanvas::carteOutil"};
    Crochet<int()> approbations{"SourcesCanvas::approbations"}; // actions awaiting approval
    Crochet<std::optional<int>()> rapportNuit{
        "SourcesCanvas::rapportNuit"}; // timeline entries plus failures, when a report waits
    Crochet<Relais()> relais{"SourcesCanvas::relais"};
    Crochet<TachesPorte()> tachesPorte{"SourcesCanvas::tachesPorte"};
    Crochet<bool()> pendingTool{"SourcesCanvas::pendingTool"}; // an MCP call waits for its green light
    Crochet<bool()> pendingPageAction{
        "SourcesCanvas::pendingPageAction"}; // a page action waits for its go-ahead
    Crochet<bool()> capacitesVisible{"SourcesCanvas::capacitesVisible"};

    // ---- Drawings ----
    // One shape as an obstacle: its points and stroke width, and for a text its frame.
    struct Forme {
        QList<QPointF> points;
        double epaisseur = 0;
        std::optional<QRectF> cadreTexte;
    };
    Crochet<QList<Forme>()> formesDessin{"SourcesCanvas::formesDessin"};
    Crochet<bool()> barreDessinVisible{"SourcesCanvas::barreDessinVisible"};

    // ---- Tutorial ----
    Crochet<bool()> brevetOuvert{"SourcesCanvas::brevetOuvert"};
    Crochet<void(GesteBrevet)> observerBrevet{"SourcesCanvas::observerBrevet"};

    // ---- Actions of other subsystems ----
    Crochet<void()> demarrerResumesVivants{"SourcesCanvas::demarrerResumesVivants"};
    // A crew role's summary rebuilt from its log lines, without a model.
    Crochet<void(AgentKind)> rafraichirResumeDeterministe{"SourcesCanvas::rafraichirResumeDeterministe"};
    // Makes the scene of that id the active one.
    Crochet<void(const QString &sceneId)> basculerScene{"SourcesCanvas::basculerScene"};
    // A file a terminal's agent produced, to show.
    Crochet<void(const QString &chemin, const QString &sessionId)> voirFichierProduit{
        "SourcesCanvas::voirFichierProduit"};
    // The main window's text fields give the keyboard back.
    Crochet<void()> rendreLeClavier{"SourcesCanvas::rendreLeClavier"};
};
