// A sound server that takes the connection and then says nothing (stopped here, as a swamped
// machine may leave it): whatever the cockpit does with sound holds the GUI thread about a
// second, where Qt's own calls held it half a minute, and the user reads why.

#include "focus/RadioFocus.h"
#include "platform/audio/MicroQt.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "terminals/LecteurSons.h"
#include "voice/PCMStreamPlayer.h"
#include "voice/VoiceEngine.h"
#include "voicesettings/AudioEntrees.h"
#include "voicesettings/ReglagesVoixStore.h"
#include "voicesettings/SondeMicro.h"

#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "support/Attente.h"
#include "support/PulsePrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
namespace serveurmuet {

const QString muet = QStringLiteral("le serveur de son ne répond pas (rien en 1 s)");

// The longest the event loop went without its 10 ms tick, from the road's start until 300 ms
// after it returned.
qint64 plusLongArret(const std::function<void()> &route)
{
    QElapsedTimer horloge;
    qint64 dernier = 0, pire = 0;
    QTimer tic;
    tic.setInterval(10);
    QObject::connect(&tic, &QTimer::timeout, [&] {
        const qint64 t = horloge.elapsed();
        pire = std::max(pire, t - dernier);
        dernier = t;
    });
    QEventLoop boucle;
    QTimer::singleShot(0, &boucle, [&] {
        route();
        QTimer::singleShot(300, &boucle, &QEventLoop::quit);
    });
    horloge.start();
    tic.start();
    boucle.exec();
    return std::max(pire, horloge.elapsed() - dernier);
}

// The inputs' uids, or none when there is none.
std::optional<QString> uids(const QList<Micro> &liste)
{
    QStringList r;
    for (const Micro &m : liste)
        r.append(m.uid);
    return r.isEmpty() ? std::nullopt : std::optional(r.join(QLatin1Char(',')));
}

// What a road leaves behind lives until the server goes on again.
struct Restes {
    std::unique_ptr<LecteurSons> sons;
    std::unique_ptr<ReglagesVoixStore> reglages;
    std::unique_ptr<SondeMicro> sonde;
    std::unique_ptr<MicroQt> micro;
    std::unique_ptr<PCMStreamPlayer> parole;
    std::unique_ptr<VoiceEngine> voix;
    std::unique_ptr<RadioFocus> radio;
};

struct Route {
    const char *nom;
    // What the user is told; none where nothing is said.
    std::function<std::optional<QString>(Restes &)> faire;
    std::optional<QString> attendu;
    // Said inside the sentence for an audio start that failed, in the user's language.
    bool demarrageImpossible = false;
    // The inputs read while the server answered: none, when it never did.
    bool listeLue = false;
};

const std::vector<Route> routes = {
    {"trois sons de suite",
     [](Restes &r) -> std::optional<QString> {
         r.sons = std::make_unique<LecteurSons>();
         for (const auto son : {SonsSysteme::Son::tink, SonsSysteme::Son::glass, SonsSysteme::Son::tink})
             r.sons->jouer(son);
         return std::nullopt;
     },
     std::nullopt},
    {"la liste des entrées", [](Restes &) { return uids(AudioEntrees::disponibles()); }, std::nullopt, false, true},
    {"les réglages de la voix",
     [](Restes &r) -> std::optional<QString> {
         r.reglages = std::make_unique<ReglagesVoixStore>();
         return std::nullopt;
     },
     std::nullopt},
    {"le test du micro",
     [](Restes &r) -> std::optional<QString> {
         r.sonde = std::make_unique<SondeMicro>();
         r.sonde->demarrer({});
         return r.sonde->erreur();
     },
     muet, true},
    {"l'écoute",
     [](Restes &r) {
         r.micro = std::make_unique<MicroQt>(&AudioEntrees::pourChoix);
         return r.micro->demarrer();
     },
     muet},
    {"la parole",
     [](Restes &r) {
         r.parole = std::make_unique<PCMStreamPlayer>(24000, SonsEvenements::Canal::reponses);
         return r.parole->demarrer();
     },
     muet},
    {"une commande à la voix",
     [](Restes &r) -> std::optional<QString> {
         VoiceEngine::Dependances d;
         d.micro = std::make_unique<MicroQt>(&AudioEntrees::pourChoix);
         d.reconnaisseurPour = [](const QString &locale) { return reconnaisseurSystemePour(locale); };
         r.voix = std::make_unique<VoiceEngine>(std::move(d));
         r.voix->presser(GesteVoix::commande);
         if (r.voix->isRecording())
             return QStringLiteral("écoute");
         return r.voix->statusMessage();
     },
     muet, true},
    {"la radio du focus",
     [](Restes &r) -> std::optional<QString> {
         r.radio = RadioFocus::media();
         std::optional<QString> dit;
         r.radio->surEchec = [&dit](const QString &detail) { dit = detail; };
         r.radio->charger(QUrl(QStringLiteral("http://127.0.0.1:9/flux")));
         r.radio->setVolume(0.5f);
         r.radio->play();
         QCoreApplication::processEvents();
         r.radio->surEchec = nullptr;
         return dit;
     },
     QStringLiteral("Le serveur de son ne répond pas (rien en 1 s).")},
};

// The road, and whether Qt's own connection to the server was made while it still answered.
class ServeurSonMuet : public ::testing::TestWithParam<std::tuple<size_t, bool>> {};

TEST_P(ServeurSonMuet, HoldsTheGUIThreadAboutASecondAndSaysWhy)
{
    const Route &route = routes[std::get<0>(GetParam())];
    const std::optional<AppLanguage> avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    wxtest::PulsePrive pulse;
    ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
    QList<Micro> lue;
    if (std::get<1>(GetParam())) {
        lue = AudioEntrees::disponibles();
        ASSERT_FALSE(lue.isEmpty());
    }
    ASSERT_TRUE(pulse.figer(true));
    Restes restes;
    std::optional<QString> dit;
    const qint64 arret = plusLongArret([&] { dit = route.faire(restes); });
    ASSERT_TRUE(pulse.figer(false));
    EXPECT_LT(arret, 2500) << route.nom;
    std::optional<QString> attendu = route.listeLue ? uids(lue) : route.attendu;
    if (attendu && route.demarrageImpossible)
        attendu = Lf("Démarrage audio impossible : %@", *attendu);
    EXPECT_EQ(dit, attendu) << route.nom;
    Langue::setOverride(avant);
}

INSTANTIATE_TEST_SUITE_P(Routes, ServeurSonMuet,
                         ::testing::Combine(::testing::Range(size_t(0), routes.size()), ::testing::Bool()),
                         [](const auto &info) {
                             return std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_apresUnUsage" : "_avantToutUsage");
                         });

// Once the server answers again, the microphone opens: a mute server is not taken as gone.
TEST(ServeurSonMuetPuisRevenu, TheMicrophoneOpensOnceTheServerAnswersAgain)
{
    wxtest::PulsePrive pulse;
    ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
    MicroQt micro(&AudioEntrees::pourChoix);
    ASSERT_TRUE(pulse.figer(true));
    const std::optional<QString> echec = micro.demarrer();
    ASSERT_TRUE(pulse.figer(false));
    EXPECT_EQ(echec, muet);
    std::optional<QString> ensuite = echec;
    EXPECT_TRUE(wxtest::attendre([&] { return !(ensuite = micro.demarrer()); }, 15000))
        << ensuite.value_or(QString()).toStdString();
    EXPECT_TRUE(micro.enMarche());
    micro.arreter();
}

} // namespace serveurmuet
} // namespace
