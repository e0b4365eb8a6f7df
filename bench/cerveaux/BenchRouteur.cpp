// The router against a direct client of the same stand-in (it writes its body, posts it with
// QNetworkAccessManager and reads the text), in one run: time per request, time to the first
// streamed text of an OpenAI-compatible brain, and of the Messages brain.
//
//   bench_cerveaux <n>                          the three measures, both sides alternating
//   bench_cerveaux <n> <mesure> routeur|direct  one side alone, n times, without pauses: for an
//                                               instruction count under callgrind
#include "../commun/Rondes.h"
#include "brains/AnthropicAPIBrain.h"
#include "brains/BrainMeter.h"
#include "brains/BrainRouter.h"
#include "brains/OpenAICompatBrain.h"
#include "brains/RateLimiter.h"
#include "integrations/EnvFile.h"
#include "state/Horloge.h"

#include "support/CleEnv.h"
#include "support/ReponsesMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using wxtest::ServeurOpenAIFactice;

namespace {

// What a client of its own does with what came: the answer's text, or the first text of a
// stream (one data line at a time). Nothing when there is none yet.
using Lecteur = std::function<std::optional<QString>(const QByteArray &ligneOuCorps)>;

QString texteOpenAI(const QJsonObject &o, const char *cle)
{
    return o.value(QStringLiteral("choices"))
        .toArray()
        .at(0)
        .toObject()
        .value(QLatin1String(cle))
        .toObject()
        .value(QStringLiteral("content"))
        .toString();
}

std::optional<QString> nonVide(const QString &t)
{
    return t.isEmpty() ? std::nullopt : std::optional(t);
}

// A direct client: it writes its body, posts it with QNetworkAccessManager and reads the text,
// the whole answer or, for a stream, each data line until the first text. Milliseconds until it
// has that text; the rest of a stream is read before the next run.
double direct(QNetworkAccessManager &nam, const QNetworkRequest &requete, const QJsonObject &corps, bool flux,
              const Lecteur &lecteur)
{
    QElapsedTimer t;
    t.start();
    QEventLoop boucle;
    QNetworkReply *r = nam.post(requete, QJsonDocument(corps).toJson(QJsonDocument::Compact));
    QByteArray tampon;
    double ms = -1;
    auto vu = [&] {
        if (ms < 0)
            ms = t.nsecsElapsed() / 1e6;
    };
    QObject::connect(r, &QNetworkReply::readyRead, &boucle, [&] {
        tampon += r->readAll();
        if (!flux)
            return;
        for (qsizetype fin = tampon.indexOf('\n'); fin >= 0; fin = tampon.indexOf('\n')) {
            const QByteArray ligne = tampon.left(fin).trimmed();
            tampon.remove(0, fin + 1);
            if (ligne.startsWith("data:") && lecteur(ligne.mid(5).trimmed()))
                vu();
        }
    });
    QObject::connect(r, &QNetworkReply::finished, &boucle, [&] {
        if (!flux && lecteur(tampon))
            vu();
        boucle.quit();
    });
    boucle.exec();
    r->deleteLater();
    return ms;
}

// Milliseconds to the first text of a stream through the router.
double premierTexte(BrainRouter &routeur)
{
    QElapsedTimer t;
    t.start();
    double ms = -1;
    const auto r = QCoro::waitFor(
        routeur.completeStreaming(QStringLiteral("Bench ?"), 30, BrainTask::routing, [&](const QString &) {
            if (ms < 0)
                ms = t.nsecsElapsed() / 1e6;
        }));
    if (!r) {
        std::fprintf(stderr, "échec : %s\n", qPrintable(description(r.error())));
        std::exit(1);
    }
    return ms;
}

const Brain &brain(const QString &id)
{
    for (const BrainPtr &b : BrainRouter::defaultBrains())
        if (b->id() == id)
            return *b;
    std::abort();
}

struct Mesure {
    const char *cle;
    const char *nom;
    wxtest::ReponseScriptee reponse;
    QMap<QString, QString> env;
    bool flux = false;
    QNetworkRequest requete;
    std::function<QJsonObject()> corps;
    Lecteur lecteur;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir maison;
    qputenv("HOME", maison.path().toUtf8());
    qputenv("XDG_DATA_HOME", (maison.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (maison.path() + QStringLiteral("/config")).toUtf8());
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    const QByteArray seule = argc > 3 ? QByteArray(argv[2]) : QByteArray();
    const bool routeurSeul = argc > 3 && QByteArray(argv[3]) == "routeur";

    ServeurOpenAIFactice serveur;
    const QMap<QString, QString> env{{QStringLiteral("GROQ_API_KEY"), QStringLiteral("bench-key")},
                                     {QStringLiteral("GROQ_BASE_URL"), serveur.base()},
                                     {QStringLiteral("HARLUNE_LLM_BASE"), serveur.racine()},
                                     {QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("bench-key")},
                                     {QStringLiteral("BRAIN_ROUTING"), QStringLiteral("groq")}};
    auto envMessages = env;
    envMessages.insert(QStringLiteral("BRAIN_ROUTING"), QStringLiteral("harlune"));
    wxtest::poserEnv(env);
    const auto &groq = static_cast<const OpenAICompatBrain &>(brain(QStringLiteral("groq")));
    const auto &harlune = static_cast<const AnthropicAPIBrain &>(brain(QStringLiteral("harlune")));

    // Streams: the first text at once, the rest 200 ms later (no pause when counting).
    const int pause = seule.isEmpty() ? 200 : 0;
    auto flux =
        ServeurOpenAIFactice::flux({QStringLiteral("Pre"), QStringLiteral("mier"), QStringLiteral(" texte")});
    flux.premierePauseMs = pause;
    auto fluxMessages =
        wxtest::Messages::flux({QStringLiteral("Pre"), QStringLiteral("mier"), QStringLiteral(" texte")});
    fluxMessages.morceaux[0] = fluxMessages.morceaux.mid(0, 4).join(); // head and first delta together
    fluxMessages.morceaux.remove(1, 3);
    fluxMessages.premierePauseMs = pause;
    if (!seule.isEmpty())
        flux.pauseMs = fluxMessages.pauseMs = 0;

    const QString prompt = QStringLiteral("Bench ?");
    const EnvFile envFixe{env}; // the direct client knows its settings: it reads no file
    QList<Mesure> mesures{
        {"requete", "par requête",
         ServeurOpenAIFactice::json(QStringLiteral("{\"agent\":\"chef\"}"), std::pair{40, 8}), env, false,
         groq.makeRequest(BrainTask::routing, 30).value(),
         [&] { return groq.body(prompt, BrainTask::routing, false, {}, envFixe); },
         [](const QByteArray &corps) {
             return nonVide(texteOpenAI(QJsonDocument::fromJson(corps).object(), "message"));
         }},
        {"flux", "premier texte du flux", flux, env, true, groq.makeRequest(BrainTask::routing, 30).value(),
         [&] { return groq.body(prompt, BrainTask::routing, true, {}, envFixe); },
         [](const QByteArray &ligne) {
             return nonVide(texteOpenAI(QJsonDocument::fromJson(ligne).object(), "delta"));
         }},
        {"messages", "premier texte, Messages", fluxMessages, envMessages, true,
         harlune.makeRequest(30).value(), [&] { return harlune.body(prompt, BrainTask::routing, true, {}); },
         [](const QByteArray &ligne) {
             const QJsonObject o = QJsonDocument::fromJson(ligne).object();
             if (o.value(QStringLiteral("type")).toString() != QLatin1String("content_block_delta"))
                 return std::optional<QString>();
             return nonVide(
                 o.value(QStringLiteral("delta")).toObject().value(QStringLiteral("text")).toString());
         }},
    };
    // The non-streamed measure goes through completeServed.
    RateLimiter limiteur;
    auto horloge = Horloge::systeme();
    BrainRouter routeur(BrainRouter::defaultBrains(), limiteur, *horloge);
    QNetworkAccessManager nam;
    auto unTour = [&](const Mesure &m, bool parRouteur) {
        if (!parRouteur)
            return direct(nam, m.requete, m.corps(), m.flux, m.lecteur);
        if (m.flux)
            return premierTexte(routeur);
        QElapsedTimer t;
        t.start();
        const auto r =
            QCoro::waitFor(routeur.completeServed(QStringLiteral("Bench ?"), 30, BrainTask::routing));
        if (!r) {
            std::fprintf(stderr, "échec : %s\n", qPrintable(description(r.error())));
            std::exit(1);
        }
        return t.nsecsElapsed() / 1e6;
    };

    if (!seule.isEmpty()) {
        for (const Mesure &m : mesures) {
            if (seule != m.cle)
                continue;
            wxtest::poserEnv(m.env);
            serveur.toujours(m.reponse);
            for (int i = 0; i < n; ++i)
                unTour(m, routeurSeul);
            BrainMeter::shared().attendre();
            return 0;
        }
        std::fprintf(stderr, "mesure inconnue : %s\n", seule.constData());
        return 2;
    }

    std::printf("| mesure | routeur (min / médiane / max) | direct (min / médiane / max) | rapport des "
                "médianes | objectif "
                "|\n"
                "|---|---|---|---|---|\n");
    // The medians are compared: the fastest round of either side is the one the machine spared.
    std::vector<std::string> verdicts;
    bool atteint = true;
    for (const Mesure &m : mesures) {
        wxtest::poserEnv(m.env);
        serveur.toujours(m.reponse);
        const int tours = m.flux ? std::max(30, n / 5) : n;
        for (int i = 0; i < 10; ++i) { // warm-up
            unTour(m, true);
            unTour(m, false);
        }
        // Alternating, so both sides meet the same machine load.
        std::vector<double> r, d;
        for (int i = 0; i < tours; ++i) {
            r.push_back(unTour(m, true));
            d.push_back(unTour(m, false));
        }
        const banc::Resume rr = banc::resumer(r), rd = banc::resumer(d);
        std::printf("| %s (%d) | %s | %s | %.2f× | ≤ 1.1× |\n", m.nom, tours, banc::texte(rr).c_str(),
                    banc::texte(rd).c_str(), rr.mediane / rd.mediane);
        std::fflush(stdout);
        const double rapport = rr.mediane / rd.mediane;
        atteint = atteint && rapport <= 1.1;
        verdicts.push_back(std::string(m.nom) + ": median " +
                           QByteArray::number(rapport, 'f', 2).toStdString() +
                           "× the direct client; goal (≤ 1.1×): " + (rapport <= 1.1 ? "met" : "NOT met"));
    }
    BrainMeter::shared().attendre();
    std::printf("\n");
    for (const std::string &v : verdicts)
        std::printf("%s\n", v.c_str());
    return atteint ? 0 : 1;
}
