// The router against the same POST made directly with QNetworkAccessManager, in one run and on
// one stand-in: mean time per request, and time to the first streamed text.
#include "brains/BrainRouter.h"
#include "brains/OpenAICompatBrain.h"
#include "brains/RateLimiter.h"
#include "state/Horloge.h"

#include "support/CleEnv.h"
#include "support/ServeurOpenAIFactice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <QCoroTask>

#include <cstdio>

using wxtest::ServeurOpenAIFactice;

namespace {

double direct(QNetworkAccessManager &nam, const QNetworkRequest &requete, const QByteArray &corps, bool premierMorceau)
{
    QElapsedTimer t;
    t.start();
    QEventLoop boucle;
    QNetworkReply *r = nam.post(requete, corps);
    double ms = -1;
    QObject::connect(r, &QNetworkReply::readyRead, &boucle, [&] {
        if (premierMorceau && ms < 0 && r->bytesAvailable() > 0) {
            ms = t.nsecsElapsed() / 1e6;
            boucle.quit();
        }
    });
    QObject::connect(r, &QNetworkReply::finished, &boucle, [&] {
        if (ms < 0)
            ms = t.nsecsElapsed() / 1e6;
        boucle.quit();
    });
    boucle.exec();
    r->readAll();
    if (premierMorceau) {
        // Let the stream end so the connection is free for the next run.
        if (!r->isFinished()) {
            QEventLoop fin;
            QObject::connect(r, &QNetworkReply::finished, &fin, &QEventLoop::quit);
            fin.exec();
        }
    }
    r->deleteLater();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir maison;
    qputenv("HOME", maison.path().toUtf8());
    qputenv("XDG_DATA_HOME", (maison.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 300;

    ServeurOpenAIFactice serveur;
    wxtest::poserEnv({{QStringLiteral("GROQ_API_KEY"), QStringLiteral("bench-key")},
                      {QStringLiteral("GROQ_BASE_URL"), serveur.base()},
                      {QStringLiteral("BRAIN_ROUTING"), QStringLiteral("groq")}});
    RateLimiter limiteur;
    auto horloge = Horloge::systeme();
    BrainRouter routeur(BrainRouter::defaultBrains(), limiteur, *horloge);
    const BrainPtr groq = BrainRouter::defaultBrains()[2];
    const auto requete = static_cast<const OpenAICompatBrain &>(*groq).makeRequest(BrainTask::routing, 30).value();
    const QByteArray corps =
        QJsonDocument(static_cast<const OpenAICompatBrain &>(*groq).body(QStringLiteral("Bench ?"), BrainTask::routing, false, {}))
            .toJson(QJsonDocument::Compact);
    QNetworkAccessManager nam;

    // Mean per request, the two alternating so both meet the same machine load.
    serveur.toujours(ServeurOpenAIFactice::json(QStringLiteral("{\"agent\":\"chef\"}"), std::pair{40, 8}));
    double totalRouteur = 0, totalDirect = 0;
    for (int i = 0; i < 20; ++i) { // warm-up
        QCoro::waitFor(routeur.completeServed(QStringLiteral("Bench ?"), 30, BrainTask::routing));
        direct(nam, requete, corps, false);
    }
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        const auto r = QCoro::waitFor(routeur.completeServed(QStringLiteral("Bench ?"), 30, BrainTask::routing));
        totalRouteur += t.nsecsElapsed() / 1e6;
        if (!r) {
            std::fprintf(stderr, "échec : %s\n", qPrintable(description(r.error())));
            return 1;
        }
        totalDirect += direct(nam, requete, corps, false);
    }
    const double moyRouteur = totalRouteur / n, moyDirect = totalDirect / n;

    // Time to the first text: the first delta at once, the rest 200 ms later.
    auto flux = ServeurOpenAIFactice::flux({QStringLiteral("Pre"), QStringLiteral("mier"), QStringLiteral(" texte")});
    flux.premierePauseMs = 200;
    serveur.toujours(flux);
    QNetworkRequest requeteFlux = requete;
    const QByteArray corpsFlux =
        QJsonDocument(static_cast<const OpenAICompatBrain &>(*groq).body(QStringLiteral("Bench ?"), BrainTask::routing, true, {}))
            .toJson(QJsonDocument::Compact);
    const int m = std::max(10, n / 10);
    double premierRouteur = 0, premierDirect = 0;
    for (int i = 0; i < m; ++i) {
        QElapsedTimer t;
        t.start();
        double ms = -1;
        QCoro::waitFor(routeur.completeStreaming(QStringLiteral("Bench ?"), 30, BrainTask::routing, [&](const QString &) {
            if (ms < 0)
                ms = t.nsecsElapsed() / 1e6;
        }));
        premierRouteur += ms;
        premierDirect += direct(nam, requeteFlux, corpsFlux, true);
    }
    premierRouteur /= m;
    premierDirect /= m;

    std::printf("| mesure | routeur | POST direct | rapport | objectif |\n|---|---|---|---|---|\n");
    std::printf("| moyenne par requête (%d) | %.3f ms | %.3f ms | %.2f× | ≤ 1.1× |\n", n, moyRouteur, moyDirect, moyRouteur / moyDirect);
    std::printf("| premier texte du flux (%d) | %.3f ms | %.3f ms | %.2f× | ≤ 1.1× |\n", m, premierRouteur, premierDirect,
                premierRouteur / premierDirect);
    return 0;
}
