#include "integrations/RechercheNotion.h"

#include "integrations/Integrations.h"
#include "kit/texte/Graphemes.h"
#include "mcp/CartesOutils.h"
#include "mcp/CockpitMCP.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>
#include <QUuid>

namespace RechercheNotion {

namespace {

constexpr AgentKind verificateur = AgentKind::Verificateur;

QCoro::Task<void> chercher(QPointer<AppState> app, QString query)
{
    const auto hits = co_await Integrations::notionSearch(query, 8);
    if (!app)
        co_return;
    if (!hits) {
        app->setStatus(verificateur, AgentStatus::Error);
        app->addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Notion — recherche impossible : %@"), hits.error().description()));
        co_return;
    }
    if (hits->isEmpty()) {
        app->setStatus(verificateur, AgentStatus::Done);
        app->addHistory(QStringLiteral("✕"),
                        Lf(QStringLiteral("Notion — rien trouvé pour « %@ » (page partagée à l'intégration ?)"), query));
        app->say(QStringLiteral("Rien trouvé dans Notion pour ") + query + u'.');
        co_return;
    }
    const Integrations::NotionHit premier = hits->first();
    const auto page = co_await Integrations::notionPageText(premier.id, 100);
    if (!app)
        co_return;
    // A page that cannot be read still gives its title and the other hits.
    const QString texte = page ? *page : QString();
    QString corps = QStringLiteral("# ") + premier.title + QStringLiteral("\n\n")
                    + (texte.isEmpty() ? L(QStringLiteral("(page vide)")) : texte);
    if (hits->size() > 1) {
        QStringList autres;
        for (qsizetype i = 1; i < hits->size(); ++i)
            autres << hits->at(i).title;
        corps += QStringLiteral("\n\n") + L(QStringLiteral("— Autres résultats : ")) + autres.join(QStringLiteral(" · "));
    }
    const qint64 autres = hits->size() - 1;
    ToolResultCardModel carte;
    carte.id = QUuid::createUuid();
    carte.toolQualified = QStringLiteral("notion.recherche");
    carte.title = L(QStringLiteral("Recherche Notion"));
    carte.text = Graphemes::debut(corps, 4000);
    carte.summary = autres == 0 ? Lf(QStringLiteral("« %@ » — extrait sur la carte."), premier.title)
                                : Lf(QStringLiteral("« %@ » et %lld autre(s) — extrait sur la carte."), premier.title, autres);
    carte.time = app->horloge().maintenant();
    app->mcpCockpit().addToolResult(carte);
    app->addHistory(QStringLiteral("✓"),
                    Lf(QStringLiteral("Notion — « %@ » (%lld résultat(s))"), premier.title, qint64(hits->size())));
    app->say(QStringLiteral("Trouvé : ") + premier.title + u'.');
    app->setStatus(verificateur, AgentStatus::Done);
}

} // namespace

void notionSearchAndShow(AppState &app, const QString &query)
{
    app.showToast(Lf(QStringLiteral("Notion : recherche « %@ »…"), query));
    app.setStatus(verificateur, AgentStatus::Working);
    chercher(QPointer<AppState>(&app), query);
}

} // namespace RechercheNotion
