#include "integrations/Appeau.h"

#include "../state/EtatDeTest.h"

#include "../terminals/SurfaceScriptee.h"
#include "integrations/ReglageAppeau.h"
#include "integrations/RelaisAppeau.h"
#include "kit/voice/AnnonceVoix.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TerminauxDeTest.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "voice/ObservateurAnnonces.h"
#include "voicecost/NoteAnnonceRealtime.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A state whose announcer into the open conversation is a recorder.
class AppeauTest : public wxtest::EtatDeTest {
protected:
    AppState &ecoute(bool headless, bool demo)
    {
        AppState &app = construire({}, headless);
        app.demoSeed = demo;
        app.posteTerminaux().crochets.annoncerAuHarlune = [this](const QString &note) {
            notes.append(note);
            return true;
        };
        return app;
    }
    QStringList notes;
};

// What the heartbeat hands over: a line of the cockpit's own, about no agent window.
const EvenementAppeau signal{.titre = QStringLiteral("Harlune"),
                             .corps = QStringLiteral("La mission « revue » a besoin de vous."),
                             .merite = true,
                             .urgence = true};

// What the terminal tick hands over when an agent starts asking.
const EvenementAppeau besoin{.titre = QStringLiteral("Merlin a besoin de vous"),
                             .corps = QStringLiteral("Claude Code attend une réponse dans sa fenêtre."),
                             .session = QStringLiteral("wx-merlin"),
                             .etat = EvenementAppeau::Etat::besoin,
                             .merite = true,
                             .urgence = true};

TEST_F(AppeauTest, OnlyAnEventWorthItIsAnnouncedAndNeverHeadlessNorInDemo)
{
    const struct {
        const char *nom;
        EvenementAppeau evenement;
        bool headless, demo, merite, annonce;
    } cas[] = {
        {"windowed, worth it", signal, false, false, true, true},
        {"not worth it", signal, false, false, false, false},
        {"headless", signal, true, false, true, false},
        {"demo", signal, false, true, true, false},
        // The task announcements say an agent's own news, once, when the voice is free.
        {"an agent asking", besoin, false, false, true, false},
    };
    for (const auto &c : cas) {
        notes.clear();
        AppState &app = ecoute(c.headless, c.demo);
        EvenementAppeau e = c.evenement;
        e.merite = c.merite;
        Appeau::appelerLAppeau(app, e);
        EXPECT_EQ(notes, c.annonce ? QStringList{AnnonceVoix::evenement(e.titre, e.corps)} : QStringList{})
            << c.nom;
    }
}

// A claude terminal that starts asking, ticked every 2 s with the real hooks and the task
// announcements routed into an open conversation: the conversation hears of it once.
TEST_F(AppeauTest, AnAgentThatStartsAskingIsAnnouncedOnceIntoTheConversation)
{
    AppState &app = ecoute(false, false);
    SessionTerminal s = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
    s.vie = EtatsTerminal::Vivant{};
    s.tmux = QStringLiteral("wx-merlin");
    app.terminaux().setSessions({s});
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    surface->ecran = QStringLiteral("Claude Code\n> \n");
    app.terminaux().monterSurface(QStringLiteral("term.1"), surface);

    PosteTerminaux &poste = app.posteTerminaux();
    ObservateurAnnonces observateur{{
        .actif = [] { return true; },
        .veilleuse = [&] { return app.veilleuse(); },
        .occupe = [] { return false; },
        .agents = [&](const QDateTime &t) { return ObservateurAnnonces::agentsDe(app, t); },
        .afficher = [](const QString &) {},
        .surAnnonce =
            [&](const QList<EvenementAnnonce> &lot) {
                poste.crochets.annoncerAuHarlune(NoteAnnonceRealtime::note(lot));
            },
        .appelerAuTelephone = [](const QString &) {},
    }};
    poste.crochets.passeAnnonces = [&](const QDateTime &t) { observateur.passe(t); };
    const auto tic = [&] {
        horloge->avancer(std::chrono::seconds(2));
        poste.tickTerminaux(horloge->maintenant());
    };

    tic();
    surface->ecran = QStringLiteral("Claude Code\nDo you want to proceed? (y/n)\n");
    for (int i = 0; i < 5; ++i)
        tic();
    ASSERT_EQ(notes.size(), 1) << notes.join(u" | ").toStdString();
    EXPECT_TRUE(notes[0].contains(QStringLiteral("Merlin a besoin de toi"))) << notes[0].toStdString();
}

TEST(ReglageAppeau, TheRelayIsSetUpOnlySwitchedOnWithASecretAndASafeBase)
{
    struct Cas {
        const char *actif, *url, *secret;
        bool pret;
        const char *notify;
    };
    const Cas cas[] = {
        {"1", "https://relais.example/", "s", true, "https://relais.example/notify"},
        {"OUI", " \thttps://relais.example ", "s", true, "https://relais.example/notify"},
        {" true ", "https://relais.example//", "s", true, "https://relais.example//notify"},
        {"yes", "https://relais.example", "s", false, nullptr},
        {"0", "https://relais.example", "s", false, nullptr},
        {"", "https://relais.example", "s", false, nullptr},
        {"1", "https://relais.example", "", false, nullptr},
        // The secret never crosses the network in clear: http only to this machine.
        {"1", "http://relais.example", "s", false, nullptr},
        {"1", "http://127.0.0.1:8080", "s", true, "http://127.0.0.1:8080/notify"},
        {"1", "HTTPS://relais.example", "s", false, nullptr},
        {"1", "relais.example", "s", false, nullptr},
    };
    for (const Cas &c : cas) {
        EnvFile env;
        for (const auto &[cle, valeur] : {std::pair{"APPEAU_ACTIF", c.actif}, std::pair{"APPEAU_URL", c.url},
                                          std::pair{"APPEAU_SECRET", c.secret}})
            env.values.insert(QLatin1StringView(cle), EnvFile::parser(QByteArray("V=\"") + valeur + "\"\n").value("V"));
        const ReglageAppeau reglage = ReglageAppeau::depuis(env);
        SCOPED_TRACE(std::string(c.actif) + " " + c.url);
        EXPECT_EQ(reglage.pret(), c.pret);
        if (c.notify) {
            EXPECT_EQ(reglage.urlNotify(), QUrl(QString::fromLatin1(c.notify)));
        }
    }
}

// The relay played by a scripted server of this machine, set up in the key file.
class RelaisAppeauTest : public AppeauTest {
protected:
    void SetUp() override
    {
        AppeauTest::SetUp();
        serveur.toujours(wxtest::ServeurOpenAIFactice::statut(200, "{}"));
        wxtest::poserEnv({{QStringLiteral("APPEAU_ACTIF"), QStringLiteral("oui")},
                          {QStringLiteral("APPEAU_URL"), serveur.racine() + u'/'},
                          {QStringLiteral("APPEAU_SECRET"), QStringLiteral("secret-du-relais")}});
    }
    void TearDown() override
    {
        QFile::remove(EnvFile::chemin());
        AppeauTest::TearDown();
    }
    // The requests once `n` have arrived.
    QList<wxtest::RequeteOpenAI> recues(qsizetype n)
    {
        wxtest::attendre([&] { return serveur.requetes().size() >= n; }, 10000);
        return serveur.requetes();
    }
    wxtest::ServeurOpenAIFactice serveur;
};

TEST_F(RelaisAppeauTest, DuringTheNightWatchAnEventWorthItReachesThePhone)
{
    AppState &app = ecoute(false, false);
    EvenementAppeau sansInteret = besoin;
    sansInteret.merite = false;
    EvenementAppeau vide = signal;
    vide.titre = QStringLiteral(" \n ");
    // Night watch off: nothing goes, whatever the settings.
    Appeau::appelerLAppeau(app, besoin);
    app.setVeilleuse(true);
    Appeau::appelerLAppeau(app, sansInteret);
    Appeau::appelerLAppeau(app, vide);
    EvenementAppeau loin = besoin;
    loin.session = QStringLiteral("wx merlin");
    loin.hote = QStringLiteral("banc");
    Appeau::appelerLAppeau(app, loin);
    Appeau::appelerLAppeau(app, signal);
    const auto requetes = recues(2);
    ASSERT_EQ(requetes.size(), 2);
    for (const auto &r : requetes) {
        EXPECT_EQ(r.methode, "POST");
        EXPECT_EQ(r.chemin, "/notify");
        EXPECT_EQ(r.entetes.value("authorization"), "Bearer secret-du-relais");
        EXPECT_EQ(r.entetes.value("content-type"), "application/json");
    }
    QList<QByteArray> corps{requetes[0].corps, requetes[1].corps};
    std::sort(corps.begin(), corps.end());
    EXPECT_EQ(corps, (QList<QByteArray>{
                         R"({"corps":"Claude Code attend une réponse dans sa fenêtre.","hote":"banc","titre":"Merlin a besoin de vous","urgence":true})",
                         R"({"corps":"La mission « revue » a besoin de vous.","titre":"Harlune","urgence":true})"}));
}

TEST_F(RelaisAppeauTest, TheCallCarriesItsReasonCutToSixtyFourCharacters)
{
    AppState &app = ecoute(false, false);
    const QString motif = QStringLiteral("Merlin a fini, Viviane a fini, Morgane a fini, Arthur a fini et Lancelot aussi");
    RelaisAppeau::appelerAuTelephone(app, motif);
    app.setVeilleuse(true);
    RelaisAppeau::appelerAuTelephone(app, QStringLiteral(" \n\t "));
    RelaisAppeau::appelerAuTelephone(app, QStringLiteral("\n ") + motif);
    const auto requetes = recues(1);
    ASSERT_EQ(requetes.size(), 1);
    EXPECT_EQ(requetes[0].chemin, "/appel");
    EXPECT_EQ(requetes[0].entetes.value("authorization"), "Bearer secret-du-relais");
    EXPECT_EQ(requetes[0].json(), (QJsonObject{{"motif", motif.left(64)}}));
}

} // namespace
