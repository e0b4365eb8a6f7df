// The generated cards in the saved session, and the fixed preview card.
#include "workshop/AtelierStore.h"

#include "cardspec/CardRecipeBuilder.h"
#include "cardspec/CardSpecJSON.h"
#include "cardspec/LiaisonsJSON.h"
#include "cardspec/SeriesEvaluator.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcessEnvironment>
#include <QTimeZone>
#include <QTimer>

namespace {

SourceCatalogue catalogueDe(const QList<MCPRowMap> &rowMaps)
{
    SourceCatalogue c = SourceCatalog::builtin();
    c.append(EtalMaterializer::declaredCatalog(rowMaps));
    return c;
}

} // namespace

QList<SessionData::GenCardDTO> AtelierStore::serializedCards() const
{
    QList<SessionData::GenCardDTO> records;
    for (const GenerativeCardModel &c : m_cartes) {
        const CardSpec *spec = std::get_if<CardSpec>(&c.state);
        std::optional<CardRecipe> recette = c.recipe;
        if (!spec) {
            // A quit during a redraw, or after a failed one, must not lose the card.
            const auto it = m_derniersPrets.constFind(c.id);
            if (it == m_derniersPrets.constEnd())
                continue;
            spec = &it->first;
            recette = it->second;
        }
        SessionData::GenCardDTO d;
        d.request = c.request;
        d.specJSON = CardSpecEncoder::encode(*spec);
        if (c.pinned)
            d.pinned = true;
        if (c.paused)
            d.paused = true;
        if (recette) {
            if (!recette->mcpCalls.isEmpty()) {
                QJsonArray appels;
                for (const MCPCallSpec &a : recette->mcpCalls)
                    appels.append(BindingEncoder::mcpCall(a));
                d.mcpCalls = appels;
            }
            if (!recette->thresholds.isEmpty())
                d.thresholdsJSON = ThresholdCodec::encode(recette->thresholds);
            d.intervalSeconds = recette->intervalSeconds;
            if (!recette->rowMaps.isEmpty())
                d.rowMapsJSON = MCPRowMapCodec::encode(recette->rowMaps);
        }
        d.lastRefreshedAt = c.lastRefreshed;
        records.append(d);
    }
    return records;
}

void AtelierStore::restoreCards(const std::optional<QList<SessionData::GenCardDTO>> &records,
                                const std::function<std::optional<QString>()> &garderOriginal)
{
    const QDateTime maintenant = app.horloge().maintenant();
    QList<GenerativeCardModel> cartes;
    int illisibles = 0;
    int enTrop = 0;
    int epingles = 0;
    int statiques = 0;
    for (const SessionData::GenCardDTO &d : records.value_or(QList<SessionData::GenCardDTO>{})) {
        // More cards than the store ever holds are not read at all: counted apart, since
        // nothing says they are unreadable.
        int &deCeType = d.pinned.value_or(false) ? epingles : statiques;
        if (deCeType >= (d.pinned.value_or(false) ? epinglesMax : statiquesMax)) {
            ++enTrop;
            continue;
        }
        if (d.rowMapsJSON.value_or(QString()).size() > CardSpecParser::tailleEnregistreeMax ||
            d.thresholdsJSON.value_or(QString()).size() > CardSpecParser::tailleEnregistreeMax) {
            ++illisibles;
            continue;
        }
        const QList<MCPRowMap> rowMaps = MCPRowMapCodec::decode(d.rowMapsJSON);
        const SourceCatalogue catalogue = catalogueDe(rowMaps);
        const auto spec = CardSpecParser::parseEnregistree(d.specJSON, catalogue);
        if (!spec) {
            ++illisibles;
            continue;
        }
        ++deCeType;
        GenerativeCardModel c;
        c.request = d.request;
        c.state = *spec;
        c.startedAt = maintenant;
        c.restored = true;
        if (d.pinned.value_or(false)) {
            c.pinned = true;
            c.paused = d.paused.value_or(false);
            CardRecipe r;
            for (const QJsonValue &v : d.mcpCalls.value_or(QJsonArray{}))
                if (const auto appel = BindingParser::mcpCall(v))
                    r.mcpCalls.append(*appel);
            r.thresholds = ThresholdCodec::decode(d.thresholdsJSON, catalogue);
            r.rowMaps = rowMaps;
            r.intervalSeconds = int(std::clamp<qint64>(d.intervalSeconds.value_or(300), 0,
                                                       CardRecipeBuilder::intervalleMax));
            r.hasLocalBindings = spec->hasLocalBindings();
            r.hasSouteBindings = spec->hasSouteBindings();
            c.recipe = r;
            c.thresholdArmed = QList<bool>(r.thresholds.size(), true);
        }
        c.lastRefreshed = d.lastRefreshedAt;
        cartes.append(c);
    }
    m_derniersPrets.clear();
    setGenerativeCards(cartes);
    if (illisibles > 0 || enTrop > 0) {
        const std::optional<QString> garde = garderOriginal ? garderOriginal() : std::nullopt;
        QStringList textes;
        if (illisibles > 0)
            textes << (garde ? Lf(QStringLiteral(
                                      "Cartes générées illisibles dans session.json : %lld laissée(s) de "
                                      "côté ; l'original est gardé sous %@."),
                                  qlonglong(illisibles), QFileInfo(*garde).fileName())
                             : Lf(QStringLiteral(
                                      "Cartes générées illisibles dans session.json : %lld ignorée(s)."),
                                  qlonglong(illisibles)));
        if (enTrop > 0)
            textes << (garde ? Lf(QStringLiteral(
                                      "Cartes générées en trop dans session.json (l'atelier en garde %lld "
                                      "non épinglées et %lld épinglées) : %lld laissée(s) de côté ; "
                                      "l'original est gardé sous %@."),
                                  qlonglong(statiquesMax), qlonglong(epinglesMax), qlonglong(enTrop),
                                  QFileInfo(*garde).fileName())
                             : Lf(QStringLiteral(
                                      "Cartes générées en trop dans session.json (l'atelier en garde %lld "
                                      "non épinglées et %lld épinglées) : %lld ignorée(s)."),
                                  qlonglong(statiquesMax), qlonglong(epinglesMax), qlonglong(enTrop)));
        for (const QString &texte : textes)
            app.addHistory(QStringLiteral("✕"), texte);
        app.showToast(textes.join(u' '));
    }
    for (const GenerativeCardModel &c : m_cartes)
        app.geo().cardColumn.insert(noeudId(c.id), 1);
    // Series and live values are read off the GUI thread once the state is whole, then the
    // timers start.
    QTimer::singleShot(0, this, [this] { reevaluerRestaurees(); });
}

void AtelierStore::reevaluerRestaurees()
{
    [](AtelierStore *moi, std::shared_ptr<bool> vivant) -> QCoro::Task<void> {
        const InstrumentSnapshot snapshot = co_await moi->instrumentSnapshot();
        if (!*vivant)
            co_return;
        const SeriesSnapshot series = co_await moi->seriesSnapshot();
        if (!*vivant)
            co_return;
        const QDateTime maintenant = moi->app.horloge().maintenant();
        for (int i = 0; i < moi->m_cartes.size(); ++i) {
            GenerativeCardModel &c = moi->m_cartes[i];
            auto *spec = std::get_if<CardSpec>(&c.state);
            if (!spec || !c.restored)
                continue;
            CardSpec evaluee = *spec;
            const bool recetteVive = c.recipe && (c.recipe->hasLocalBindings || c.recipe->hasSouteBindings
                                                  || !c.recipe->mcpCalls.isEmpty());
            if (c.pinned && recetteVive && (evaluee.hasLocalBindings() || evaluee.hasSouteBindings())) {
                evaluee = BindingEvaluator::evaluate(evaluee, snapshot, {}, SourceCatalog::builtin()).spec;
                if (!CardQuestions::hasExtractBindings(evaluee) && c.recipe->mcpCalls.isEmpty()
                    && c.recipe->rowMaps.isEmpty())
                    c.lastRefreshed = maintenant;
            }
            c.state = SeriesEvaluator::resolve(evaluee, series, maintenant, QTimeZone::systemTimeZone());
            moi->signaler(c.id);
        }
        for (const GenerativeCardModel &c : QList<GenerativeCardModel>(moi->m_cartes))
            if (estVivante(c))
                moi->startInstrumentTimerIfNeeded(c.id);
    }(this, m_vivant);
}

bool AtelierStore::genPreview()
{
    static const bool actif = QProcessEnvironment::systemEnvironment().value(QStringLiteral("WX_GEN_PREVIEW")) == u"1";
    return actif;
}

void AtelierStore::seedGenPreview()
{
    GenerativeCardModel c;
    c.request = QStringLiteral("aperçu naissance sarcelle");
    c.state = previewSpec(app.horloge().maintenant());
    c.startedAt = app.horloge().maintenant();
    m_derniersPrets.clear();
    setGenerativeCards({c});
    app.choreograph(QStringLiteral("gen-born"), true, false);
}

CardSpec AtelierStore::previewSpec(const QDateTime &maintenant)
{
    const SeriesBinding ouverts{TachesParJour{QStringLiteral("open")}, 7, std::nullopt};
    const SeriesBinding resolus{ResolvedPerDay{}, 7, std::nullopt};
    KPIItem a{L(QStringLiteral("Ouvertes aujourd'hui")), QStringLiteral("6"), Tone::danger, std::nullopt, ouverts, std::nullopt};
    KPIItem b{L(QStringLiteral("Résolus (7 j)")), QStringLiteral("22"), Tone::ok, std::nullopt, resolus, std::nullopt};
    ChartBlock graphe{L(QStringLiteral("Évolution 7 jours")), ChartKind::line,
                      {ChartSeries{L(QStringLiteral("Ouverts")), ouverts, std::nullopt},
                       ChartSeries{L(QStringLiteral("Résolus")), resolus, std::nullopt}}};
    CardSpec spec{L(QStringLiteral("Crew — aperçu 7 jours")), L(QStringLiteral("aperçu de naissance (WX_GEN_PREVIEW)")),
                  {KpisBlock{{a, b}}, graphe,
                   TextBlock{L(QStringLiteral("Naissance sarcelle — aperçu déterministe, sans appel LLM."))}}};
    static constexpr int ouvertsParJour[] = {4, 2, 5, 3, 6, 4, 6};
    static constexpr int resolusParJour[] = {1, 3, 2, 4, 3, 5, 4};
    const QTimeZone zone = QTimeZone::systemTimeZone();
    SeriesSnapshot s;
    for (int k = 0; k < 7; ++k) {
        const QDateTime jour = maintenant.toTimeZone(zone).addDays(k - 6);
        for (int n = 0; n < ouvertsParJour[k]; ++n)
            s.taskCreatedAt.append({jour, QStringLiteral("open")});
        for (int n = 0; n < resolusParJour[k]; ++n)
            s.resolvedAt.append(jour);
    }
    return SeriesEvaluator::resolve(spec, s, maintenant, zone);
}

std::optional<std::pair<ValueBinding, QString>> AtelierStore::primaryBinding(const CardSpec &spec)
{
    for (const CardBlock &b : spec.blocks)
        if (const auto *k = std::get_if<KpisBlock>(&b))
            for (const KPIItem &i : k->items)
                if (i.binding)
                    return std::pair{*i.binding, i.label};
    for (const CardBlock &b : spec.blocks)
        if (const auto *k = std::get_if<BarsBlock>(&b))
            for (const BarItem &i : k->items)
                if (i.valueBinding)
                    return std::pair{*i.valueBinding, i.label};
    return std::nullopt;
}
