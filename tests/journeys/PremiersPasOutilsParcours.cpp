#include "journeys/ParcoursReels.h"

#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>

// A new user meets the real tools for the first time, nothing answered yet: claude, offline,
// cannot reach its vendor and ends, and its card keeps what it said; codex (its folder trusted
// by the cockpit) stops on its offer of a newer model and gemini on its trust, sign-in and key
// screens, where the cockpit sees a question, holds what is said to them on their cards instead
// of typing it into the menu, gives it up in time with a sentence, and follows the user who
// answers the screens by hand up to the tool's prompt.
namespace {

class PremiersPasOutils : public wxtest::ParcoursReels {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            demarrerModeles(k, {wxtest::TourModele::parle({}, QStringLiteral("Bonjour, je suis prêt."))});
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::nouveau);
            // The workshop the tools are opened in, a git repository, as codex's trust question wants.
            s_boutique = k.maison + QStringLiteral("/boutique");
            wxtest::depotGit(s_boutique, {{QStringLiteral("lisez.txt"), "premier jour\n"}});
            // This user is offline.
            wxtest::OutilsReels::claudeHorsLigne(k);
        });
    }

    // Opens a tool in the workshop through the door; its call sign once its pane shows `ecran`.
    QString ouvrir(const QString &cli, const QString &ecran)
    {
        return ouvrirParLaPorte(cli, ecran, {QStringLiteral("--dossier"), s_boutique}, 60000);
    }

    // What the console and the voice said of `nom` having finished.
    QStringList finsDe(const QString &nom)
    {
        QStringList l;
        for (const QString &h : c().historique() + c().ditsParLaVoix())
            if (h.contains(nom) &&
                (h.contains(QStringLiteral(" a fini")) || h.contains(QStringLiteral(" ont fini"))))
                l << h;
        return l;
    }

    // Whether a card's state pill shows in `zone` of its header: the pill's tinted text and
    // frame, where an idle card's header has only grey buttons.
    static bool piluleVisible(const QImage &ecran, const QRect &zone)
    {
        int teintes = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x) {
                const QColor p = ecran.pixelColor(x, y);
                const int haut = std::max({p.red(), p.green(), p.blue()});
                teintes += haut > 110 && haut - std::min({p.red(), p.green(), p.blue()}) > 60;
            }
        return teintes > 40;
    }

    // Where the three cards stand once they are all open: claude's at the top left, codex's
    // at the top right, gemini's below claude's; their pills at their headers' right end.
    static inline const QRect piluleCodex{1210, 62, 135, 24};
    static inline const QRect piluleGemini{500, 436, 130, 24};
    static inline const QPoint fermerClaude{690, 74};

    static inline QString s_boutique;
    static inline QString s_claude, s_codex, s_gemini;
};

TEST_F(PremiersPasOutils, ClaudeOfflineEndsAndItsCardKeepsWhatItSaid)
{
    passerAccueil();
    etape(QStringLiteral("claude opened through the door, for the first time, offline"));
    const QString nom =
        ouvrir(QStringLiteral("claude"), QStringLiteral("Unable to connect to Anthropic services"));
    ASSERT_FALSE(nom.isEmpty());
    s_claude = nom;
    QStringList vues;
    ASSERT_TRUE(attendreQue(
        [&] {
            const QString a = agent(nom).value(QStringLiteral("activite")).toString();
            if (vues.isEmpty() || vues.last() != a)
                vues << a;
            return a == QStringLiteral("mort");
        },
        QStringLiteral("the door saying %1 ended").arg(nom)));
    EXPECT_FALSE(vues.contains(QStringLiteral("idle"))) << vues.join(QStringLiteral(" → ")).toStdString();
    EXPECT_EQ(agent(nom).value(QStringLiteral("fin")).toString(), QStringLiteral("terminé (code 1)"));

    etape(QStringLiteral("its card keeps claude's last screen, and how it ended"));
    const QString ecran = c().ctl({QStringLiteral("lire_terminal"), nom});
    EXPECT_TRUE(ecran.contains(QStringLiteral("Unable to connect to Anthropic services")))
        << ecran.toStdString();
    EXPECT_TRUE(c().ctl({QStringLiteral("etat")}).contains(nom + QStringLiteral(" terminé (code 1)")))
        << c().ctl({QStringLiteral("etat")}).toStdString();
    photo(QStringLiteral("PremiersPasOutils-claude-hors-ligne"));
}

// The cockpit trusts the workshop in codex's own settings before codex starts there: codex
// offers its newer model first. gemini asks whether to trust the folder.
TEST_F(PremiersPasOutils, CodexAndGeminiStopOnTheirFirstScreensAndTheCockpitSeesAQuestion)
{
    etape(QStringLiteral("codex opened through the door: its offer of a newer model"));
    s_codex = ouvrir(QStringLiteral("codex"), QStringLiteral("Meet GPT-6 Sol"));
    ASSERT_FALSE(s_codex.isEmpty());
    EXPECT_TRUE(
        QString::fromUtf8(wxtest::lireFichier(c().maison + QStringLiteral("/.codex/config.toml")))
            .contains(QStringLiteral("[projects.\"%1\"]\ntrust_level = \"trusted\"").arg(s_boutique)));
    etape(QStringLiteral("gemini opened through the door: its trust screen"));
    s_gemini = ouvrir(QStringLiteral("gemini"), QStringLiteral("Do you trust the files in this folder?"));
    ASSERT_FALSE(s_gemini.isEmpty());
    for (const QString &nom : {s_codex, s_gemini})
        ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("besoin"); },
                                QStringLiteral("the cockpit seeing %1's screen as a question").arg(nom)));
    // The door reads the pane as it is; the card's pill follows at the terminals' next tick.
    EXPECT_TRUE(attendreQue(
        [&] {
            const QImage ecran = photo(QStringLiteral("PremiersPasOutils-premiers-ecrans"));
            return piluleVisible(ecran, piluleCodex) && piluleVisible(ecran, piluleGemini);
        },
        QStringLiteral("codex's and gemini's cards showing their « besoin de vous » pills")));
    for (const QString &nom : {s_codex, s_gemini})
        EXPECT_TRUE(finsDe(nom).isEmpty()) << finsDe(nom).join(u'\n').toStdString();
}

TEST_F(PremiersPasOutils, ATextForAToolOnItsFirstScreenWaitsOnItsCardThenIsGivenUpWithASentence)
{
    ASSERT_FALSE(s_codex.isEmpty());
    ASSERT_FALSE(s_gemini.isEmpty());
    const QString pourCodex = QStringLiteral("ajoute un test du panier");
    const QString pourGemini = QStringLiteral("corrige le test de paiement");
    etape(QStringLiteral("« %1, %2 » typed in the console").arg(s_codex, pourCodex));
    commander(s_codex + QStringLiteral(", ") + pourCodex);
    etape(QStringLiteral("harlunectl dicter « %1 » --agent %2").arg(pourGemini, s_gemini));
    const auto sortie =
        c().appel({QStringLiteral("dicter"), pourGemini, QStringLiteral("--agent"), s_gemini});
    EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    EXPECT_TRUE(sortie.texte.contains(QStringLiteral("votre texte attend sur sa carte")))
        << sortie.texte.toStdString();

    struct Attente {
        QString nom, texte;
        QElapsedTimer depuis; // since the door showed it waiting
    };
    Attente attentes[] = {{s_codex, pourCodex, {}}, {s_gemini, pourGemini, {}}};
    const QString raison = QStringLiteral("il attend une réponse à l'écran");
    for (Attente &a : attentes) {
        ASSERT_TRUE(attendreQue([&] { return !enAttente(a.nom).isEmpty(); },
                                QStringLiteral("the text waiting for %1 in the door's state").arg(a.nom)));
        a.depuis.start();
        EXPECT_EQ(enAttente(a.nom), (QJsonArray{QJsonObject{{QStringLiteral("texte"), a.texte},
                                                            {QStringLiteral("raison"), raison}}}))
            << QJsonDocument(enAttente(a.nom)).toJson().constData();
    }
    photo(QStringLiteral("PremiersPasOutils-textes-en-attente"));

    etape(QStringLiteral(
        "within their bound, both are given up with a sentence; nothing was typed into a menu"));
    for (const Attente &a : attentes) {
        const QString ligne = QStringLiteral("✕ Parqué · %1 — il attend toujours une réponse à l'écran : %2")
                                  .arg(a.nom, a.texte);
        ASSERT_TRUE(attendreQue([&] { return c().historique().contains(ligne); }, ligne, 20000))
            << c().historique().mid(0, 10).join(QStringLiteral(" | ")).toStdString();
        // The bound of WX_LIVREUR_FAST, then the tick that sees it, with room for a busy machine.
        EXPECT_LT(a.depuis.elapsed(), 12000)
            << a.nom.toStdString() << "'s text given up long after its bound";
        EXPECT_TRUE(enAttente(a.nom).isEmpty());
        EXPECT_FALSE(ecranDe(a.nom).contains(a.texte.section(u' ', -1))) << ecranDe(a.nom).toStdString();
        EXPECT_EQ(activiteDe(a.nom), QStringLiteral("besoin"));
    }
    EXPECT_TRUE(ecranDe(s_codex).contains(QStringLiteral("Meet GPT-6 Sol")));
    EXPECT_TRUE(ecranDe(s_gemini).contains(QStringLiteral("Do you trust the files in this folder?")));
    photo(QStringLiteral("PremiersPasOutils-textes-rendus"));
}

// The user answers each screen with the keys it asks for, in the tool's card.
TEST_F(PremiersPasOutils, AnsweringTheScreensByHandBringsEachToolToItsPromptAndThePillFollows)
{
    ASSERT_FALSE(s_codex.isEmpty());
    ASSERT_FALSE(s_gemini.isEmpty());
    struct Reponse {
        QString touches;
        QString ecran;    // what the tool shows next
        QString activite; // the door's word for it then
    };
    struct Outil {
        QString nom;
        QPoint terminal; // an empty spot of its card's terminal
        QRect pilule;
        QList<Reponse> reponses;
    };
    const QList<Outil> outils{
        {s_codex,
         {1130, 380},
         piluleCodex,
         {{QStringLiteral("Down Return"), QStringLiteral("Ask Codex to do anything"),
           QStringLiteral("idle")}}},
        {s_gemini,
         {330, 768},
         piluleGemini,
         // Its key found in its .env once the folder is trusted: the choice and the field offer it.
         {{QStringLiteral("Return"), QStringLiteral("How would you like to authenticate"),
           QStringLiteral("besoin")},
          {QStringLiteral("Return"), QStringLiteral("Enter Gemini API Key"), QStringLiteral("besoin")},
          {QStringLiteral("Return"), QStringLiteral("Type your message"), QStringLiteral("idle")}}},
    };
    for (const Outil &o : outils) {
        etape(QStringLiteral("a click in %1's card").arg(o.nom));
        cliquer(o.terminal.x(), o.terminal.y());
        for (const Reponse &r : o.reponses) {
            etape(QStringLiteral("%1 pressed in %2's card: « %3 »").arg(r.touches, o.nom, r.ecran));
            touches(r.touches);
            ASSERT_TRUE(attendreQue([&] { return ecranDe(o.nom).contains(r.ecran); },
                                    QStringLiteral("%1 showing « %2 »").arg(o.nom, r.ecran), 30000))
                << ecranDe(o.nom).toStdString();
            ASSERT_TRUE(attendreQue([&] { return activiteDe(o.nom) == r.activite; },
                                    QStringLiteral("the door saying %1 for %2").arg(r.activite, o.nom)));
            const bool besoin = r.activite == u"besoin";
            EXPECT_TRUE(attendreQue(
                [&] {
                    return piluleVisible(photo(QStringLiteral("PremiersPasOutils-%1-%2")
                                                   .arg(o.nom, r.ecran.section(u' ', 0, 1))),
                                         o.pilule) == besoin;
                },
                QStringLiteral("%1's pill %2")
                    .arg(o.nom, besoin ? QStringLiteral("still shown") : QStringLiteral("gone"))));
        }
    }
}

// Last: the user closes the card of the tool that ended. The history that says so was saved
// after everything the cockpit said before it.
TEST_F(PremiersPasOutils, ClosingTheEndedToolsCardRemovesItsSessionAndNoToolWasSaidToHaveFinished)
{
    ASSERT_FALSE(s_claude.isEmpty());
    const QString session = tmuxDe(s_claude);
    ASSERT_TRUE(c().sessionsTmux().contains(session));
    etape(QStringLiteral("the close button of %1's card clicked").arg(s_claude));
    cliquer(fermerClaude.x(), fermerClaude.y());
    const QString ligne = QStringLiteral("• Terminal fermé : ") + s_claude;
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(ligne); }, ligne));
    EXPECT_TRUE(attendreQue([&] { return !c().sessionsTmux().contains(session); },
                            QStringLiteral("the session %1 gone").arg(session)));
    for (const QString &nom : {s_claude, s_codex, s_gemini})
        EXPECT_TRUE(finsDe(nom).isEmpty()) << finsDe(nom).join(u'\n').toStdString();
    photo(QStringLiteral("PremiersPasOutils-carte-fermee"));
}

} // namespace
