#include "journeys/ParcoursSurHote.h"

#include "kit/ssh/CommandeSSH.h"
#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>

#include <memory>
#include <utility>

// A user whose SSH host « banc » is this very machine under the same account (the throw-away
// OpenSSH server on 127.0.0.1 giving its sessions the cockpit's home and tmux server) has a
// claude of this machine open beside a claude on banc, opened before or after it, and gives the
// host's one a long answer to write: each runs in a tmux session of its own, and the host's
// card says it works while the answer streams, the local one at rest beside it.
namespace {

using wxtest::TourModele;

class AgentsSurCetteMachine : public wxtest::ParcoursSurHote {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_serveur =
                std::make_unique<wxtest::ServeurSSH>(wxtest::ServeurSSH::MemeCompte{k.maison, k.tmuxDir});
            if (!s_serveur->pret())
                return;
            const QString chantier = k.maison + QStringLiteral("/chantier");
            ASSERT_TRUE(QDir().mkpath(chantier));
            s_modeles = std::make_unique<wxtest::ModelesFactices>();
            ASSERT_TRUE(s_modeles->demarrer(k.racine.path() + QStringLiteral("/modeles")))
                << wxtest::lireFichier(s_modeles->erreurs()).toStdString();
            s_modeles->jouer({TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::pret, {chantier});
            ASSERT_TRUE(s_serveur->installer(
                QStringLiteral("claude"),
                "#!/bin/sh\nexec " +
                    CommandeSSH::guillemeter(wxtest::OutilsReels::binaire(QStringLiteral("claude")))
                        .toUtf8() +
                    " \"$@\"\n"));
            declarerHote(k);
        });
    }
    static void TearDownTestSuite()
    {
        ParcoursSurHote::TearDownTestSuite();
        s_modeles.reset();
    }

    static inline std::unique_ptr<wxtest::ModelesFactices> s_modeles;

    // A claude of this machine and one on banc in ~/chantier, opened in that order or the other.
    std::pair<QString, QString> ouvrirLesDeux(bool hoteDabord)
    {
        QString local, distant;
        for (int i = 0; i < 2; ++i) {
            if ((i == 0) == hoteDabord) {
                etape(
                    QStringLiteral("harlunectl ouvrir_agent --cli claude --hote banc --dossier ~/chantier"));
                distant = ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("manual mode on"),
                                           {QStringLiteral("--hote"), QStringLiteral("banc"),
                                            QStringLiteral("--dossier"), QStringLiteral("~/chantier")},
                                           60000);
            } else {
                etape(QStringLiteral("harlunectl ouvrir_agent --cli claude, on this machine"));
                local =
                    ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("manual mode on"), {}, 60000);
            }
        }
        return {local, distant};
    }

    // The host's claude asked for a slow answer: its card works while it streams, the local
    // one stays at rest.
    void leDistantTravaille(const QString &local, const QString &distant)
    {
        EXPECT_EQ(agent(distant).value(QStringLiteral("hote")).toString(), QStringLiteral("banc"));
        EXPECT_NE(tmuxDe(distant).toStdString(), tmuxDe(local).toStdString())
            << "both cards on one tmux session";
        s_modeles->jouer(
            {TourModele::parle(QStringLiteral("histoire lente"),
                               QStringLiteral("Il était une fois un hôte tout proche et un agent patient."),
                               18, 500),
             TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
        const qsizetype avant = s_modeles->requetes().size();
        etape(QStringLiteral("« %1, raconte l'histoire lente »; the door looked at while it streams")
                  .arg(distant));
        const auto envoi =
            c().appel({QStringLiteral("commande"), distant + QStringLiteral(", raconte l'histoire lente")});
        EXPECT_EQ(envoi.code, 0) << envoi.texte.toStdString();
        ASSERT_TRUE(attendreQue(
            [&] {
                const auto r = s_modeles->requetes();
                for (qsizetype i = avant; i < r.size(); ++i)
                    if (!r[i].annexe && r[i].texte.contains(QStringLiteral("histoire lente")))
                        return true;
                return false;
            },
            QStringLiteral("the text reaching a model"), 60000));
        QStringList vus, vusLocal;
        attendreQue(
            [&] {
                vus << activiteDe(distant);
                vusLocal << activiteDe(local);
                return ecranDe(distant).contains(QStringLiteral("agent patient"));
            },
            QStringLiteral("%1's answer on its screen").arg(distant), 60000);
        EXPECT_TRUE(vus.contains(QStringLiteral("travaille")))
            << distant.toStdString() << ": " << vus.join(u' ').toStdString();
        EXPECT_FALSE(vusLocal.contains(QStringLiteral("travaille")))
            << local.toStdString() << ", not the one asked: " << vusLocal.join(u' ').toStdString();
    }
};

TEST_F(AgentsSurCetteMachine, AHostsClaudeOpenedBesideALocalOneWorksInItsOwnSession)
{
    passerAccueil();
    const auto [local, distant] = ouvrirLesDeux(false);
    ASSERT_FALSE(local.isEmpty());
    ASSERT_FALSE(distant.isEmpty());
    leDistantTravaille(local, distant);
    photo(QStringLiteral("AgentsSurCetteMachine-hote-apres"));
}

TEST_F(AgentsSurCetteMachine, ALocalClaudeOpenedBesideAHostsOneLeavesItsSessionAlone)
{
    etape(QStringLiteral("every window closed, every session ended"));
    ASSERT_EQ(c().appel({QStringLiteral("fermer_tout")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return agents().isEmpty(); }, QStringLiteral("no agent left")));
    for (const QString &s : c().sessionsTmux())
        c().tmux({QStringLiteral("kill-session"), QStringLiteral("-t"), u'=' + s});
    const auto [local, distant] = ouvrirLesDeux(true);
    ASSERT_FALSE(local.isEmpty());
    ASSERT_FALSE(distant.isEmpty());
    leDistantTravaille(local, distant);
    photo(QStringLiteral("AgentsSurCetteMachine-local-apres"));
}

} // namespace
