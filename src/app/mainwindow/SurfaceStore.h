#pragma once

#include "mainwindow/Appeaux.h"
#include "mainwindow/SurfaceFusion.h"
#include "shell/Crochet.h"

#include <QObject>
#include <QVariantList>

#include <functional>

class AppState;

// The command palette's store: its state, the catalogue built from the cockpit's state and
// rebuilt only when that state changes, the filtered and capped list cached by its key,
// opening, closing and running an entry. GUI thread only.
class SurfaceStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString texte READ texte NOTIFY etatChanged)
    Q_PROPERTY(bool montre READ montre NOTIFY etatChanged)
    Q_PROPERTY(bool montreCatalogue READ montreSurToutLeCatalogue NOTIFY etatChanged)
    Q_PROPERTY(bool texteVide READ texteVide NOTIFY etatChanged)
    Q_PROPERTY(QVariantList rangees READ rangeesVue NOTIFY etatChanged)
    Q_PROPERTY(int masquees READ masquees NOTIFY etatChanged)
    // The suggestion the keyboard highlights, -1 when none: the list brings its row into view.
    Q_PROPERTY(int surligne READ surligne NOTIFY etatChanged)
    Q_PROPERTY(int demandeFocus READ demandeFocus NOTIFY demandeFocusChanged)
    // The toolbar's tools sit inside the console instead of beside it ("barre.outilsDansLaConsole");
    // a change made on the settings page shows at once.
    Q_PROPERTY(bool outilsDansLaConsole READ outilsDansLaConsole NOTIFY outilsDansLaConsoleChanged)
public:
    // What the catalogue is built from; each reads the live cockpit.
    struct Sources {
        Crochet<QString()> dossier{
            "SurfaceStore::Sources::dossier"}; // last path component of the terminals' folder
        Crochet<QString()> sceneActive{"SurfaceStore::Sources::sceneActive"};
        Crochet<QList<HoteSSH>()> hotes{"SurfaceStore::Sources::hotes"};
        Appeaux::Joignable joignable;
        Appeaux::Destination destination;
        Crochet<QList<Appeaux::IdNom>()> scenes{"SurfaceStore::Sources::scenes"};
        Crochet<bool(const AgentCLI &)> disponible{"SurfaceStore::Sources::disponible"};
        Crochet<QList<Appeaux::IdNom>()> agentsFichiers{"SurfaceStore::Sources::agentsFichiers"};
        // The host a new chat opens on, and the threads the palette offers to resume with the
        // host they were listed on.
        Crochet<std::optional<HoteSSH>()> hoteChat{"SurfaceStore::Sources::hoteChat"};
        Crochet<QPair<std::optional<HoteSSH>, QList<FilHermesDistant>>()> filsHermes{
            "SurfaceStore::Sources::filsHermes"};
        // The link text of what the focus music plays; none when nothing was given.
        Crochet<std::optional<QString>()> musiqueEnCours{"SurfaceStore::Sources::musiqueEnCours"};
    };
    // What running an entry calls; recorded in tests.
    struct Operations {
        Crochet<void()> ouvrirMusique{"SurfaceStore::Operations::ouvrirMusique"};
        // An ambiance by id; none, or an id that names none, leaves the current one.
        Crochet<void(const std::optional<QString> &id)> choisirAmbiance{
            "SurfaceStore::Operations::choisirAmbiance"};
        Crochet<void()> epinglerMusiqueAmbiance{"SurfaceStore::Operations::epinglerMusiqueAmbiance"};
        // A settings section by raw value; any other text keeps the page the window shows.
        Crochet<void(const QString &section)> ouvrirReglages{"SurfaceStore::Operations::ouvrirReglages"};
        // A named theme by id, as the menu and the voice put it on.
        Crochet<void(const QString &id)> choisirTheme{"SurfaceStore::Operations::choisirTheme"};
        Crochet<void(const AgentCLI &, const QString &raison)> ouvrirTerminal{
            "SurfaceStore::Operations::ouvrirTerminal"};
        Crochet<void(const AgentCLI &, const HoteSSH &, const QString &raison)> ouvrirTerminalSurHote{
            "SurfaceStore::Operations::ouvrirTerminalSurHote"};
        Crochet<void(const AgentCLI &)> ouvrirHeadless{"SurfaceStore::Operations::ouvrirHeadless"};
        Crochet<void(const QString &raison)> ouvrirShellNu{"SurfaceStore::Operations::ouvrirShellNu"};
        Crochet<void()> toutVoir{"SurfaceStore::Operations::toutVoir"};
        Crochet<void()> recadrerCanvas{"SurfaceStore::Operations::recadrerCanvas"};
        Crochet<void()> basculerZen{"SurfaceStore::Operations::basculerZen"};
        Crochet<void()> basculerAimant{"SurfaceStore::Operations::basculerAimant"};
        Crochet<void(PlanFenetres)> choisirPlan{"SurfaceStore::Operations::choisirPlan"};
        Crochet<void()> planAuto{"SurfaceStore::Operations::planAuto"};
        Crochet<void()> ouvrirSelecteurPlan{"SurfaceStore::Operations::ouvrirSelecteurPlan"};
        Crochet<void()> basculerStage{"SurfaceStore::Operations::basculerStage"};
        Crochet<void()> ouvrirVoliere{"SurfaceStore::Operations::ouvrirVoliere"};
        Crochet<void()> ouvrirNavigateur{"SurfaceStore::Operations::ouvrirNavigateur"};
        // The browser shown, then the plan that lays it large beside the agents.
        Crochet<void()> apercuAgents{"SurfaceStore::Operations::apercuAgents"};
        Crochet<void(const QString &texte)> submit{"SurfaceStore::Operations::submit"};
        Crochet<void(const QString &sceneId)> allerScene{"SurfaceStore::Operations::allerScene"};
        Crochet<void()> ouvrirGalerieScenes{"SurfaceStore::Operations::ouvrirGalerieScenes"};
        Crochet<void()> nouvelleSceneDossier{"SurfaceStore::Operations::nouvelleSceneDossier"};
        // A new empty draft on the canvas.
        Crochet<void()> ouvrirDocument{"SurfaceStore::Operations::ouvrirDocument"};
        Crochet<void(const QString &hote)> nouvelleSceneDistante{
            "SurfaceStore::Operations::nouvelleSceneDistante"};
        // Reloads the hosts and probes the stale ones, each time the suggestions show.
        Crochet<void()> sonderHotes{"SurfaceStore::Operations::sonderHotes"};
        // The Files window, locked on an agent or following the gaze.
        Crochet<void(const std::optional<QString> &agent)> ouvrirFichiers{
            "SurfaceStore::Operations::ouvrirFichiers"};
        Crochet<void(const AgentCLI &, const std::optional<HoteSSH> &)> ouvrirChatHermes{
            "SurfaceStore::Operations::ouvrirChatHermes"};
        Crochet<void(const AgentCLI &, const std::optional<HoteSSH> &, const QString &sid,
                     const std::optional<QString> &titre)>
            reprendreFilHermes{"SurfaceStore::Operations::reprendreFilHermes"};
    };

    struct CacheCatalogue {
        std::optional<QString> signature;
        QList<AppeauFamille> valeur;
        Appeaux::CatalogueIndexe index;
        int nbConstructions = 0;
    };
    struct CacheFiltre {
        std::optional<QString> cle;
        SurfaceFusion::Plafond valeur;
        int nbFiltrages = 0;
    };

    // The state's one palette, made on first use and living as long as the state.
    static SurfaceStore &de(AppState &app);
    ~SurfaceStore() override;

    Sources sources;
    Operations operations;

    const EtatSurface &etat() const { return m_etat; }
    void setEtat(const EtatSurface &etat);
    int demandeFocus() const { return m_demandeFocus; }
    void demanderFocus();

    QString signatureCatalogue() const;
    const QList<AppeauFamille> &catalogueSurface();
    const SurfaceFusion::Plafond &plafonneSurface();
    const CacheCatalogue &cacheCatalogue() const { return m_cacheCatalogue; }
    const CacheFiltre &cacheFiltre() const { return m_cacheFiltre; }

    Q_INVOKABLE void ouvrirSurface();
    Q_INVOKABLE void fermerSurface();
    // The list shows for the whole catalogue: the root view's catcher and the Escape cascade ask.
    Q_INVOKABLE bool montreSurToutLeCatalogue();
    void launchAppeau(const Appeau &appeau);

    // The console field: its edits and keys, each true when the key was taken.
    Q_INVOKABLE void editer(const QString &texte);
    Q_INVOKABLE bool toucheEntree();
    Q_INVOKABLE bool toucheBas();
    Q_INVOKABLE bool toucheHaut();
    Q_INVOKABLE bool toucheTab();
    Q_INVOKABLE bool toucheEchap();
    // The console's palette button: closes a shown list, otherwise opens.
    Q_INVOKABLE void basculerDepuisBouton();
    // A click on a row (index in the capped rows); the pointer entering (-1: none) or leaving a row.
    Q_INVOKABLE void lancerRangee(int index);
    Q_INVOKABLE void survolerRangee(int index, int sortieDe);
    // The shortcut table as shown: keys written for this keyboard.
    Q_INVOKABLE QVariantList raccourcis() const;
    // A text whose key caps are written ⌘ ⌥ ⇧, as this keyboard reads them.
    Q_INVOKABLE QString touches(const QString &texte) const;

    QString texte() const { return m_etat.texte; }
    bool montre();
    bool texteVide() const { return m_etat.texte.isEmpty(); }
    QVariantList rangeesVue();
    int masquees();
    int surligne() const { return m_etat.surligne.value_or(-1); }

    // Reads and writes "appeaux.recents".
    static QStringList recents();
    static bool outilsDansLaConsole();

signals:
    void etatChanged();
    void demandeFocusChanged();
    void outilsDansLaConsoleChanged();

private:
    explicit SurfaceStore(AppState &app);
    QList<AppeauFamille> construireCatalogueSurface();
    bool appliquer(const SurfaceFusion::Transition &transition);

    AppState &m_app;
    EtatSurface m_etat;
    // The row the pointer entered last: of two rows of one entry, the one it is on.
    std::optional<int> m_sousLePointeur;
    int m_demandeFocus = 0;
    CacheCatalogue m_cacheCatalogue;
    CacheFiltre m_cacheFiltre;
};

// Key caps written with ⌘ ⌥ ⇧ are shown with this keyboard's Ctrl, Alt and Shift.
namespace ToucheAffichee {
QString texte(const QString &touche);
}
