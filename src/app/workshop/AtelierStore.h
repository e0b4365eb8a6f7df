#pragma once

#include "cardspec/BindingEvaluator.h"
#include "cardspec/ComposerPrompt.h"
#include "cardspec/DemandesCartes.h"
#include "cardspec/GenerativeCardModel.h"
#include "cardspec/MetricLog.h"
#include "cardspec/StreamingSpecAssembler.h"
#include "session/SessionData.h"
#include "shell/Crochet.h"
#include "shell/RouteDecision.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QJsonValue>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class Echeance;

// The generated cards of the canvas, newest first, keyed by card id: starting, redrawing and
// closing them, the composer run that draws them, their live refresh, persistence and the
// phrases and buttons that act on them. GUI thread; one per application state.
class AtelierStore : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int nombre READ nombre NOTIFY cartesChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, NoeudRole, EtatRole, TitreRole, RequeteRole, EpingleRole, PauseRole,
                MuetRole, RetoucheRole, CarteRole };

    static constexpr int epinglesMax = 6;
    static constexpr int statiquesMax = 3;

    explicit AtelierStore(AppState &app, QObject *parent = nullptr);
    ~AtelierStore() override;
    // The state's store, made (and subscribed) at first use.
    static AtelierStore &de(AppState &app);
    static AtelierStore *siPresent(const AppState &app);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int nombre() const { return int(m_cartes.size()); }

    const QList<GenerativeCardModel> &generativeCards() const { return m_cartes; }
    // Tests and the restore set the list whole.
    void setGenerativeCards(QList<GenerativeCardModel> cartes);
    const GenerativeCardModel *carte(const QUuid &id) const;
    std::optional<int> indexDe(const QUuid &id) const;

    static QString noeudId(const QUuid &id);

    // Lifecycle.
    Q_INVOKABLE void startGenerativeCard(const QString &request);
    void refreshGenerativeCard(const QUuid &id);
    void removeGenerativeCard(const QUuid &id);
    Q_INVOKABLE void refreshGenerativeCard(const QString &id) { refreshGenerativeCard(QUuid::fromString(id)); }
    Q_INVOKABLE void removeGenerativeCard(const QString &id) { removeGenerativeCard(QUuid::fromString(id)); }
    double generativeAutoHeight(const QString &noeud) const;

    static QStringList words(const QString &texte);
    static QString slug(const QString &texte);
    static std::optional<QJsonValue> decodeToolJSON(const QString &texte);

    // What the composer may put on a card; the memory is read off the GUI thread.
    QCoro::Task<ComposerContext> composerContext();
    QCoro::Task<InstrumentSnapshot> instrumentSnapshot();
    QCoro::Task<SeriesSnapshot> seriesSnapshot();
    // The parts read on the GUI thread, for the rules that need no memory.
    ComposerContext contexteSansMemoire() const;
    InstrumentSnapshot snapshotSansMemoire() const;
    static QString ligneMemoire(const QString &customer, const QString &resolution, const QDateTime &resolu,
                                const QDateTime &maintenant);

    // Build-site operations.
    void setBuildPhase(const QUuid &id, BuildSite::Phase phase);
    void resetBuildSite(const QUuid &id);
    void appendBuildLine(const QUuid &id, const QString &glyph, const QString &texte);
    std::optional<CardSpec> partialSpecFromBuilding(const QUuid &id) const;

    // Persistence and preview.
    QList<SessionData::GenCardDTO> serializedCards() const;
    // Cards whose saved spec does not read, or past what one spec may cost, or beyond the
    // cards the store ever holds (`epinglesMax` pinned, `statiquesMax` others), are left out;
    // `garderOriginal` then keeps the session file as it is under a name aside (the name, or
    // nothing) and the history says how many and where they are.
    void restoreCards(const std::optional<QList<SessionData::GenCardDTO>> &records,
                      const std::function<std::optional<QString>()> &garderOriginal = {});
    static bool genPreview();
    void seedGenPreview();
    static CardSpec previewSpec(const QDateTime &maintenant);
    static std::optional<std::pair<ValueBinding, QString>> primaryBinding(const CardSpec &spec);

    // Live refresh.
    void startInstrumentTimerIfNeeded(const QUuid &id);
    QCoro::Task<void> tickInstrumentMCP(QUuid id);
    QCoro::Task<void> refreshInstrumentsLocal();
    void subscribeInstruments();
    void enterBackground();
    void enterForeground();
    void pauseInstrument(const QUuid &id, bool paused);
    Q_INVOKABLE void pauseInstrument(const QString &id, bool paused) { pauseInstrument(QUuid::fromString(id), paused); }
    bool aUneMinuterie(const QUuid &id) const { return m_minuteries.contains(id); }
    static int periode(const CardRecipe &recette);
    static bool estVivante(const GenerativeCardModel &carte);
    static bool rafraichieParOutils(const GenerativeCardModel &carte);
    static bool rafraichieLocalement(const GenerativeCardModel &carte);

    // Thresholds and commands.
    bool applyInstrumentCommand(const InstrumentCommand &commande);
    std::optional<int> resolveInstrument(const QString &phrase, bool requirePinned) const;
    bool missInstrument();
    QString instrumentTitle(int index) const;
    bool addThresholdToInstrument(const QString &phrase, FilterOp op, double valeur);
    void runThresholdPass(int index, const InstrumentSnapshot &snapshot, const ExtractContext &contexte,
                          const SourceCatalogue &catalogue);
    static QString messageSeuil(const QString &libelle, FilterOp op, double valeur);
    // Whether a phrase speaks of a card at all (« la carte », « l'instrument », « the panel »).
    static bool nommeUneCarte(const QString &phrase);

    // A card's controls: a phrase, or the action the composer wrote into the card.
    struct Regard {
        QString cible;
    };
    struct Envoi {
        RouteDecision decision;
        QString query;
    };
    struct DirectDispatchPlan {
        std::variant<Regard, Envoi> cas;
    };
    Q_INVOKABLE void submitGenerativeIntent(const QString &phrase);
    void submitGenerativeAction(const GenAction &action, const QString &fallback);
    std::optional<DirectDispatchPlan> buildDirectDispatch(const GenAction &action, const QString &phrase) const;

    // Retouch.
    void editGenerativeCard(int index, const QString &request);
    static QString promptRetouche(const QString &carteJSON, const QString &request, const QString &composeur);

    // Sharing. The picture of a card comes from its view, drawn off screen at twice the node's
    // size; without a view nothing can be drawn.
    bool applyShareCommand(ShareIntent::Kind kind, const QString &target);
    // The share buttons of a card: that card, whatever other card bears the same words.
    Q_INVOKABLE void partagerCarte(const QString &id, const QString &kind);
    void exportCardImage(const QUuid &id);
    static QString nomImage(const QString &titre, const QDateTime &quand);
    static QString sansMotsDePartage(const QString &phrase);
    // Draws the card at twice the node's size; without it, the canvas's view is asked
    // (imageDemandee, answered by imageRendue).
    Crochet<QImage(const GenerativeCardModel &, QSizeF)> rendreImage{"AtelierStore::rendreImage"};
    Q_INVOKABLE void imageRendue(const QString &id, const QImage &image);
    Q_INVOKABLE void imageRatee(const QString &id) { imageRendue(id, QImage()); }
    // The canvas's card controls.
    Q_INVOKABLE void actionDepuisCarte(const QVariant &action, const QString &repli);
    Q_INVOKABLE void basculerPause(const QString &id);
    // Shows the written picture selected in the file manager.
    Crochet<void(const QString &chemin)> reveler{"AtelierStore::reveler"};

signals:
    void cartesChanged();
    void imageDemandee(const QString &id, const QVariant &carte, double largeur, double hauteur);

private:
    struct Flux {
        StreamingSpecAssembler assembler;
        int deltaCount = 0;
    };
    struct Course {
        QList<FetchedResult> fetched;
        QList<MCPCallSpec> calls;
    };

    GenerativeCardModel *modifiable(const QUuid &id);
    // One row changed in place.
    void signaler(const QUuid &id);
    // Whether the run that drew generation `generation` still owns the card.
    bool courante(const QUuid &id, quint64 generation) const;
    quint64 nouvelleGeneration(const QUuid &id);
    void arreterMinuterie(const QUuid &id);
    void armerMinuterie(const QUuid &id, int secondes);

    void runComposer(const QUuid &id, const QString &request, bool live);
    QCoro::Task<void> composer(QUuid id, QString request, bool live, quint64 generation);
    void poseStreamDelta(const QUuid &id, quint64 generation, const QString &accumulated,
                         const std::shared_ptr<Flux> &flux);
    std::optional<CardSpec> parseAnswer(const QUuid &id, const QString &texte) const;
    QCoro::Task<void> reussir(QUuid id, quint64 generation, CardSpec spec, QString brut, int deltas,
                              QList<MCPCallSpec> calls);
    void echouer(const QUuid &id, quint64 generation, const QString &raison);
    static void poserRecette(GenerativeCardModel &c, const QString &brut, const CardSpec &spec,
                             const QList<MCPCallSpec> &appels);
    static QString readCatalog(const QList<MCPTool> &tools);
    QCoro::Task<Course> runComposerCourses(QUuid id, QString request, QString server, QList<MCPTool> tools);

    void applyEvaluation(int index, const InstrumentSnapshot &snapshot, const SeriesSnapshot &series,
                         const ExtractContext &contexte, bool isMCPPass, const SourceCatalogue &catalogue,
                         bool etalMuted);

    void reevaluerRestaurees();
    bool partager(int index, ShareIntent::Kind kind, const QString &target);
    void ecrireImage(const QUuid &id, const QImage &image);
    void demanderFeuVertLinear(const Envoi &envoi, const QString &issue);
    QCoro::Task<void> retoucher(QUuid id, QString request, QString carteJSON, bool epinglee,
                                QList<MCPCallSpec> appels, QList<MCPRowMap> rowMaps, quint64 generation);

    AppState &app;
    QList<GenerativeCardModel> m_cartes;
    // The card as it last stood ready, while it rebuilds or after its redraw failed.
    QHash<QUuid, std::pair<CardSpec, std::optional<CardRecipe>>> m_derniersPrets;
    QHash<QUuid, quint64> m_generations;
    QHash<QUuid, quint64> m_passes; // tool refreshes, newest wins
    QHash<QUuid, std::shared_ptr<Echeance>> m_minuteries;
    std::unique_ptr<Echeance> m_rafraichissementLocal;
    QList<std::shared_ptr<Echeance>> m_apercus;
    MetricLogStore m_metricLog;
    quint64 m_compteur = 0;
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};
