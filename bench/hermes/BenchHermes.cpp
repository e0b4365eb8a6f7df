// A Hermes answer of 10,000 chunks through the real SSH tunnel, in one run: a bare
// QNetworkAccessManager reader of the gateway's event stream beside the chat card's road (the
// gateway client, the card's conversation and its bubble rows, on the GUI thread), both on the
// same tunnel and the same stand-in. Prints the first text and the whole answer of each, the
// card's GUI-thread work per chunk at p95 and the longest the GUI thread was held.
// Usage: hermes_bench (bench/hermes.sh)

#include "hermes/CarteChatHermes.h"
#include "hermes/ClientGatewayHermes.h"
#include "hermes/ModeleBulles.h"
#include "hermes/TexteCarteChat.h"
#include "hermes/TunnelHermesVivant.h"
#include "kit/temps/Horloge.h"

#include "../commun/SondeFilGUI.h"
#include "app/hermes/PasserelleHermes.h"
#include "support/ServeurSSH.h"
#include "support/TestSupport.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int morceaux = 10000;

struct Mesure {
    double premier = -1; // ms to the first text
    double total = 0;    // ms to the end of the answer
    int textes = 0;
};

QCoro::Task<Mesure> nu(AdresseGateway adresse)
{
    QNetworkAccessManager nam;
    QNetworkRequest requete(adresse.base.resolved(QUrl(QStringLiteral("chat/completions"))));
    requete.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    requete.setRawHeader("Authorization", "Bearer " + adresse.cle.value_or(QString()).toUtf8());
    const QByteArray corps = QJsonDocument(QJsonObject{
        {"model", "hermes"}, {"stream", true},
        {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", "raconte"}}}}}).toJson(QJsonDocument::Compact);
    QElapsedTimer t;
    t.start();
    Mesure m;
    QNetworkReply *reponse = nam.post(requete, corps);
    QByteArray reste;
    const auto lire = [&] {
        reste += reponse->readAll();
        qsizetype fin;
        while ((fin = reste.indexOf('\n')) >= 0) {
            const QByteArray ligne = reste.left(fin);
            reste.remove(0, fin + 1);
            if (!ligne.startsWith("data: {"))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(ligne.mid(6)).object();
            if (o["choices"].toArray().at(0)["delta"]["content"].isString()) {
                if (m.premier < 0)
                    m.premier = t.nsecsElapsed() / 1e6;
                ++m.textes;
            }
        }
    };
    QObject::connect(reponse, &QNetworkReply::readyRead, lire);
    auto fini = qCoro(reponse).waitForFinished();
    co_await fini;
    lire();
    m.total = t.nsecsElapsed() / 1e6;
    reponse->deleteLater();
    co_return m;
}

QCoro::Task<Mesure> carte(AdresseGateway adresse, Horloge &horloge, QList<double> &parMorceau)
{
    CarteChatHermes carte(std::nullopt, std::nullopt, QStringLiteral("Juno"), {});
    ModeleBulles bulles;
    bulles.suivre(&carte);
    carte.modifierVue([](VueCarteChat &v) { v.envoyer(QStringLiteral("raconte"), QStringLiteral("m1"), {}); });
    QElapsedTimer t;
    t.start();
    Mesure m;
    int rang = 0;
    const ClientGatewayHermes::SurEvenement recevoir = [&](const EvenementGateway::Evenement &e) {
        const auto *texte = std::get_if<EvenementGateway::Texte>(&e);
        if (!texte)
            return;
        QElapsedTimer travail;
        travail.start();
        carte.modifierVue([&](VueCarteChat &v) {
            v.commencerReponse([&] { return QStringLiteral("r%1").arg(rang++); },
                               [] { return QDateTime::currentDateTime(); });
            v.accumuler(texte->texte);
        });
        parMorceau.append(travail.nsecsElapsed() / 1e6);
        if (m.premier < 0)
            m.premier = t.nsecsElapsed() / 1e6;
        ++m.textes;
    };
    QCoro::Task<ClientGatewayHermes::Fin> flux = ClientGatewayHermes::flux(
        adresse, QStringLiteral("sid-banc"), QStringLiteral("raconte"), QString(), 600, recevoir, horloge);
    const auto fin = co_await std::move(flux);
    m.total = t.nsecsElapsed() / 1e6;
    if (!fin)
        std::fprintf(stderr, "the card's stream ended in error\n");
    co_return m;
}

double p95(QList<double> l)
{
    if (l.isEmpty())
        return 0;
    std::sort(l.begin(), l.end());
    return l.at(std::min<qsizetype>(l.size() - 1, qsizetype(l.size() * 0.95)));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    wxtest::ServeurSSH serveur;
    if (!serveur.pret()) {
        std::fprintf(stderr, "no sshd: %s\n", qPrintable(serveur.erreur()));
        return 2;
    }
    wxtest::PasserelleHermes passerelle(serveur.home());
    QStringList lignes{QStringLiteral(R"(data: {"session_id":"sid-banc"})")};
    for (int i = 0; i < morceaux; ++i)
        lignes.append(QStringLiteral(R"(data: {"choices":[{"delta":{"content":"mot%1 "}}]})").arg(i));
    lignes.append(QStringLiteral("data: [DONE]"));
    passerelle.scripter({{"health", QJsonArray{wxtest::statut(200)}},
                         {"chat/completions", QJsonArray{wxtest::reponseSSE(lignes)}}});
    const int port = passerelle.demarrer({QStringLiteral("hermes"), QStringLiteral("gateway"), QStringLiteral("run")});
    QDir().mkpath(serveur.home() + QStringLiteral("/.hermes"));
    wxtest::ecrireFichier(serveur.home() + QStringLiteral("/.hermes/.env"),
                          "API_SERVER_ENABLED=true\nAPI_SERVER_KEY=cle-bench\nAPI_SERVER_PORT=" + QByteArray::number(port) + "\n");

    QTemporaryDir maison;
    const std::unique_ptr<Horloge> horloge = Horloge::systeme();
    StoreTunnels tunnels(maison.path(), *horloge);
    const HoteSSH hote{QStringLiteral("banc"), serveur.alias(), serveur.optionsClient(), HoteSSH::Origine::fichier};
    // Every task is named before it is awaited: GCC 12 destroys a temporary one twice.
    QCoro::Task<TunnelHermesVivant::Resultat> montage = tunnels.pour(hote).monter();
    const TunnelHermesVivant::Resultat adresse = QCoro::waitFor(montage);
    if (!adresse) {
        std::fprintf(stderr, "the tunnel did not come up: %s\n",
                     qPrintable(TexteCarteChat::motifGateway(adresse.error(), hote.nom)));
        tunnels.toutDemonter();
        return 2;
    }

    QList<double> parMorceau;
    QCoro::Task<Mesure> premier = nu(*adresse);
    const Mesure avant = QCoro::waitFor(premier);
    double tenu = 0;
    Mesure c;
    {
        Sonde sonde;
        QCoro::Task<Mesure> route = carte(*adresse, *horloge, parMorceau);
        c = QCoro::waitFor(route);
        sonde.arreter();
        tenu = sonde.pire();
    }
    QCoro::Task<Mesure> second = nu(*adresse);
    const Mesure apres = QCoro::waitFor(second);
    tunnels.toutDemonter();
    // The faster bare run is the floor.
    const Mesure &n = avant.total <= apres.total ? avant : apres;
    std::printf("bare reader: first text %.1f ms, whole %.1f ms (%d texts); card: first text %.1f ms, whole %.1f ms "
                "(%d texts); ratio %.2f; card work per chunk p95 %.3f ms; GUI thread held at most %.1f ms\n",
                n.premier, n.total, n.textes, c.premier, c.total, c.textes, c.total / n.total, p95(parMorceau),
                tenu);
    std::fflush(stdout);
    return 0;
}
