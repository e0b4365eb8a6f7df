#include "journeys/ParcoursReels.h"

#include "support/Attente.h"
#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

// A door verb's phrase that the cockpit's own grammar does not carry out, said as its guide
// sheet says: in the command bar, to an agent named first. The real claude (against the local
// stand-in of the model) hears « relance Bea », runs harlunectl relancer_agent, and the cockpit
// restarts Bea: her session is ended and a new claude of the same folder takes her place.
namespace {

class DireAUnAgent : public wxtest::ParcoursReels {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            const QString depot = k.maison + QStringLiteral("/chantier");
            wxtest::depotGit(depot, {{QStringLiteral("LISEZMOI"), "chantier\n"}});
            using wxtest::TourModele;
            demarrerModeles(k, {TourModele::demande(QStringLiteral("relance Bea"),
                                                    QStringLiteral("\"$HARLUNECTL\" relancer_agent Bea"),
                                                    QStringLiteral("Bea est relancée.")),
                                TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::pret, {depot});
        });
    }

    static QString chantier() { return c().maison + QStringLiteral("/chantier"); }

    // The next agent, named `nom`, a claude opened through the door in the repository; true
    // once it waits at its prompt.
    bool ouvrirClaude(const QString &nom)
    {
        etape(QStringLiteral("%1, a claude opened in the repository through the door").arg(nom));
        if (c().appel({QStringLiteral("nommage"), nom}).code != 0) {
            ADD_FAILURE() << "nommage " << nom.toStdString() << " refused";
            return false;
        }
        const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"),
                                       QStringLiteral("claude"), QStringLiteral("--dossier"), chantier()});
        if (ouvert.code != 0) {
            ADD_FAILURE() << ouvert.texte.toStdString();
            return false;
        }
        return attendreQue([&] { return !tmuxDe(nom).isEmpty() && auRepos(nom); },
                           QStringLiteral("%1 at its prompt").arg(nom), 60000);
    }
};

TEST_F(DireAUnAgent, ARestartSaidToAnAgentInTheCommandBarRestartsTheOther)
{
    passerAccueil();
    ASSERT_TRUE(ouvrirClaude(QStringLiteral("Ada")));
    ASSERT_TRUE(ouvrirClaude(QStringLiteral("Bea")));
    // The tmux session keeps its name across the restart: the process in its pane is new.
    const auto processus = [&] {
        const QString tmux = tmuxDe(QStringLiteral("Bea"));
        return tmux.isEmpty() ? QString()
                              : c().tmux({QStringLiteral("list-panes"), QStringLiteral("-t"), tmux,
                                          QStringLiteral("-F"), QStringLiteral("#{pane_pid}")})
                                    .trimmed();
    };
    const QString avant = processus();
    ASSERT_FALSE(avant.isEmpty()) << tmuxDe(QStringLiteral("Bea")).toStdString() << " "
                                  << QJsonDocument(etat()).toJson().constData();

    etape(QStringLiteral("« Ada, relance Bea » typed in the command bar"));
    commander(QStringLiteral("Ada, relance Bea"));
    // Should claude ask before running the command, the user says yes in Ada's pane.
    EXPECT_TRUE(attendreQue(
        [&] {
            if (ecranDe(QStringLiteral("Ada")).contains(QStringLiteral("Do you want to")))
                c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), tmuxDe(QStringLiteral("Ada")),
                          QStringLiteral("Enter")});
            const QString maintenant = processus();
            return !maintenant.isEmpty() && maintenant != avant;
        },
        QStringLiteral("Bea's pane running a new process"), 90000))
        << ecranDe(QStringLiteral("Ada")).toStdString();
    photo(QStringLiteral("DireAUnAgent-relance"));

    etape(QStringLiteral("the order reached claude once, as said, and a new claude is Bea"));
    int demandes = 0;
    for (const wxtest::RequeteModele &r : modeles().requetes())
        if (!r.annexe && r.genre == u"commande" && r.texte == u"relance Bea")
            ++demandes;
    EXPECT_EQ(demandes, 1);
    EXPECT_TRUE(attendreQue(
        [&] { return ecranDe(QStringLiteral("Ada")).contains(QStringLiteral("Bea est relancée.")); },
        QStringLiteral("claude's closing answer in Ada's pane")))
        << ecranDe(QStringLiteral("Ada")).toStdString();
    EXPECT_TRUE(attendreQue([&] { return auRepos(QStringLiteral("Bea")); },
                            QStringLiteral("the new Bea at its prompt"), 60000))
        << ecranDe(QStringLiteral("Bea")).toStdString();
    EXPECT_TRUE(tmuxDe(QStringLiteral("Bea")).startsWith(QStringLiteral("harlune-claude")))
        << tmuxDe(QStringLiteral("Bea")).toStdString();
    EXPECT_EQ(agents().size(), 2);
}

// The guide's sheet of that verb says to whom its phrases are said.
TEST_F(DireAUnAgent, TheRestartSheetSaysItsPhrasesGoToAnAgent)
{
    etape(QStringLiteral("the guide opened from the command bar, « Relancer un agent » looked up"));
    commander(QStringLiteral("/aide"));
    const QRect guide(200, 100, 1040, 650);
    ASSERT_TRUE(attendreImmobile(guide, QStringLiteral("the guide open")));
    taper(QStringLiteral("Relancer un agent"));
    ASSERT_TRUE(attendreImmobile(guide, QStringLiteral("the sheet shown")));
    photo(QStringLiteral("DireAUnAgent-fiche"));
    // The sheet's first step, in the detail pane: whom to say them to, who calls the door.
    const QRect premiereEtape(640, 280, 500, 90);
    EXPECT_TRUE(attendreQue(
        [&] {
            return !lireMots(premiereEtape,
                             {QStringLiteral("qui"), QStringLiteral("appelle"), QStringLiteral("la")})
                        .isEmpty();
        },
        QStringLiteral("« À qui le dire » and its agent calling the door on the sheet"), 30000));
    touches(QStringLiteral("Escape"));
}

} // namespace
