#include "scenes/CommandesFocus.h"

#include "brains/AttenteReseau.h"
#include "brains/HTTPCerveau.h"
#include "browser/RechercheYouTube.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

namespace CommandesFocus {

namespace {

template <class... F> struct Cas : F... {
    using F::operator()...;
};

// The whole query is one value: "&", "=", "+" and "#" in the words are encoded too.
std::optional<QUrl> urlDeRecherche(const QUrl &site, const QString &query)
{
    if (!site.isValid() || site.host().isEmpty())
        return std::nullopt;
    QUrl url = site;
    url.setPath(site.path() + QStringLiteral("/results"));
    url.setQuery(QStringLiteral("search_query=") + QString::fromLatin1(QUrl::toPercentEncoding(query)),
                 QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString guillemets(const QString &texte)
{
    return QStringLiteral("« ") + texte + QStringLiteral(" »");
}

} // namespace

void commandeMusique(AppState &app, const CommandeMusique &commande)
{
    TuilesStore &t = app.tuiles();
    if (!t.focusVisible()) {
        app.say(L(QStringLiteral("Aucune musique en cours.")));
        return;
    }
    t.setOrdreMusique({++t.compteurOrdreMusique, commande});
    std::visit(Cas{
                   [&](const CommandeMusique::Volume &v) {
                       app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Volume à %lld %%"), qint64(v.niveau)));
                       app.say(Lf(QStringLiteral("Volume à %lld pour cent."), qint64(v.niveau)));
                   },
                   [&](const CommandeMusique::Reprise &) {
                       app.addHistory(QStringLiteral("✓"), L(QStringLiteral("Musique reprise")));
                       app.say(L(QStringLiteral("Je remets la musique.")));
                   },
                   [&](const CommandeMusique::Pause &) {
                       app.addHistory(QStringLiteral("✓"), L(QStringLiteral("Musique en pause")));
                       app.say(L(QStringLiteral("Musique coupée.")));
                   },
               },
               commande.cas);
}

void playYouTube(AppState &app, const CibleYouTube &cible)
{
    if (!cible.valide()) {
        app.addHistory(QStringLiteral("✕"), L(QStringLiteral("YouTube — identifiant de vidéo refusé")));
        app.showToast(L(QStringLiteral("Ce lien YouTube n'est pas lisible — rien n'est lancé.")));
        return;
    }
    TuilesUtilitaires::setFocus(app, true);
    app.tuiles().setPendingYouTube(cible);
    app.showToast(cible.estPlaylist() ? L(QStringLiteral("Focus — playlist YouTube"))
                                      : L(QStringLiteral("Focus — lecture YouTube")));
}

void searchYouTube(AppState &app, const QString &query)
{
    app.showToast(Lf(QStringLiteral("Recherche YouTube : %@…"), query));
    // Every search runs on its own; none cancels another.
    [](QPointer<AppState> etat, QString q) -> QCoro::Task<void> {
        if (etat)
            co_await rechercherEtJouer(*etat, q);
    }(&app, query);
}

QCoro::Task<void> rechercherEtJouer(AppState &app, QString query)
{
    QPointer<AppState> etat(&app);
    const TuilesStore &t = app.tuiles();
    const auto url = urlDeRecherche(t.siteVideo, query);
    if (!url) {
        app.addHistory(QStringLiteral("✕"),
                       Lf(QStringLiteral("YouTube — requête invalide : %@"), guillemets(query)));
        co_return;
    }
    auto impossible = [&](const QString &detail) {
        app.addHistory(QStringLiteral("✕"),
                       Lf(QStringLiteral("YouTube — recherche impossible : %@"), detail));
    };
    if (!HTTPCerveau::adresseSure(*url)) {
        impossible(L(QStringLiteral("adresse du site refusée : https seulement, ou cette machine")));
        co_return;
    }
    if (HTTPCerveau::refuseeSousTest(*url)) {
        impossible(HTTPCerveau::detailRefusSousTest());
        co_return;
    }
    QNetworkRequest requete(*url);
    requete.setRawHeader("User-Agent", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)");
    requete.setTransferTimeout(t.delaiRechercheMs);
    HTTPCerveau::Reponse reponse(HTTPCerveau::reseau().get(requete));
    while (!reponse->isFinished())
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    if (!etat)
        co_return;
    // Any HTTP answer is read as a page; only a failure to get one is a transport failure.
    if (!HTTPCerveau::statut(reponse.get()) && reponse->error() != QNetworkReply::NoError) {
        impossible(HTTPCerveau::detailTransport(reponse.get()));
        co_return;
    }
    const QString page = HTTPCerveau::utf8(reponse->readAll()).value_or(QString());
    const auto resultat = RechercheYouTube::premierResultat(page);
    if (!resultat) {
        app.addHistory(QStringLiteral("✕"),
                       QStringLiteral("YouTube — aucun résultat lisible pour ") + guillemets(query)
                           + QStringLiteral(" (colle un lien)"));
        app.say(L(QStringLiteral("Je n'ai pas trouvé. Collez un lien YouTube dans la barre.")));
        co_return;
    }
    const QString court = RechercheYouTube::titreCourt(resultat->titre);
    app.addHistory(QStringLiteral("✓"), court.isEmpty()
                                            ? QStringLiteral("YouTube — premier résultat pour ") + guillemets(query)
                                            : QStringLiteral("Focus — ") + court);
    playYouTube(app, CibleYouTube::video(resultat->id));
    app.say(RechercheYouTube::phraseDeLecture(resultat->titre, query));
}

} // namespace CommandesFocus
