#pragma once

#include "kit/guide/FicheGuide.h"
#include "shell/Crochet.h"

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class AppState;

// How the guide was last entered.
enum class EntreeGuide { boutonOutils, boutonConsole, commandeTapee, langageNaturel, raccourciClavier };
QString toRaw(EntreeGuide entree);
std::optional<EntreeGuide> entreeGuideFromRaw(const QString &brut);

struct EtatGuide {
    bool ouvert = false;
    QString requete;
    std::optional<QString> selection;
    std::optional<EntreeGuide> entree; // kept when the guide closes
    bool operator==(const EtatGuide &) const = default;
};

// The guide's pure transitions: they work on the results of the query, never on the raw list.
namespace GuideTransitions {

QList<FicheGuide> resultats(const EtatGuide &etat, const QList<FicheGuide> &fiches);
EtatGuide ouvrir(EntreeGuide entree, const QList<FicheGuide> &fiches);
std::optional<QString> reconcilier(const std::optional<QString> &selection,
                                   const QList<FicheGuide> &resultats);
EtatGuide selectionner(const EtatGuide &etat, const QString &id, const QList<FicheGuide> &fiches);
EtatGuide bouger(const EtatGuide &etat, int pas, const QList<FicheGuide> &fiches);
std::optional<FicheGuide> ficheAffichee(const EtatGuide &etat, const QList<FicheGuide> &fiches);
QList<std::pair<SectionGuide, QList<FicheGuide>>> sections(const EtatGuide &etat,
                                                           const QList<FicheGuide> &fiches);
// "/aide", "/help", "/?", "/commandes", "/commands", alone, any case.
bool estCommandeDeGuide(const QString &texte);

} // namespace GuideTransitions

// The in-app guide's store: its state, the sheets offered for the current opening, opening,
// closing, routing typed requests to it, and its sheet actions. GUI thread only.
class GuideStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ouvert READ ouvert NOTIFY etatChanged)
    Q_PROPERTY(QString requete READ requete WRITE setRequete NOTIFY etatChanged)
    Q_PROPERTY(QString selection READ selectionVue NOTIFY etatChanged)
    Q_PROPERTY(QVariantList sections READ sectionsVue NOTIFY etatChanged)
    Q_PROPERTY(QVariantMap fiche READ ficheVue NOTIFY etatChanged)
    Q_PROPERTY(int demandeFocus READ demandeFocus NOTIFY demandeFocusChanged)
public:
    // The facts the offered sheets depend on, read live; a source left unset never holds.
    struct Sources {
        Crochet<bool()> unAgentOuvert{"GuideStore::Sources::unAgentOuvert"};
        Crochet<bool()> uneMissionOuverte{"GuideStore::Sources::uneMissionOuverte"};
        Crochet<bool()> documentOuvert{"GuideStore::Sources::documentOuvert"};
        Crochet<bool()> accueilVisible{"GuideStore::Sources::accueilVisible"};
        Crochet<bool()> navigateurVisible{"GuideStore::Sources::navigateurVisible"};
        Crochet<bool()> unChatOuvert{"GuideStore::Sources::unChatOuvert"}; // a card of the remote assistant
        Crochet<bool()> voixPrete{"GuideStore::Sources::voixPrete"};
        Crochet<bool()> dessinEnCours{
            "GuideStore::Sources::dessinEnCours"}; // a shape is drawn or being drawn
    };

    // The state's one guide, made on first use and living as long as the state.
    static GuideStore &de(AppState &app);
    ~GuideStore() override;

    Sources sources;

    const EtatGuide &etat() const { return m_etat; }
    void setEtat(const EtatGuide &etat);
    const QList<FicheGuide> &fiches() const { return m_fiches; }
    int demandeFocus() const { return m_demandeFocus; }
    Q_INVOKABLE void demanderFocus();

    void ouvrirGuide(EntreeGuide entree);
    Q_INVOKABLE void ouvrirDepuis(const QString &entree);
    Q_INVOKABLE bool fermerGuide();
    // ⌘/: closes when open, otherwise opens from the shortcut.
    void basculerAuClavier();
    bool aiguillerVersLeGuide(const QString &texte, bool depuisLaVoix);
    QSet<ConditionFiche> conditionsGuide() const;
    void executerActionGuide(const ActionGuide &action);
    static QString libelleActionGuide(const ActionGuide &action);
    // The sheet in the interface language: its texts are the French keys of the catalogue.
    static FicheGuide dansLaLangue(FicheGuide fiche);
    // Whether a door verb's sheet shows phrases to say to an agent, which calls the verb.
    static bool ditAUnAgent(const QString &verbe);
    // Buttons the guide can carry out here; the others are not shown.
    static bool actionDisponible(const ActionGuide &action);

    bool ouvert() const { return m_etat.ouvert; }
    QString requete() const { return m_etat.requete; }
    void setRequete(const QString &requete);
    Q_INVOKABLE void effacerRequete();
    Q_INVOKABLE void selectionner(const QString &id);
    Q_INVOKABLE void bouger(int pas);
    // An action button of the displayed sheet, by its index among the sheet's actions.
    Q_INVOKABLE void executerAction(int index);
    Q_INVOKABLE void copierPhrase(const QString &texte);
    // The sheet pane's footer button: the palette instead of the guide.
    Q_INVOKABLE void versLaPalette();

signals:
    void etatChanged();
    void demandeFocusChanged();

private:
    explicit GuideStore(AppState &app);
    QList<FicheGuide> fichesOffertes() const;
    QString selectionVue() const { return m_etat.selection.value_or(QString()); }
    QVariantList sectionsVue() const;
    QVariantMap ficheVue() const;

    AppState &m_app;
    EtatGuide m_etat;
    QList<FicheGuide> m_fiches;
    int m_demandeFocus = 0;
};
