// Live instruments: their refreshes, pauses, spoken thresholds and the orders that name them.
#include "workshop/AtelierStore.h"

#include "cardspec/CardRecipeBuilder.h"
#include "cardspec/LiaisonsJSON.h"
#include "cardspec/SeriesEvaluator.h"
#include "cardspec/ThresholdEngine.h"
#include "cardspec/CardSpecJSON.h"
#include "hold/SouteCockpit.h"
#include "mcp/MCPManager.h"
#include "shell/BusWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QSet>
#include <QTimeZone>

namespace {

const QSet<QString> &motsVides()
{
    static const QSet<QString> mots{"la",     "le",        "les",     "carte",   "instrument", "des",  "de",
                                    "du",     "mets",      "met",     "en",      "pause",      "relance", "reprends",
                                    "rafraichis", "actualise", "a",   "jour",    "l",          "d",    "un",
                                    "une",    "sur",       "mon",     "ma",      "the",        "card", "dashboard",
                                    "panel",  "widget",    "resume",  "refresh", "update",     "unpause", "put",
                                    "on",     "hold",      "my",      "of",      "this",       "that"};
    return mots;
}

bool recetteVive(const CardRecipe &r)
{
    return r.hasLocalBindings || r.hasSouteBindings || !r.mcpCalls.isEmpty();
}

} // namespace

bool AtelierStore::estVivante(const GenerativeCardModel &c)
{
    return c.pinned && c.recipe && recetteVive(*c.recipe) && !c.paused;
}

bool AtelierStore::rafraichieParOutils(const GenerativeCardModel &c)
{
    const auto *spec = std::get_if<CardSpec>(&c.state);
    if (!estVivante(c) || !spec)
        return false;
    const bool parAppels = !c.recipe->mcpCalls.isEmpty()
                           && (CardQuestions::hasExtractBindings(*spec)
                               || CardQuestions::hasEtalBindings(*spec, c.recipe->rowMaps));
    return parAppels || spec->hasSouteBindings();
}

bool AtelierStore::rafraichieLocalement(const GenerativeCardModel &c)
{
    const auto *spec = std::get_if<CardSpec>(&c.state);
    return estVivante(c) && spec && (spec->hasLocalBindings() || spec->hasSouteBindings());
}

int AtelierStore::periode(const CardRecipe &recette)
{
    return std::clamp(recette.intervalSeconds, 120, CardRecipeBuilder::intervalleMax);
}

// ---------------------------------------------------------------- periodic refresh

void AtelierStore::startInstrumentTimerIfNeeded(const QUuid &id)
{
    if (m_minuteries.contains(id))
        return;
    const GenerativeCardModel *c = carte(id);
    if (!c || !rafraichieParOutils(*c))
        return;
    armerMinuterie(id, periode(*c->recipe));
}

void AtelierStore::armerMinuterie(const QUuid &id, int secondes)
{
    // Each tick arms the next one. The table alone holds the pending call: dropping its entry
    // (a pause, the background, the card gone, the store gone) cancels it.
    auto jeton = std::make_shared<std::weak_ptr<Echeance>>();
    std::shared_ptr<Echeance> echeance(app.horloge().apres(std::chrono::seconds(secondes), [this, id, secondes, jeton] {
        if (m_minuteries.value(id) != jeton->lock())
            return;
        m_minuteries.remove(id);
        armerMinuterie(id, secondes);
        tickInstrumentMCP(id);
    }));
    *jeton = echeance;
    m_minuteries.insert(id, echeance);
}

void AtelierStore::arreterMinuterie(const QUuid &id) { m_minuteries.remove(id); }

QCoro::Task<void> AtelierStore::tickInstrumentMCP(QUuid id)
{
    const auto vivant = m_vivant;
    const GenerativeCardModel *c = carte(id);
    if (!c || !c->recipe || c->paused || !std::holds_alternative<CardSpec>(c->state))
        co_return;
    const quint64 generation = m_generations.value(id);
    const quint64 passe = ++m_compteur;
    m_passes.insert(id, passe);
    const CardRecipe recette = *c->recipe;
    // A figure bound to the hold follows its files: they are indexed again (nothing is read
    // when the folder did not change).
    const bool seuilSoute = std::any_of(recette.thresholds.begin(), recette.thresholds.end(), [](const Threshold &t) {
        return std::holds_alternative<SouteBinding>(t.binding);
    });
    if ((std::get<CardSpec>(c->state).hasSouteBindings() || seuilSoute) && app.cargo()) {
        co_await app.soute().reindexSoute();
        if (!*vivant)
            co_return;
    }
    ExtractContext contexte;
    for (int position = 0; position < recette.mcpCalls.size(); ++position) {
        const MCPCallSpec appel = recette.mcpCalls.at(position);
        std::optional<MCPTool> outil;
        for (const MCPTool &t : app.mcp().tools())
            if (t.id() == appel.tool) {
                outil = t;
                break;
            }
        // A refresh only reads: a write or guarded tool is never called from a timer.
        if (!outil || outil->policy != MCPToolPolicy::read)
            continue;
        const MCPTool choisi = *outil;
        const std::optional<QString> sansRequete;
        const auto reponse = co_await app.mcp().call(choisi, appel.argsJSON, 20, sansRequete);
        if (!*vivant)
            co_return;
        if (!reponse || reponse->isError)
            continue;
        if (const auto valeur = decodeToolJSON(reponse->text))
            contexte.insert(position, *valeur);
    }
    InstrumentSnapshot snapshot = co_await instrumentSnapshot();
    if (!*vivant)
        co_return;
    const SeriesSnapshot series = co_await seriesSnapshot();
    if (!*vivant)
        co_return;
    // A newer refresh, a redraw or a retouch owns the card now.
    const auto i = indexDe(id);
    if (!i || m_passes.value(id) != passe || m_generations.value(id) != generation
        || !std::holds_alternative<CardSpec>(m_cartes.at(*i).state))
        co_return;
    const EtalMaterializer::Materialise lignes = EtalMaterializer::materialize(recette.rowMaps, contexte);
    for (auto it = lignes.rows.cbegin(); it != lignes.rows.cend(); ++it)
        snapshot.rows.insert(it.key(), it.value());
    SourceCatalogue catalogue = SourceCatalog::builtin();
    catalogue.append(lignes.decls);
    QSet<QString> manquantes;
    for (const MCPRowMap &r : recette.rowMaps)
        if (!lignes.rows.contains(r.source))
            manquantes.insert(r.source);
    const bool etalMuted = manquantes.intersects(CardQuestions::boundSourceIDs(std::get<CardSpec>(m_cartes.at(*i).state)));
    applyEvaluation(*i, snapshot, series, contexte, true, catalogue, etalMuted);
}

void AtelierStore::applyEvaluation(int index, const InstrumentSnapshot &snapshot, const SeriesSnapshot &series,
                                   const ExtractContext &contexte, bool isMCPPass, const SourceCatalogue &catalogue,
                                   bool etalMuted)
{
    GenerativeCardModel &c = m_cartes[index];
    const CardSpec courante = std::get<CardSpec>(c.state);
    const BindingEvaluator::Result r = BindingEvaluator::evaluate(courante, snapshot, contexte, catalogue);
    const QDateTime maintenant = app.horloge().maintenant();
    const CardSpec resolue = SeriesEvaluator::resolve(r.spec, series, maintenant, QTimeZone::systemTimeZone());
    const bool change = resolue != courante;
    const QString noeud = noeudId(c.id);
    const double avant = generativeAutoHeight(noeud);
    if (change)
        c.state = resolue;
    c.lastRefreshed = maintenant;
    const bool muetAvant = c.sourceMuted;
    if (isMCPPass)
        c.sourceMuted = etalMuted || r.extractMissing;
    if (change || muetAvant != c.sourceMuted)
        signaler(c.id);
    if (change && generativeAutoHeight(noeud) != avant)
        app.choreograph(QStringLiteral("gen-grow"), true, false);
    runThresholdPass(index, snapshot, contexte, catalogue);
    if (change)
        app.scheduleSave();
}

QCoro::Task<void> AtelierStore::refreshInstrumentsLocal()
{
    if (std::none_of(m_cartes.begin(), m_cartes.end(), [](const GenerativeCardModel &c) { return estVivante(c); }))
        co_return;
    const auto vivant = m_vivant;
    const InstrumentSnapshot snapshot = co_await instrumentSnapshot();
    if (!*vivant)
        co_return;
    const SeriesSnapshot series = co_await seriesSnapshot();
    if (!*vivant)
        co_return;
    for (int i = 0; i < m_cartes.size(); ++i)
        if (rafraichieLocalement(m_cartes.at(i)))
            applyEvaluation(i, snapshot, series, {}, false, SourceCatalog::builtin(), false);
}

void AtelierStore::subscribeInstruments()
{
    const auto relancer = [this] {
        m_rafraichissementLocal = app.horloge().apres(std::chrono::seconds(2), [this] { refreshInstrumentsLocal(); });
    };
    connect(&app, &AppState::notesChanged, this, relancer);
    BusWx::observer(QStringLiteral("wx.linearIssues"), this, [relancer](const QVariant &) { relancer(); });
}

void AtelierStore::enterBackground() { m_minuteries.clear(); }

void AtelierStore::enterForeground()
{
    for (const GenerativeCardModel &c : QList<GenerativeCardModel>(m_cartes))
        if (estVivante(c))
            startInstrumentTimerIfNeeded(c.id);
    QList<QUuid> aRafraichir;
    for (const GenerativeCardModel &c : m_cartes)
        if (rafraichieParOutils(c))
            aRafraichir.append(c.id);
    refreshInstrumentsLocal();
    for (const QUuid &id : aRafraichir)
        tickInstrumentMCP(id);
}

void AtelierStore::pauseInstrument(const QUuid &id, bool paused)
{
    GenerativeCardModel *c = modifiable(id);
    if (!c)
        return;
    c->paused = paused;
    signaler(id);
    if (!paused) {
        startInstrumentTimerIfNeeded(id);
        refreshInstrumentsLocal();
    } else {
        arreterMinuterie(id);
    }
    app.scheduleSave();
}

// ---------------------------------------------------------------- orders and thresholds

QString AtelierStore::instrumentTitle(int index) const
{
    const GenerativeCardModel &c = m_cartes.at(index);
    if (const auto *spec = std::get_if<CardSpec>(&c.state))
        return spec->title;
    return c.request;
}

std::optional<int> AtelierStore::resolveInstrument(const QString &phrase, bool requirePinned) const
{
    QSet<QString> requete;
    for (const QString &m : words(phrase))
        if (!motsVides().contains(m))
            requete.insert(m);
    const auto candidate = [&](const GenerativeCardModel &c) {
        return std::holds_alternative<CardSpec>(c.state) && (!requirePinned || c.pinned);
    };
    if (requete.isEmpty()) {
        std::optional<int> seule;
        for (int i = 0; i < m_cartes.size(); ++i) {
            if (!candidate(m_cartes.at(i)))
                continue;
            if (seule)
                return std::nullopt;
            seule = i;
        }
        return seule;
    }
    std::optional<int> meilleure;
    int meilleurScore = 0;
    for (int i = 0; i < m_cartes.size(); ++i) {
        const GenerativeCardModel &c = m_cartes.at(i);
        if (!candidate(c))
            continue;
        const QStringList mots = words(instrumentTitle(i)) + words(c.request);
        const QSet<QString> siens(mots.begin(), mots.end());
        const int score = int((requete & siens).size());
        if (score > meilleurScore) {
            meilleurScore = score;
            meilleure = i;
        }
    }
    return meilleure;
}

bool AtelierStore::missInstrument()
{
    app.addHistory(QStringLiteral("•"),
                   L(QStringLiteral("Aucun instrument reconnu — nomme-le (ex. « la carte des VIP »).")));
    app.showToast(L(QStringLiteral("Aucun instrument reconnu")));
    return true;
}

bool AtelierStore::applyInstrumentCommand(const InstrumentCommand &commande)
{
    return std::visit(
        [this](const auto &cas) -> bool {
            using T = std::decay_t<decltype(cas)>;
            if constexpr (std::is_same_v<T, InstrumentCommand::Seuil>) {
                return addThresholdToInstrument(cas.phrase, cas.op, cas.value);
            } else {
                constexpr bool refresh = std::is_same_v<T, InstrumentCommand::Refresh>;
                const auto i = resolveInstrument(cas.phrase, !refresh);
                if (!i) {
                    // An order that names no card at all is not about a card: let the others read it.
                    if (!nommeUneCarte(cas.phrase))
                        return false;
                    return missInstrument();
                }
                const QUuid id = m_cartes.at(*i).id;
                const QString titre = instrumentTitle(*i);
                if constexpr (refresh) {
                    refreshGenerativeCard(id);
                } else {
                    constexpr bool pause = std::is_same_v<T, InstrumentCommand::Pause>;
                    pauseInstrument(id, pause);
                    app.addHistory(QStringLiteral("•"), Lf(pause ? QStringLiteral("Instrument en pause : %@")
                                                                 : QStringLiteral("Instrument relancé : %@"),
                                                           titre));
                    app.say(Lf(pause ? QStringLiteral("%@ en pause.") : QStringLiteral("%@ relancé."), titre));
                    app.showToast(Lf(pause ? QStringLiteral("En pause — %@") : QStringLiteral("Relancé — %@"), titre));
                }
                return true;
            }
        },
        commande.commande);
}

bool AtelierStore::nommeUneCarte(const QString &phrase)
{
    static const QSet<QString> motsCarte{"carte", "instrument", "card", "dashboard", "panel", "widget",
                                         "tableau", "jauge", "graphique", "compteur"};
    for (const QString &m : words(phrase))
        if (motsCarte.contains(m))
            return true;
    return false;
}

QString AtelierStore::messageSeuil(const QString &libelle, FilterOp op, double valeur)
{
    return libelle + (op == FilterOp::lt ? QStringLiteral(" sous ") : QStringLiteral(" dépasse "))
           + LectureJSON::shortest(valeur);
}

bool AtelierStore::addThresholdToInstrument(const QString &phrase, FilterOp op, double valeur)
{
    const auto i = resolveInstrument(phrase, true);
    const CardSpec *spec = i ? std::get_if<CardSpec>(&m_cartes.at(*i).state) : nullptr;
    const auto primaire = spec ? primaryBinding(*spec) : std::nullopt;
    if (!primaire) {
        if (!i && !nommeUneCarte(phrase))
            return false;
        app.addHistory(QStringLiteral("•"),
                       L(QStringLiteral("« Préviens-moi si … » : je n'ai pas trouvé d'instrument avec "
                                        "une valeur à surveiller.")));
        app.showToast(L(QStringLiteral("Aucune valeur à surveiller")));
        return true;
    }
    GenerativeCardModel &c = m_cartes[*i];
    const QString message = messageSeuil(primaire->second, op, valeur);
    if (!c.recipe) {
        // Both flags follow the card: a threshold on a bound value is judged at every refresh.
        CardRecipe r;
        r.hasLocalBindings = spec->hasLocalBindings();
        r.hasSouteBindings = spec->hasSouteBindings();
        c.recipe = r;
    }
    c.recipe->thresholds.append(Threshold{primaire->first, op, valeur, message, true, true});
    c.thresholdArmed.append(true);
    const QUuid id = c.id;
    app.addHistory(QStringLiteral("✓"),
                   Lf(QStringLiteral("Vigie posée sur « %@ » : %@"), spec->title, message));
    app.say(Lf(QStringLiteral("C'est noté. Je te préviens si %@."), message));
    app.showToast(Lf(QStringLiteral("Vigie : %@"), message));
    startInstrumentTimerIfNeeded(id);
    [](AtelierStore *moi, std::shared_ptr<bool> vivant, QUuid id) -> QCoro::Task<void> {
        const InstrumentSnapshot snapshot = co_await moi->instrumentSnapshot();
        if (!*vivant)
            co_return;
        if (const auto j = moi->indexDe(id))
            moi->runThresholdPass(*j, snapshot, {}, SourceCatalog::builtin());
        moi->app.scheduleSave();
    }(this, m_vivant, id);
    return true;
}

void AtelierStore::runThresholdPass(int index, const InstrumentSnapshot &snapshot, const ExtractContext &contexte,
                                    const SourceCatalogue &catalogue)
{
    GenerativeCardModel &c = m_cartes[index];
    if (!c.recipe || c.recipe->thresholds.isEmpty())
        return;
    const ThresholdEngine::Pass passe =
        ThresholdEngine::evaluate(c.recipe->thresholds, snapshot, contexte, c.thresholdArmed, catalogue);
    c.thresholdArmed = passe.armed;
    for (const Threshold &t : passe.fired) {
        app.addHistory(QStringLiteral("•"), QStringLiteral("⚠︎ ") + t.message);
        app.showToast(t.message);
        if (t.say)
            app.say(t.message);
    }
}
