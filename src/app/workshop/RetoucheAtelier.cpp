// A drawn card changed by a phrase: the brain gets the card and copies what is not touched.
#include "workshop/AtelierStore.h"

#include "brains/BrainRouter.h"
#include "brains/JSONExtract.h"
#include "cardspec/CardRecipeBuilder.h"
#include "cardspec/CardSpecJSON.h"
#include "cardspec/LiaisonsJSON.h"
#include "cardspec/SeriesEvaluator.h"
#include "kit/texte/Graphemes.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QTimeZone>

QString AtelierStore::promptRetouche(const QString &carteJSON, const QString &request, const QString &composeur)
{
    return QStringLiteral("Tu RETOUCHES une carte de tableau de bord qui EXISTE DÉJÀ.\n"
                          "Voici la carte ACTUELLE (le format JSON fermé que tu connais) :\n")
           + carteJSON + QStringLiteral("\n\nL'agent humain demande cette retouche :\n\"") + request
           + QStringLiteral("\"\n\n"
                            "Renvoie la carte COMPLÈTE modifiée, dans le MÊME format fermé (mêmes clés).\n"
                            "RÈGLE D'OR : tout bloc que la demande ne touche PAS est recopié BIT-À-BIT\n"
                            "(même ordre, mêmes valeurs, mêmes libellés) — c'est ce qui permet à l'app de\n"
                            "n'animer QUE le vrai changement. N'ajoute, ne retire ou ne modifie QUE ce que\n"
                            "la demande réclame ; ne réordonne rien sans raison.\n"
                            "\n"
                            "Le détail du format, des données réelles disponibles et des règles suit —\n"
                            "applique-les à l'identique.\n"
                            "\n")
           + composeur;
}

void AtelierStore::editGenerativeCard(int index, const QString &request)
{
    if (index < 0 || index >= m_cartes.size())
        return;
    GenerativeCardModel &c = m_cartes[index];
    const auto *spec = std::get_if<CardSpec>(&c.state);
    if (!spec)
        return;
    c.editing = true;
    signaler(c.id);
    app.addHistory(QStringLiteral("✻"),
                   Lf(QStringLiteral("Retouche : « %@ »"), Graphemes::debut(request, 50)));
    app.say(L(QStringLiteral("Je retouche la carte.")));
    // A retouch supersedes any run or refresh still writing to this card.
    retoucher(c.id, request, CardSpecEncoder::encode(*spec), c.pinned,
              c.recipe ? c.recipe->mcpCalls : QList<MCPCallSpec>{}, c.recipe ? c.recipe->rowMaps : QList<MCPRowMap>{},
              nouvelleGeneration(c.id));
}

QCoro::Task<void> AtelierStore::retoucher(QUuid id, QString request, QString carteJSON, bool epinglee,
                                          QList<MCPCallSpec> appels, QList<MCPRowMap> rowMaps, quint64 generation)
{
    const auto vivant = m_vivant;
    app.beginActivity(L(QStringLiteral("Retouche…")));
    const ComposerContext contexte = co_await composerContext();
    if (!*vivant)
        co_return;
    const QString prompt = promptRetouche(
        carteJSON, request, ComposerPrompt::make(request, contexte, {}, epinglee, SourceCatalog::builtin()));
    QString raison = L(QStringLiteral("réponse illisible"));
    std::optional<CardSpec> nouvelle;
    QString brut;
    if (app.brain().available().isEmpty()) {
        raison = L(QStringLiteral("aucun cerveau disponible"));
    } else {
        for (int essai = 0; essai < 2 && !nouvelle; ++essai) {
            const std::optional<QString> aucune;
            const auto reponse = co_await app.brain().completeServed(prompt, 90, BrainTask::composer, aucune);
            if (!*vivant)
                co_return;
            if (!reponse) {
                raison = ::description(reponse.error());
                if (essai == 0)
                    app.addHistory(QStringLiteral("•"),
                                   Lf(QStringLiteral("Retouche : nouvel essai (%@)"), raison));
                continue;
            }
            QList<MCPRowMap> fusion = rowMaps;
            if (const auto objet = JSONExtract::firstObject(reponse->text); objet && objet->contains(QStringLiteral("rowMaps")))
                for (const MCPRowMap &r : BindingParser::rowMaps(objet->value(QStringLiteral("rowMaps")), SourceCatalog::builtin()))
                    if (!fusion.contains(r))
                        fusion.append(r);
            SourceCatalogue catalogue = SourceCatalog::builtin();
            catalogue.append(EtalMaterializer::declaredCatalog(fusion));
            nouvelle = CardSpecParser::parse(reponse->text, catalogue);
            brut = reponse->text;
            if (!nouvelle && essai == 0)
                app.addHistory(QStringLiteral("•"),
                               L(QStringLiteral("Retouche : réponse illisible, 2e essai…")));
        }
    }
    if (nouvelle) {
        std::optional<InstrumentSnapshot> snapshot;
        if (epinglee && (nouvelle->hasLocalBindings() || nouvelle->hasSouteBindings()))
            snapshot = co_await instrumentSnapshot();
        if (!*vivant)
            co_return;
        const SeriesSnapshot series = co_await seriesSnapshot();
        if (!*vivant)
            co_return;
        if (courante(id, generation)) {
            GenerativeCardModel *c = modifiable(id);
            CardSpec spec = *nouvelle;
            c->editing = false;
            const QDateTime maintenant = app.horloge().maintenant();
            if (c->pinned) {
                poserRecette(*c, brut, spec, appels);
                if (snapshot)
                    spec = BindingEvaluator::evaluate(spec, *snapshot, {}, SourceCatalog::builtin()).spec;
                const bool attendOutils = (CardQuestions::hasExtractBindings(spec)
                                           || CardQuestions::hasEtalBindings(spec, c->recipe->rowMaps))
                                          && !c->recipe->mcpCalls.isEmpty();
                if (!attendOutils)
                    c->lastRefreshed = maintenant;
            }
            c->streamed = true;
            spec = SeriesEvaluator::resolve(spec, series, maintenant, QTimeZone::systemTimeZone());
            c->state = spec;
            const bool ticDeSuite = c->recipe
                                    && (CardQuestions::hasExtractBindings(spec)
                                        || CardQuestions::hasEtalBindings(spec, c->recipe->rowMaps))
                                    && !c->recipe->mcpCalls.isEmpty();
            signaler(id);
            app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Carte retouchée : %@"), spec.title));
            app.choreograph(QStringLiteral("gen-grow"), true, false);
            arreterMinuterie(id);
            startInstrumentTimerIfNeeded(id);
            if (ticDeSuite)
                tickInstrumentMCP(id);
        }
    } else if (GenerativeCardModel *c = courante(id, generation) ? modifiable(id) : nullptr) {
        c->editing = false;
        signaler(id);
        app.addHistory(QStringLiteral("✕"),
                       Lf(QStringLiteral("Retouche impossible (%@) — la carte n'a pas bougé"), raison));
        app.showToast(L(QStringLiteral("Retouche impossible — la carte n'a pas bougé")));
    }
    app.endActivity();
    app.scheduleSave();
}
