// The cockpit's added latency on the realtime voice road, beside a bare WebSocket client
// moving the same frames to and from the same stand-in provider, in one run:
// (a) a 1024-sample microphone buffer handed to the engine's tap → its append received by
//     the provider;
// (b) an answer chunk sent by the provider → its samples written into the speaker's player.
// Both ends are stamped on CLOCK_MONOTONIC (the stand-in reads it with time.monotonic_ns).
// The engine is the cockpit's: it is the state's voice, the root view is loaded in its window
// with the realtime callbacks installed, and the scene shows the open conversation while the
// frames move, on the same thread as the tap. The sound goes to a PulseAudio server of the
// bench's own. Prints p50 and p95 of each, the floor, and the cockpit minus the floor.
// Usage: realtime_bench (bench/realtime.sh gives it an X server of its own when it can)

#include "kit/temps/Horloge.h"
#include "kit/voice/RealtimeProvider.h"
#include "kit/voice/TonVoix.h"
#include "mainwindow/VueRacine.h"
#include "shell/LogLine.h"
#include "shell/AppDelegate.h"
#include "state/AppState.h"
#include "voice/PCMStreamPlayer.h"
#include "voice/VoiceEngine.h"

#include "support/FournisseurRealtimeFactice.h"
#include "support/MicroFactice.h"
#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

qint64 monotone()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool attendre(const std::function<bool()> &fini, int ms = 10'000)
{
    QElapsedTimer t;
    t.start();
    while (!fini() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return fini();
}

void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

double quantile(QList<double> v, double q)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(q * double(v.size()))));
}

QJsonObject envoyer(const QJsonObject &e) { return {{"envoyer", e}}; }

QJsonArray ouverture()
{
    return {envoyer(QJsonObject{{"type", "session.created"}, {"session", QJsonObject{{"id", "s"}}}}),
            QJsonObject{{"attendre", "session.update"}},
            envoyer(QJsonObject{{"type", "session.updated"}, {"session", QJsonObject{{"id", "s"}}}})};
}

QJsonObject delta()
{
    // 20 ms of 24 kHz 16-bit mono.
    return QJsonObject{{"type", "response.output_audio.delta"},
                       {"delta", QString::fromLatin1(QByteArray(960, '\x02').toBase64())}};
}

// Stamps of received appends and played deltas, in order, from the stand-in's facts.
QList<qint64> recus(wxtest::FournisseurRealtimeFactice &f, const QString &type, int depuisConnexion)
{
    QList<qint64> t;
    int connexion = 0;
    for (const QJsonObject &fait : f.faits()) {
        if (fait.value("evenement") == "poignee")
            ++connexion;
        if (connexion != depuisConnexion || fait.value("evenement") != "recu")
            continue;
        if (QJsonDocument::fromJson(fait.value("texte").toString().toUtf8()).object().value("type") == type)
            t << qint64(fait.value("t").toDouble());
    }
    return t;
}
QList<qint64> envoyes(wxtest::FournisseurRealtimeFactice &f, int depuisConnexion)
{
    QList<qint64> t;
    int connexion = 0;
    for (const QJsonObject &fait : f.faits()) {
        if (fait.value("evenement") == "poignee")
            ++connexion;
        if (connexion == depuisConnexion && fait.value("evenement") == "etape" &&
            fait.value("etape").toObject().value("envoyer").toObject().value("type") == "response.output_audio.delta")
            t << qint64(fait.value("t").toDouble());
    }
    return t;
}

QList<double> ecarts(const QList<qint64> &de, const QList<qint64> &a)
{
    QList<double> ms;
    for (qsizetype i = 0; i < std::min(de.size(), a.size()); ++i)
        ms << double(a[i] - de[i]) / 1e6;
    return ms;
}

// The real player, stamped once the samples are written to it.
class LecteurStampe final : public LecteurPCM {
public:
    explicit LecteurStampe(QList<qint64> &s) : stamps(s), reel(24000, SonsEvenements::Canal::reponses) {}
    std::optional<QString> demarrer() override { return reel.demarrer(); }
    bool enMarche() const override { return reel.enMarche(); }
    void planifier(const std::vector<float> &e) override
    {
        reel.planifier(e);
        stamps << monotone();
    }
    void arreter() override { reel.arreter(); }
    QList<qint64> &stamps;
    PCMStreamPlayer reel;
};

// Whether the way `quoi` adds at most 20 ms at p95.
bool ligne(const char *quoi, const QList<double> &cockpit, const QList<double> &plancher)
{
    const double ajout = quantile(cockpit, 0.95) - quantile(plancher, 0.95);
    std::printf("%s: cockpit p50 %.2f ms p95 %.2f ms (n=%lld) | floor p50 %.2f ms p95 %.2f ms | added p95 %.2f ms; "
                "goal (≤ 20 ms added at p95): %s\n",
                quoi, quantile(cockpit, 0.5), quantile(cockpit, 0.95), qint64(cockpit.size()),
                quantile(plancher, 0.5), quantile(plancher, 0.95), ajout, ajout <= 20 ? "met" : "NOT met");
    return ajout <= 20;
}

qint64 elementsVisibles(const QQuickItem *item)
{
    qint64 n = item->isVisible() ? 1 : 0;
    for (const QQuickItem *enfant : item->childItems())
        n += elementsVisibles(enfant);
    return n;
}

// The machine's 1, 5 and 15-minute load, for reading the figures.
std::string chargeMoyenne()
{
    double l[3] = {};
    if (getloadavg(l, 3) != 3)
        return "?";
    char t[64];
    std::snprintf(t, sizeof t, "%.2f %.2f %.2f", l[0], l[1], l[2]);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of the bench's own: the cockpit's settings and state never touch the user's.
    QTemporaryDir etat(QDir::tempPath() + QStringLiteral("/wx-bench-realtime-XXXXXX"));
    wxtest::habiter(etat.path().toUtf8());
    qputenv("WX_SUPPORT_DIR", etat.filePath("support").toUtf8());
    QGuiApplication app(argc, argv);
    wxtest::PulsePrive son;
    if (!son.demarrer()) {
        std::fprintf(stderr, "PulseAudio: %s\n", qPrintable(son.erreur()));
        return 2;
    }
    wxtest::FournisseurRealtimeFactice fournisseur;
    if (!fournisseur.demarrer(ouverture())) {
        std::fprintf(stderr, "stand-in provider did not start\n");
        return 2;
    }
    constexpr int n = 150;

    // --- The cockpit: its state, with this engine as its voice, and the root view on screen.
    QList<qint64> tapes, joues;
    VoiceEngine::Dependances d;
    auto micro = std::make_unique<wxtest::MicroFactice>();
    wxtest::MicroFactice *m = micro.get();
    d.micro = std::move(micro);
    d.sousTests = [] { return true; };
    d.releve = [&](const TonVoix &) -> std::optional<RealtimeConfig::Releve> {
        RealtimeProvider p = RealtimeProvider::openai();
        p.endpoint = fournisseur.url();
        return RealtimeConfig::Releve{p, "sk-banc", "gpt-realtime-2.1-mini", "marin"};
    };
    d.ton = [] { return TonVoix::sobre(); };
    d.environnement = [&] {
        QProcessEnvironment env;
        env.insert("WX_VOIX_USAGE", etat.filePath("voix-usage.jsonl"));
        return env;
    };
    d.casquePrive = [] { return true; }; // the microphone stays open while the answer plays
    d.lecteurPour = [&](int, SonsEvenements::Canal) { return std::make_unique<LecteurStampe>(joues); };
    auto moteur = std::make_unique<VoiceEngine>(std::move(d));
    VoiceEngine &engine = *moteur;
    AppState cockpit(AppState::Options{.headless = true,
                                       .parole = std::move(moteur),
                                       .dossierEtat = [dossier = etat.filePath("support")] { return dossier; }});
    cockpit.setAccueilVisible(false);
    VueRacine vue(cockpit, {});
    AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                 {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&cockpit)},
                                  {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(&vue)}});
    AppDelegate delegue;
    delegue.applicationDidFinishLaunching();
    QQuickWindow *fenetre = delegue.window();
    if (!fenetre || !attendre([&] { return vue.installee() && fenetre->isExposed(); })) {
        std::fprintf(stderr, "the root view did not show\n");
        return 2;
    }
    fenetre->setGeometry(0, 0, 1440, 900);
    pause(1500);
    std::printf("scene: root view loaded (%lld visible items), platform %s, load average %s\n",
                elementsVisibles(fenetre->contentItem()),
                qPrintable(QGuiApplication::platformName()), chargeMoyenne().c_str());

    engine.demarrerConversation();
    if (!attendre([&] { return !envoyes(fournisseur, 1).isEmpty() || fournisseur.etapesJouees() >= 3; })) {
        std::fprintf(stderr, "the session did not open\n");
        return 2;
    }
    // The root view's callbacks are the ones answering: the opening reached the history.
    if (!attendre([&] {
            return std::ranges::any_of(cockpit.history(), [](const HistoryEntry &h) {
                return h.glyph == QStringLiteral("•") && h.text.startsWith(QStringLiteral("Conversation"));
            });
        })) {
        std::fprintf(stderr, "the root view's realtime callbacks are not installed\n");
        return 2;
    }
    pause(200);
    const std::vector<float> tampon(1024, 0.1f);
    for (int i = 0; i < n; ++i) {
        tapes << monotone();
        m->tapNatif(tampon, 16000);
        pause(20);
    }
    attendre([&] { return recus(fournisseur, "input_audio_buffer.append", 1).size() >= n; });
    for (int i = 0; i < n; ++i) {
        fournisseur.ajouter(envoyer(delta()));
        pause(20);
    }
    attendre([&] { return joues.size() >= n; });
    const QList<double> aCockpit = ecarts(tapes, recus(fournisseur, "input_audio_buffer.append", 1));
    const QList<double> bCockpit = ecarts(envoyes(fournisseur, 1), joues);
    engine.terminerConversation("banc");

    // --- The floor: a bare client moving the same frames over the same stand-in.
    QWebSocket ws;
    QList<qint64> envoisNus, recusNus;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString &texte) {
        const QJsonObject o = QJsonDocument::fromJson(texte.toUtf8()).object();
        if (o.value("type") == "session.created")
            ws.sendTextMessage(R"({"type":"session.update","session":{}})");
        else if (o.value("type") == "response.output_audio.delta") {
            const QByteArray pcm = QByteArray::fromBase64(o.value("delta").toString().toLatin1());
            if (!pcm.isEmpty())
                recusNus << monotone();
        }
    });
    ws.open(QUrl(fournisseur.url()));
    if (!attendre([&] { return fournisseur.etapesJouees() >= 6 + n; })) {
        std::fprintf(stderr, "the bare client did not open\n");
        return 2;
    }
    pause(200);
    const QString append = QString::fromUtf8(QJsonDocument(QJsonObject{
        {"type", "input_audio_buffer.append"},
        {"audio", QString::fromLatin1(QByteArray(3072, '\x01').toBase64())}}).toJson(QJsonDocument::Compact));
    for (int i = 0; i < n; ++i) {
        envoisNus << monotone();
        ws.sendTextMessage(append);
        pause(20);
    }
    attendre([&] { return recus(fournisseur, "input_audio_buffer.append", 2).size() >= n; });
    for (int i = 0; i < n; ++i) {
        fournisseur.ajouter(envoyer(delta()));
        pause(20);
    }
    attendre([&] { return recusNus.size() >= n; });
    const QList<double> aNu = ecarts(envoisNus, recus(fournisseur, "input_audio_buffer.append", 2));
    const QList<double> bNu = ecarts(envoyes(fournisseur, 2), recusNus);
    ws.close();

    // A way with frames lost has no figure: the quantiles of what came would hide it.
    for (const auto &[quoi, liste] : {std::pair{"(a) cockpit", &aCockpit}, std::pair{"(a) bare client", &aNu},
                                      std::pair{"(b) cockpit", &bCockpit}, std::pair{"(b) bare client", &bNu}})
        if (liste->size() < n) {
            std::fprintf(stderr, "%s: %lld of %d frames measured\n", quoi, qint64(liste->size()), n);
            vue.teardown();
            return 2;
        }
    const bool a = ligne("(a) tap -> append received", aCockpit, aNu);
    const bool b = ligne("(b) delta sent -> written to the player", bCockpit, bNu);
    std::printf("load average at the end: %s\n", chargeMoyenne().c_str());
    vue.teardown();
    return a && b ? 0 : 1;
}
