// A Hermes answer of 10,000 chunks through the real SSH tunnel, in one run: a bare
// QNetworkAccessManager reader of the gateway's event stream beside the chat card's road (the
// gateway client, the card's conversation and its bubble rows, on the GUI thread), both on the
// same tunnel and the same stand-in. The two take turns over several rounds, the one that goes
// first swapping each round, after one unmeasured answer each; each side's median is kept, so a
// slow passage of the tunnel or of the machine weighs on neither more than on the other.
// Prints the first text and the whole answer of each side, the card's GUI-thread work per
// chunk at p95 over every round and the longest the GUI thread was held in any of them.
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
constexpr int tours = 25;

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

double quantile(QList<double> l, double q)
{
    if (l.isEmpty())
        return 0;
    std::sort(l.begin(), l.end());
    return l.at(std::min<qsizetype>(l.size() - 1, qsizetype(l.size() * q)));
}

// One side's rounds: medians of the first text and of the whole answer, and their spread.
struct Cote {
    QList<double> premiers, totaux;
    int textesMin = morceaux;
    void noter(const Mesure &m)
    {
        premiers.append(m.premier);
        totaux.append(m.total);
        textesMin = std::min(textesMin, m.textes);
    }
    double premier() const { return quantile(premiers, 0.5); }
    double total() const { return quantile(totaux, 0.5); }
    double totalMin() const { return *std::min_element(totaux.begin(), totaux.end()); }
    double totalMax() const { return *std::max_element(totaux.begin(), totaux.end()); }
};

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
    double tenu = 0;
    const auto unNu = [&] {
        QCoro::Task<Mesure> lecture = nu(*adresse);
        return QCoro::waitFor(lecture);
    };
    const auto uneCarte = [&](QList<double> &travail) {
        Sonde sonde;
        QCoro::Task<Mesure> route = carte(*adresse, *horloge, travail);
        const Mesure m = QCoro::waitFor(route);
        sonde.arreter();
        tenu = std::max(tenu, sonde.pire());
        return m;
    };
    {
        // The first answer of each side pays for what is made once (the stand-in's threads,
        // the process's first reply objects); it is not a round.
        QList<double> echauffement;
        unNu();
        uneCarte(echauffement);
    }
    Cote n, c;
    for (int tour = 0; tour < tours; ++tour) {
        if (tour % 2 == 0) {
            n.noter(unNu());
            c.noter(uneCarte(parMorceau));
        } else {
            c.noter(uneCarte(parMorceau));
            n.noter(unNu());
        }
    }
    tunnels.toutDemonter();
    std::printf("%d rounds, medians: bare reader: first text %.1f ms, whole %.1f ms (%.1f–%.1f, at least %d texts); "
                "card: first text %.1f ms, whole %.1f ms (%.1f–%.1f, at least %d texts); ratio %.2f; "
                "card work per chunk p95 %.3f ms; GUI thread held at most %.1f ms\n",
                tours, n.premier(), n.total(), n.totalMin(), n.totalMax(), n.textesMin, c.premier(), c.total(),
                c.totalMin(), c.totalMax(), c.textesMin, c.total() / n.total(), quantile(parMorceau, 0.95), tenu);
    std::fflush(stdout);
    // An answer cut short is no measure of a whole one.
    if (n.textesMin < morceaux || c.textesMin < morceaux) {
        std::fprintf(stderr, "an answer came with fewer than %d texts\n", morceaux);
        return 1;
    }
    return 0;
}
