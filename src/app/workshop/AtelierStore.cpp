#include "workshop/AtelierStore.h"

#include "workshop/ModeleCarteGeneree.h"

#include "brains/BrainRouter.h"
#include "brains/JSONExtract.h"
#include "canvas/Choregraphe.h"
#include "cardspec/CardRecipeBuilder.h"
#include "cardspec/CardSpecJSON.h"
#include "cardspec/LiaisonsJSON.h"
#include "cardspec/SeriesEvaluator.h"
#include "hold/SouteCockpit.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "mcp/MCPManager.h"
#include "orchestrator/Orchestrator.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimeZone>

namespace {

QString etatBrut(const GenerativeCardModel &c)
{
    if (std::holds_alternative<BuildSite>(c.state))
        return QStringLiteral("building");
    if (std::holds_alternative<CardSpec>(c.state))
        return QStringLiteral("ready");
    return QStringLiteral("failed");
}

} // namespace

AtelierStore::AtelierStore(AppState &app, QObject *parent)
    : QAbstractListModel(parent), app(app), m_metricLog(MetricLogStore::make())
{
}

AtelierStore::~AtelierStore()
{
    *m_vivant = false;
    m_minuteries.clear();
    m_apercus.clear();
    m_rafraichissementLocal.reset();
}

AtelierStore &AtelierStore::de(AppState &app)
{
    if (auto *s = siPresent(app))
        return *s;
    auto *s = new AtelierStore(app, &app);
    s->setObjectName(QStringLiteral("atelier"));
    return *s;
}

AtelierStore *AtelierStore::siPresent(const AppState &app)
{
    return app.findChild<AtelierStore *>(QStringLiteral("atelier"), Qt::FindDirectChildrenOnly);
}

// ---------------------------------------------------------------- the list

int AtelierStore::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_cartes.size()); }

QVariant AtelierStore::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cartes.size())
        return {};
    const GenerativeCardModel &c = m_cartes.at(index.row());
    switch (role) {
    case IdRole:
        return c.id.toString(QUuid::WithoutBraces).toUpper();
    case NoeudRole:
        return noeudId(c.id);
    case EtatRole:
        return etatBrut(c);
    case TitreRole:
        if (const auto *spec = std::get_if<CardSpec>(&c.state))
            return spec->title;
        if (const auto *site = std::get_if<BuildSite>(&c.state); site && site->title)
            return *site->title;
        return c.request;
    case RequeteRole:
        return c.request;
    case EpingleRole:
        return c.pinned;
    case PauseRole:
        return c.paused;
    case MuetRole:
        return c.sourceMuted;
    case RetoucheRole:
        return c.editing;
    case CarteRole:
        return QVariant::fromValue(c);
    default:
        return {};
    }
}

QHash<int, QByteArray> AtelierStore::roleNames() const
{
    return {{IdRole, "cardId"},     {NoeudRole, "noeudId"},   {EtatRole, "etat"},
            {TitreRole, "titre"},   {RequeteRole, "requete"}, {EpingleRole, "epinglee"},
            {PauseRole, "enPause"}, {MuetRole, "sourceMuette"}, {RetoucheRole, "enRetouche"},
            {CarteRole, "carte"}};
}

void AtelierStore::setGenerativeCards(QList<GenerativeCardModel> cartes)
{
    beginResetModel();
    m_cartes = std::move(cartes);
    endResetModel();
    emit cartesChanged();
}

const GenerativeCardModel *AtelierStore::carte(const QUuid &id) const
{
    const auto i = indexDe(id);
    return i ? &m_cartes.at(*i) : nullptr;
}

std::optional<int> AtelierStore::indexDe(const QUuid &id) const
{
    for (int i = 0; i < m_cartes.size(); ++i)
        if (m_cartes.at(i).id == id)
            return i;
    return std::nullopt;
}

GenerativeCardModel *AtelierStore::modifiable(const QUuid &id)
{
    const auto i = indexDe(id);
    return i ? &m_cartes[*i] : nullptr;
}

void AtelierStore::signaler(const QUuid &id)
{
    if (const auto i = indexDe(id)) {
        const QModelIndex m = index(*i);
        emit dataChanged(m, m);
    }
    emit cartesChanged();
}

QString AtelierStore::noeudId(const QUuid &id)
{
    return QStringLiteral("gen.") + id.toString(QUuid::WithoutBraces).toUpper();
}

bool AtelierStore::courante(const QUuid &id, quint64 generation) const
{
    return m_generations.value(id) == generation && indexDe(id).has_value();
}

quint64 AtelierStore::nouvelleGeneration(const QUuid &id)
{
    const quint64 g = ++m_compteur;
    m_generations.insert(id, g);
    return g;
}

// ---------------------------------------------------------------- lifecycle

void AtelierStore::startGenerativeCard(const QString &request)
{
    const bool live = InstrumentIntent::wantsLive(request);
    if (live) {
        const auto epingles = std::count_if(m_cartes.begin(), m_cartes.end(),
                                            [](const GenerativeCardModel &c) { return c.pinned; });
        if (epingles >= epinglesMax) {
            app.addHistory(QStringLiteral("•"),
                           L(QStringLiteral("6 instruments épinglés déjà là — détache-en un d'abord (✕).")));
            app.say(L(QStringLiteral("Vous avez déjà six instruments épinglés. Détachez-en un d'abord.")));
            app.showToast(L(QStringLiteral("6 instruments max — détache une carte d'abord")));
            return;
        }
    }
    GenerativeCardModel c;
    c.request = request;
    c.startedAt = app.horloge().maintenant();
    c.pinned = live;
    const QUuid id = c.id;
    beginInsertRows({}, 0, 0);
    m_cartes.prepend(c);
    endInsertRows();

    for (;;) {
        const auto statiques = std::count_if(m_cartes.begin(), m_cartes.end(),
                                             [](const GenerativeCardModel &x) { return !x.pinned; });
        if (statiques <= statiquesMax)
            break;
        int plusVieille = -1;
        for (int i = int(m_cartes.size()) - 1; i >= 0 && plusVieille < 0; --i)
            if (!m_cartes.at(i).pinned)
                plusVieille = i;
        const QUuid partie = m_cartes.at(plusVieille).id;
        beginRemoveRows({}, plusVieille, plusVieille);
        m_cartes.removeAt(plusVieille);
        endRemoveRows();
        m_generations.remove(partie);
        m_derniersPrets.remove(partie);
        arreterMinuterie(partie);
        app.choregraphe().oublierLeNoeud(noeudId(partie));
    }
    emit cartesChanged();
    app.choreograph(QStringLiteral("gen-born"), true, false);
    app.say(live ? L(QStringLiteral("Je te construis cet instrument.")) : L(QStringLiteral("Je te construis ça.")));
    app.addHistory(QStringLiteral("✻"), Lf(live ? QStringLiteral("Atelier (instrument) : « %@ »")
                                                : QStringLiteral("Atelier : « %@ »"),
                                           Graphemes::debut(request, 50)));
    runComposer(id, request, live);
}

void AtelierStore::refreshGenerativeCard(const QUuid &id)
{
    GenerativeCardModel *c = modifiable(id);
    if (!c)
        return;
    if (const auto *pret = std::get_if<CardSpec>(&c->state))
        m_derniersPrets.insert(id, {*pret, c->recipe});
    c->state = BuildSite{};
    c->startedAt = app.horloge().maintenant();
    c->restored = false;
    c->streamed = false;
    c->sourceMuted = false;
    c->editing = false;
    const QString request = c->request;
    const bool live = c->pinned;
    signaler(id);
    arreterMinuterie(id);
    app.choreograph(QStringLiteral("gen-refresh"), true, false);
    app.addHistory(QStringLiteral("✻"),
                   Lf(QStringLiteral("Atelier (redessine) : « %@ »"), Graphemes::debut(request, 40)));
    runComposer(id, request, live);
}

void AtelierStore::removeGenerativeCard(const QUuid &id)
{
    const auto i = indexDe(id);
    if (!i)
        return;
    arreterMinuterie(id);
    beginRemoveRows({}, *i, *i);
    m_cartes.removeAt(*i);
    endRemoveRows();
    // A run still drawing it, or a refresh on its way, finds no card to write to.
    m_generations.remove(id);
    m_passes.remove(id);
    m_derniersPrets.remove(id);
    emit cartesChanged();
    app.choregraphe().oublierLeNoeud(noeudId(id));
    app.choreograph(QStringLiteral("gen-close"), true, false);
    app.scheduleSave();
}

double AtelierStore::generativeAutoHeight(const QString &noeud) const
{
    for (const GenerativeCardModel &c : m_cartes) {
        if (noeudId(c.id) != noeud)
            continue;
        if (const auto *site = std::get_if<BuildSite>(&c.state))
            return std::max(GenerativeCardModel::buildingHeight(*site), 240.0);
        if (const auto *spec = std::get_if<CardSpec>(&c.state))
            return GenerativeCardModel::estimatedHeight(*spec);
        return 200;
    }
    return 240;
}

QStringList AtelierStore::words(const QString &texte)
{
    // Walked by code point: a letter beyond the basic plane is one letter, not two halves.
    QStringList mots;
    QString courant;
    qsizetype lettres = 0;
    const auto finir = [&] {
        if (lettres >= 2)
            mots.append(courant);
        courant.clear();
        lettres = 0;
    };
    for (const char32_t c : Pliage::plier(texte).toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            courant += QString::fromUcs4(&c, 1);
            ++lettres;
        } else {
            finir();
        }
    }
    finir();
    return mots;
}

QString AtelierStore::slug(const QString &texte)
{
    QString s;
    for (const char32_t c : Pliage::plier(texte).toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            s += QString::fromUcs4(&c, 1);
        else if (!s.endsWith(u'-'))
            s += u'-';
    }
    while (s.startsWith(u'-'))
        s.remove(0, 1);
    while (s.endsWith(u'-'))
        s.chop(1);
    if (s.isEmpty())
        return QStringLiteral("carte");
    // A cut may leave a hyphen at the end: the name stays tidy.
    s = Graphemes::debut(s, 40);
    while (s.endsWith(u'-'))
        s.chop(1);
    return s;
}

std::optional<QJsonValue> AtelierStore::decodeToolJSON(const QString &texte)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8(), &erreur);
    if (erreur.error == QJsonParseError::NoError) {
        if (doc.isArray())
            return QJsonValue(doc.array());
        if (doc.isObject())
            return QJsonValue(doc.object());
    }
    // Scalars at the top level: Qt's document only holds containers.
    const QJsonDocument enveloppe = QJsonDocument::fromJson("[" + texte.toUtf8() + "]", &erreur);
    if (erreur.error == QJsonParseError::NoError && enveloppe.array().size() == 1)
        return enveloppe.array().first();
    if (const auto objet = JSONExtract::firstObject(texte))
        return QJsonValue(*objet);
    return std::nullopt;
}

// ---------------------------------------------------------------- build site

void AtelierStore::setBuildPhase(const QUuid &id, BuildSite::Phase phase)
{
    GenerativeCardModel *c = modifiable(id);
    if (!c)
        return;
    if (auto *site = std::get_if<BuildSite>(&c->state)) {
        site->phase = phase;
        signaler(id);
    }
}

void AtelierStore::resetBuildSite(const QUuid &id)
{
    GenerativeCardModel *c = modifiable(id);
    if (!c)
        return;
    if (auto *site = std::get_if<BuildSite>(&c->state)) {
        site->title.reset();
        site->subtitle.reset();
        site->blocks.clear();
        signaler(id);
    }
}

void AtelierStore::appendBuildLine(const QUuid &id, const QString &glyph, const QString &texte)
{
    GenerativeCardModel *c = modifiable(id);
    if (!c)
        return;
    if (auto *site = std::get_if<BuildSite>(&c->state)) {
        site->log.append(BuildLine{QUuid::createUuid(), glyph, texte});
        signaler(id);
    }
}

std::optional<CardSpec> AtelierStore::partialSpecFromBuilding(const QUuid &id) const
{
    const GenerativeCardModel *c = carte(id);
    if (!c)
        return std::nullopt;
    const auto *site = std::get_if<BuildSite>(&c->state);
    if (!site || !site->title || site->title->isEmpty() || site->blocks.isEmpty())
        return std::nullopt;
    return CardSpec{*site->title, site->subtitle, site->blocks};
}

// ---------------------------------------------------------------- the composer run

void AtelierStore::runComposer(const QUuid &id, const QString &request, bool live)
{
    const quint64 generation = nouvelleGeneration(id);
    if (genPreview() && request == QStringLiteral("aperçu naissance sarcelle")) {
        auto echeance = std::shared_ptr<Echeance>(app.horloge().apres(std::chrono::milliseconds(550), [this, id, generation] {
            if (!courante(id, generation))
                return;
            GenerativeCardModel *c = modifiable(id);
            c->restored = false;
            c->streamed = false;
            c->state = previewSpec(app.horloge().maintenant());
            signaler(id);
            app.choreograph(QStringLiteral("gen-ready"), true, false);
        }));
        m_apercus.append(echeance);
        return;
    }
    composer(id, request, live, generation);
}

QCoro::Task<void> AtelierStore::composer(QUuid id, QString request, bool live, quint64 generation)
{
    const auto vivant = m_vivant;
    app.beginActivity(L(QStringLiteral("Atelier…")));
    ComposerContext contexte = co_await composerContext();
    if (!*vivant)
        co_return;
    // A live card is bound to the hold as it is now: its tables are read again first.
    if (live && app.cargo()) {
        co_await app.soute().reindexSoute();
        if (!*vivant)
            co_return;
        contexte = co_await composerContext();
        if (!*vivant)
            co_return;
    }
    const QList<MCPTool> outils = app.mcp().tools();
    Course course;
    if (const auto serveur = Orchestrator::mcpServerNamed(request, outils)) {
        const QString nomServeur = *serveur;
        course = co_await runComposerCourses(id, request, nomServeur, outils);
        if (!*vivant)
            co_return;
    }
    if (courante(id, generation))
        setBuildPhase(id, BuildSite::Phase::drawing);
    const QString prompt = ComposerPrompt::make(request, contexte, course.fetched, live, SourceCatalog::builtin());
    if (app.brain().available().isEmpty()) {
        echouer(id, generation, QStringLiteral("aucun cerveau disponible"));
        co_return;
    }
    QString raison = L(QStringLiteral("réponse illisible"));
    bool reessaye = false;
    for (;;) {
        auto flux = std::make_shared<Flux>();
        QPointer<AtelierStore> moi(this);
        // Named, not a temporary of the co_await below: GCC 12 may destroy those twice.
        const SurTexte surTexte = [moi, id, generation, flux](const QString &texte) {
                if (!moi)
                    return;
                QMetaObject::invokeMethod(
                    moi.data(),
                    [moi, id, generation, flux, texte] {
                        if (moi)
                            moi->poseStreamDelta(id, generation, texte, flux);
                    },
                    Qt::QueuedConnection);
        };
        const auto reponse = co_await app.brain().completeStreaming(prompt, 90, BrainTask::composer, surTexte);
        if (!*vivant)
            co_return;
        if (!reponse) {
            const QString description = ::description(reponse.error());
            if (!reessaye)
                app.addHistory(QStringLiteral("•"),
                               Lf(QStringLiteral("Atelier : nouvel essai (%@)"), description));
            if (reessaye) {
                echouer(id, generation, description);
                co_return;
            }
            raison = description;
            reessaye = true;
            if (courante(id, generation))
                resetBuildSite(id);
            continue;
        }
        // Deliveries still queued are applied before the answer is judged.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (const auto spec = parseAnswer(id, *reponse)) {
            co_await reussir(id, generation, *spec, *reponse, flux->deltaCount, course.calls);
            co_return;
        }
        if (const auto partielle = courante(id, generation) ? partialSpecFromBuilding(id) : std::nullopt) {
            app.addHistory(
                QStringLiteral("•"),
                L(QStringLiteral("Atelier : carte partielle conservée (fin de réponse illisible)")));
            co_await reussir(id, generation, *partielle, *reponse, flux->deltaCount, course.calls);
            co_return;
        }
        if (!reessaye)
            app.addHistory(QStringLiteral("•"), L(QStringLiteral("Atelier : réponse illisible, 2e essai…")));
        if (reessaye) {
            echouer(id, generation, raison);
            co_return;
        }
        reessaye = true;
        if (courante(id, generation))
            resetBuildSite(id);
    }
}

void AtelierStore::poseStreamDelta(const QUuid &id, quint64 generation, const QString &accumulated,
                                   const std::shared_ptr<Flux> &flux)
{
    if (++flux->deltaCount == 1)
        return;
    if (!courante(id, generation))
        return;
    GenerativeCardModel *c = modifiable(id);
    auto *site = std::get_if<BuildSite>(&c->state);
    if (!site)
        return;
    const StreamingSpecAssembler::Delta d = flux->assembler.ingest(accumulated);
    if (!d.title && !d.subtitle && d.blocks.isEmpty())
        return;
    const double avant = generativeAutoHeight(noeudId(id));
    if (d.title)
        site->title = d.title;
    if (d.subtitle)
        site->subtitle = d.subtitle;
    if (!d.blocks.isEmpty()) {
        site->blocks.append(d.blocks);
        site->phase = BuildSite::Phase::drawing;
    }
    signaler(id);
    if (generativeAutoHeight(noeudId(id)) != avant)
        app.choreograph(QStringLiteral("gen-grow"), true, false);
}

std::optional<CardSpec> AtelierStore::parseAnswer(const QUuid &id, const QString &texte) const
{
    QList<MCPRowMap> nouvelles;
    if (const auto objet = JSONExtract::firstObject(texte); objet && objet->contains(QStringLiteral("rowMaps")))
        nouvelles = BindingParser::rowMaps(objet->value(QStringLiteral("rowMaps")), SourceCatalog::builtin());
    QList<MCPRowMap> rowMaps;
    if (const GenerativeCardModel *c = carte(id); c && c->recipe)
        rowMaps = c->recipe->rowMaps;
    for (const MCPRowMap &r : nouvelles)
        if (!rowMaps.contains(r))
            rowMaps.append(r);
    SourceCatalogue catalogue = SourceCatalog::builtin();
    catalogue.append(EtalMaterializer::declaredCatalog(rowMaps));
    return CardSpecParser::parse(texte, catalogue);
}

QCoro::Task<void> AtelierStore::reussir(QUuid id, quint64 generation, CardSpec spec, QString brut, int deltas,
                                        QList<MCPCallSpec> calls)
{
    const auto vivant = m_vivant;
    if (!courante(id, generation)) {
        app.endActivity();
        co_return;
    }
    const bool epinglee = carte(id)->pinned;
    std::optional<InstrumentSnapshot> snapshot;
    if (epinglee && (spec.hasLocalBindings() || spec.hasSouteBindings()))
        snapshot = co_await instrumentSnapshot();
    if (!*vivant)
        co_return;
    const SeriesSnapshot series = co_await seriesSnapshot();
    if (!*vivant)
        co_return;
    if (!courante(id, generation)) {
        app.endActivity();
        co_return;
    }
    GenerativeCardModel *c = modifiable(id);
    const QDateTime maintenant = app.horloge().maintenant();
    c->streamed = deltas > 1;
    if (c->pinned) {
        poserRecette(*c, brut, spec, calls);
        if (snapshot)
            spec = BindingEvaluator::evaluate(spec, *snapshot, {}, SourceCatalog::builtin()).spec;
        c->lastRefreshed = maintenant;
        if (!c->recipe->hasLocalBindings && !c->recipe->hasSouteBindings && c->recipe->mcpCalls.isEmpty())
            app.addHistory(
                QStringLiteral("•"),
                L(QStringLiteral("Instrument : aucun binding — carte figée (⟳ pour redessiner).")));
    }
    spec = SeriesEvaluator::resolve(spec, series, maintenant, QTimeZone::systemTimeZone());
    c->state = spec;
    m_derniersPrets.remove(id);
    const bool ticDeSuite = c->recipe && CardQuestions::hasEtalBindings(spec, c->recipe->rowMaps)
                            && !c->recipe->mcpCalls.isEmpty();
    signaler(id);
    startInstrumentTimerIfNeeded(id);
    if (ticDeSuite)
        tickInstrumentMCP(id);
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Carte dessinée : %@"), spec.title));
    app.choreograph(QStringLiteral("gen-ready"), true, false);
    app.scheduleSave();
    app.endActivity();
}

void AtelierStore::poserRecette(GenerativeCardModel &c, const QString &brut, const CardSpec &spec,
                                const QList<MCPCallSpec> &appels)
{
    const CardRecipe neuve = CardRecipeBuilder::make(brut, spec, appels);
    c.recipe = CardRecipeBuilder::carryOver(c.recipe, neuve, CardRecipeBuilder::rawHasInterval(brut));
    // One arming flag per alert: the kept ones keep theirs, new ones start armed.
    while (c.thresholdArmed.size() < c.recipe->thresholds.size())
        c.thresholdArmed.append(true);
    c.thresholdArmed.resize(c.recipe->thresholds.size());
}

void AtelierStore::echouer(const QUuid &id, quint64 generation, const QString &raison)
{
    if (courante(id, generation)) {
        modifiable(id)->state =
            GenerativeCardModel::Failed{L(QStringLiteral("Je n'ai pas réussi à dessiner cette carte. Réessayez ou reformulez."))};
        signaler(id);
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Atelier : échec (%@)"), raison));
        app.choreograph(QStringLiteral("gen-failed"), true, false);
        app.scheduleSave();
    }
    app.endActivity();
}
