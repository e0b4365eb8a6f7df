#include "PosteReel.h"
#include "SurfaceScriptee.h"

#include "headless/HooksStatut.h"
#include "headless/StatutExact.h"
#include "kit/transfer/Becquee.h"
#include "state/HudStore.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "windows/FenetresStore.h"

using namespace std::chrono_literals;

namespace {

using wxtest::SurfaceScriptee;

const QString debut = QStringLiteral("\x1b[200~");
const QString fin = QStringLiteral("\x1b[201~");

// Two claude terminals on scripted screens; Merlin is ready, Milan has just started.
class Livraison : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        poste().tuning = LivreurTuning::normal();
        // The Return's moment after the echo has a case of its own; the others judge the echo alone.
        poste().tuning.retourApresEcho = 0;
        poste().crochets.presserPapiers = [this](const QString &t) { presse.push_back(t); };
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        merlin.vie = EtatsTerminal::Vivant{};
        merlin.preteA = horloge->maintenant();
        SessionTerminal milan = wxtest::session(QStringLiteral("term.2"), QStringLiteral("Milan"));
        milan.vie = EtatsTerminal::Vivant{};
        app.terminaux().setSessions({merlin, milan});
        for (const auto &[id, s] : {std::pair{QStringLiteral("term.1"), &un}, {QStringLiteral("term.2"), &deux}}) {
            *s = std::make_shared<SurfaceScriptee>();
            (*s)->ecran = QStringLiteral("> ");
            app.terminaux().monterSurface(id, *s);
        }
    }
    PosteTerminaux &poste() { return etat->posteTerminaux(); }
    QList<JobLivraison> &jobs() { return etat->terminaux().livraisons; }
    ResultatEnvoi livrer(const QString &id, const QString &texte, NatureLivraison n = NaturesLivraison::Collage{true},
                         bool parle = false)
    {
        return poste().livrerAuTerminal(id, texte, n, parle, horloge->maintenant());
    }
    // The clock moves to `ms` after the start of the test, then the tick's pump runs.
    void a(int ms)
    {
        horloge->avancer(std::chrono::milliseconds(ms) - std::chrono::milliseconds(depart.msecsTo(horloge->maintenant())));
        poste().pomperLivraisons(horloge->maintenant());
    }
    QStringList historique(int n)
    {
        QStringList l;
        for (int i = 0; i < n && i < etat->history().size(); ++i)
            l.push_front(etat->history()[i].glyph + u' ' + etat->history()[i].text);
        return l;
    }

    std::shared_ptr<SurfaceScriptee> un, deux;
    QStringList presse;
    QDateTime depart = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3), Qt::UTC);
};

TEST_F(Livraison, RefusedAtOnceWithTheirReason)
{
    etat->terminaux().modifier(QStringLiteral("term.2"), [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{1}; });
    EXPECT_EQ(livrer(QStringLiteral("term.9"), QStringLiteral("bonjour")),
              ResultatEnvoi(ResultatsEnvoi::Refuse{QStringLiteral("cette session n'existe plus")}));
    EXPECT_EQ(livrer(QStringLiteral("term.2"), QStringLiteral("bonjour"), NaturesLivraison::Collage{true}, true),
              ResultatEnvoi(ResultatsEnvoi::Refuse{QStringLiteral("la session Milan est terminée")}));
    EXPECT_EQ(parole->dites, QStringList{QStringLiteral("La session Milan est terminée.")});
    EXPECT_EQ(livrer(QStringLiteral("term.1"), QStringLiteral(" \n\x1b\t ")),
              ResultatEnvoi(ResultatsEnvoi::Refuse{QStringLiteral("il n'y a rien à envoyer")}));
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_TRUE(un->ecrits.isEmpty());
}

TEST_F(Livraison, APathIsInsertedAtOnceWithTheKeyboardGivenBack)
{
    const qsizetype lignes = etat->history().size();
    EXPECT_EQ(livrer(QStringLiteral("term.1"), QStringLiteral("/tmp/plan v2.md"), NaturesLivraison::Insertion{}),
              ResultatEnvoi(ResultatsEnvoi::Livre{}));
    EXPECT_EQ(un->ecrits, QStringList{Becquee::insertion(QStringLiteral("/tmp/plan v2.md"))});
    EXPECT_TRUE(std::holds_alternative<EtatsLivraison::Livree>(jobs().value(0).etat));
    EXPECT_EQ(un->clavier, 1);
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("term.1"));
    EXPECT_EQ(etat->history().size(), lignes);
    // Already in front: its focus does not change, and the terminal is still given the keyboard once.
    livrer(QStringLiteral("term.1"), QStringLiteral("/tmp/b.md"), NaturesLivraison::Insertion{});
    EXPECT_EQ(un->clavier, 2);
}

TEST_F(Livraison, TheReturnFollowsTheEchoAndAPlaceholderCountsAsOne)
{
    // The agent shows what it receives; Milan folds a long paste into a placeholder.
    un->surEcrit = [this](const QString &t) { un->ecran += QString(t).remove(debut).remove(fin); };
    ASSERT_EQ(livrer(QStringLiteral("term.1"), QStringLiteral("corrige le test")), ResultatEnvoi(ResultatsEnvoi::Livre{}));
    EXPECT_EQ(un->ecrits, QStringList{debut + QStringLiteral("corrige le test") + fin});
    a(2000);
    EXPECT_EQ(un->ecrits.value(1), QStringLiteral("\r"));
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
    EXPECT_EQ(historique(1), QStringList{QStringLiteral("✓ → Merlin · corrige le test")});

    etat->terminaux().modifier(QStringLiteral("term.2"), [&](SessionTerminal &s) { s.preteA = horloge->maintenant(); });
    deux->surEcrit = [this](const QString &) { deux->ecran = QStringLiteral("> [Pasted text #1 +40 lines]"); };
    livrer(QStringLiteral("term.2"), QString(400, u'x'), NaturesLivraison::Collage{false});
    a(4000);
    EXPECT_EQ(jobs().value(1).etat, EtatLivraison(EtatsLivraison::Livree{}));
    EXPECT_EQ(deux->ecrits.size(), 1) << "no Return without avecRetour";
}

// A program may take a Return that comes right after a paste as part of the paste: gemini makes
// one within 30 ms of its last key a new line, and the text stays in its input unsent. However
// soon the echo shows, the Return waits a moment after it, then goes once.
TEST_F(Livraison, TheReturnWaitsAMomentAfterTheEchoThenGoesOnce)
{
    for (const LivreurTuning &t : {LivreurTuning::normal(), LivreurTuning::rapide()})
        EXPECT_GE(t.retourApresEcho, 0.1) << "the program's own clock, fast tests included";
    poste().tuning = LivreurTuning::normal();
    un->surEcrit = [this](const QString &t) { un->ecran += QString(t).remove(debut).remove(fin); };
    const QString colle = debut + QStringLiteral("bonjour gemini") + fin;
    ASSERT_EQ(livrer(QStringLiteral("term.1"), QStringLiteral("bonjour gemini")), ResultatEnvoi(ResultatsEnvoi::Livre{}));
    // The emulator judges the paste at each change of the screen, the first one as the echo shows.
    poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true);
    EXPECT_EQ(un->ecrits, QStringList{colle}) << "no Return on the echo's heels";
    horloge->avancer(60ms);
    poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true);
    EXPECT_EQ(un->ecrits, QStringList{colle});
    horloge->avancer(40ms);
    EXPECT_EQ(un->ecrits, (QStringList{colle, QStringLiteral("\r")})) << "due by itself, with no other change";
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
    a(3000);
    EXPECT_EQ(un->ecrits, (QStringList{colle, QStringLiteral("\r")}));

    // An echo first seen by the tick waits its moment too.
    un->ecrits.clear();
    livrer(QStringLiteral("term.1"), QStringLiteral("et toi ?"));
    a(5000);
    EXPECT_EQ(un->ecrits, QStringList{debut + QStringLiteral("et toi ?") + fin});
    horloge->avancer(100ms);
    EXPECT_EQ(un->ecrits.value(1), QStringLiteral("\r"));
    EXPECT_EQ(un->ecrits.size(), 2);
}

// gemini runs on Return the entry its command list proposes, and draws the list of every
// command first (« clear » on top) before the one for what was typed: « /quit » whispered to it
// must not clear its conversation. Its real screens, in the order it draws them.
TEST_F(Livraison, ASlashCommandsReturnWaitsForTheToolsListToProposeIt)
{
    poste().tuning = LivreurTuning::normal();
    etat->terminaux().modifier(QStringLiteral("term.1"),
                               [](SessionTerminal &s) { s.cli = AgentCLI::gemini(); });
    un->surEcrit = [this](const QString &) {
        un->ecran = wxtest::ecranReel(QStringLiteral("gemini-reel-commande-sans-liste"));
    };
    const QString colle = debut + QStringLiteral("/quit") + fin;
    ASSERT_EQ(livrer(QStringLiteral("term.1"), QStringLiteral("/quit")),
              ResultatEnvoi(ResultatsEnvoi::Livre{}));
    poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true);
    horloge->avancer(100ms);
    EXPECT_EQ(un->ecrits, QStringList{colle}) << "its echo, no list under it yet";
    un->ecran = wxtest::ecranReel(QStringLiteral("gemini-reel-commande-liste-entiere"));
    poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true);
    horloge->avancer(200ms);
    EXPECT_EQ(un->ecrits, QStringList{colle}) << "the list of every command";
    un->ecran = wxtest::ecranReel(QStringLiteral("gemini-reel-commande-quit"));
    poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true);
    EXPECT_EQ(un->ecrits, (QStringList{colle, QStringLiteral("\r")}));
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
    a(10000);
    EXPECT_EQ(un->ecrits.size(), 2);

    // Plain words go a moment after their echo, as ever.
    un->ecrits.clear();
    un->surEcrit = [this](const QString &t) { un->ecran += QString(t).remove(debut).remove(fin); };
    livrer(QStringLiteral("term.1"), QStringLiteral("quitte"));
    poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true);
    horloge->avancer(100ms);
    EXPECT_EQ(un->ecrits.value(1), QStringLiteral("\r"));
}

// Past its bound, a list still another command's parks the text rather than run that command;
// a command the tool proposes nothing for (no list ever comes) is sent.
TEST_F(Livraison, ASlashCommandsListThatNeverComesRightParksItsText)
{
    poste().tuning = LivreurTuning::normal();
    const struct {
        const char *ecran;
        bool envoye;
    } cas[] = {{"gemini-reel-commande-liste-entiere", false}, {"gemini-reel-commande-sans-liste", true}};
    int n = 0;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.ecran);
        etat->terminaux().modifier(QStringLiteral("term.1"),
                                   [](SessionTerminal &s) { s.cli = AgentCLI::gemini(); });
        un->ecrits.clear();
        presse.clear();
        un->surEcrit = [&, this](const QString &) {
            un->ecran = wxtest::ecranReel(QString::fromUtf8(c.ecran));
        };
        livrer(QStringLiteral("term.1"), QStringLiteral("/quit"));
        poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true);
        horloge->avancer(2900ms);
        EXPECT_EQ(un->ecrits.size(), 1);
        horloge->avancer(100ms);
        const JobLivraison job = jobs().value(n++);
        if (c.envoye) {
            EXPECT_EQ(un->ecrits.value(1), QStringLiteral("\r"));
            EXPECT_EQ(job.etat, EtatLivraison(EtatsLivraison::Livree{}));
            EXPECT_TRUE(presse.isEmpty());
        } else {
            EXPECT_EQ(un->ecrits.size(), 1) << "no Return into a list that proposes « clear »";
            EXPECT_EQ(job.etat, EtatLivraison(EtatsLivraison::Parquee{QStringLiteral(
                                    "sa liste de commandes en proposait toujours une autre")}));
            EXPECT_EQ(presse, QStringList{QStringLiteral("/quit")});
            EXPECT_TRUE(etat->hud().toast().value_or(QString()).startsWith(QStringLiteral(
                "Pas passé chez Merlin — sa liste de commandes en proposait toujours une autre")));
        }
        a(20000 * n);
        EXPECT_EQ(un->ecrits.size(), c.envoye ? 2 : 1) << "nothing more once judged";
    }
}

// A program that never asked for bracketed paste gets the text alone, as typed keys: a paste
// and its Return, a path with its quotes and its space.
TEST_F(Livraison, AProgramWithoutBracketedPasteGetsTheTextWithoutMarkers)
{
    const struct {
        QString texte;
        NatureLivraison nature;
        QStringList ecrits;
    } cas[] = {
        {QStringLiteral("  quelle heure est-il ?\x1b "),
         NaturesLivraison::Collage{true},
         {QStringLiteral("quelle heure est-il ?"), QStringLiteral("\r")}},
        {QStringLiteral("relis le patch"),
         NaturesLivraison::Collage{false},
         {QStringLiteral("relis le patch")}},
        {QStringLiteral("/tmp/plan v2.md"),
         NaturesLivraison::Insertion{},
         {QStringLiteral("'/tmp/plan v2.md' ")}},
    };
    un->encadre = false;
    un->surEcrit = [this](const QString &t) { un->ecran += t; };
    int ms = 0;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        un->ecrits.clear();
        livrer(QStringLiteral("term.1"), c.texte, c.nature);
        a(ms += 2000);
        EXPECT_EQ(un->ecrits, c.ecrits);
        EXPECT_EQ(jobs().last().etat, EtatLivraison(EtatsLivraison::Livree{}));
    }
}

// A program without bracketed paste runs each line at its line break: a text of several lines
// reaches it only when it is to be submitted anyway; otherwise nothing is typed and the caller
// hears why, the text kept on the clipboard.
TEST_F(Livraison, SeveralLinesReachAProgramWithoutBracketedPasteOnlyToBeSubmitted)
{
    const QString une = QStringLiteral("relis le patch");
    const QString deuxLignes = QStringLiteral("relis le patch\nlance les tests");
    const QString raison = QStringLiteral("son programme enverrait chaque ligne dès son retour à la ligne : un texte "
                                          "de plusieurs lignes ne lui est tapé que pour être envoyé");
    const struct {
        bool encadre;
        QString texte;
        bool valider;
        QStringList ecrits;
    } cas[] = {
        {true, une, false, {debut + une + fin}},
        {true, une, true, {debut + une + fin, QStringLiteral("\r")}},
        {true, deuxLignes, false, {debut + deuxLignes + fin}},
        {true, deuxLignes, true, {debut + deuxLignes + fin, QStringLiteral("\r")}},
        {false, une, false, {une}},
        {false, une, true, {une, QStringLiteral("\r")}},
        {false, deuxLignes, false, {}},
        {false, deuxLignes, true, {deuxLignes, QStringLiteral("\r")}},
    };
    un->surEcrit = [this](const QString &t) { un->ecran += QString(t).remove(debut).remove(fin); };
    int ms = 0;
    for (const auto &c : cas) {
        SCOPED_TRACE(QStringLiteral("encadré %1, « %2 », valider %3").arg(c.encadre).arg(c.texte).arg(c.valider).toStdString());
        un->encadre = c.encadre;
        un->ecrits.clear();
        presse.clear();
        const ResultatEnvoi r = livrer(QStringLiteral("term.1"), c.texte, NaturesLivraison::Collage{c.valider});
        a(ms += 2000);
        EXPECT_EQ(un->ecrits, c.ecrits);
        if (c.ecrits.isEmpty()) {
            EXPECT_EQ(r, ResultatEnvoi(ResultatsEnvoi::Refuse{raison}));
            EXPECT_EQ(jobs().last().etat, EtatLivraison(EtatsLivraison::Parquee{raison}));
            EXPECT_EQ(presse, QStringList{c.texte});
        } else {
            EXPECT_EQ(r, ResultatEnvoi(ResultatsEnvoi::Livre{}));
            EXPECT_EQ(jobs().last().etat, EtatLivraison(EtatsLivraison::Livree{}));
            EXPECT_TRUE(presse.isEmpty());
        }
    }
}

// The program's mode counts when the text is typed, not when it is queued: an agent still
// starting has not asked for bracketed paste yet.
TEST_F(Livraison, AQueuedTextIsJudgedByTheModeOfTheProgramItIsTypedInto)
{
    const QString texte = QStringLiteral("relis le patch\nlance les tests");
    deux->encadre = false;
    QList<ResultatEnvoi> rappels;
    const ResultatEnvoi r = livrer(QStringLiteral("term.2"), texte, NaturesLivraison::Collage{false});
    ASSERT_TRUE(std::holds_alternative<ResultatsEnvoi::EnFile>(r));
    poste().surLivraison(jobs().value(0).id, [&](const ResultatEnvoi &x) { rappels.push_back(x); });
    const auto pret = [&] {
        etat->terminaux().modifier(QStringLiteral("term.2"), [&](SessionTerminal &s) { s.preteA = horloge->maintenant(); });
    };
    deux->encadre = true;
    deux->surEcrit = [this](const QString &t) { deux->ecran += QString(t).remove(debut).remove(fin); };
    pret();
    a(4000);
    EXPECT_EQ(deux->ecrits, QStringList{debut + texte + fin});
    EXPECT_TRUE(rappels.isEmpty());
    a(5000);
    EXPECT_EQ(rappels, QList<ResultatEnvoi>{ResultatsEnvoi::Livre{}});
    rappels.clear();

    // Queued the same way, but the program never asks: nothing is typed and the caller is told.
    deux->ecrits.clear();
    etat->terminaux().modifier(QStringLiteral("term.2"), [](SessionTerminal &s) { s.preteA.reset(); });
    deux->encadre = false;
    ASSERT_TRUE(std::holds_alternative<ResultatsEnvoi::EnFile>(
        livrer(QStringLiteral("term.2"), texte, NaturesLivraison::Collage{false})));
    poste().surLivraison(jobs().value(1).id, [&](const ResultatEnvoi &x) { rappels.push_back(x); });
    pret();
    a(8000);
    EXPECT_TRUE(deux->ecrits.isEmpty());
    ASSERT_EQ(rappels.size(), 1);
    EXPECT_TRUE(std::holds_alternative<ResultatsEnvoi::Refuse>(rappels[0]));
}

// A paste that leaves no trace: a program that never asked for bracketed paste may still be
// setting its terminal up and have dropped it, so it is typed again; one that asked reads what
// comes and is only late, so a second copy would give the agent the order twice. Both are given
// up at the same moment, the text on the clipboard.
TEST_F(Livraison, AScreenThatNeverMovesIsGivenUpAndTypedAgainOnlyWhereTheTextMayBeLost)
{
    const QString raison = QStringLiteral("le terminal n'a pas réagi à la consigne");
    const struct {
        bool encadre;
        QStringList ecrits;
        QStringList historique;
    } cas[] = {
        {false,
         {QStringLiteral("lance les tests"), QStringLiteral("lance les tests"),
          QStringLiteral("lance les tests")},
         {QStringLiteral("✓ → Merlin · lance les tests"), QStringLiteral("• → Merlin · nouvel essai (2)"),
          QStringLiteral("• → Merlin · nouvel essai (3)"),
          QStringLiteral("✕ Parqué · Merlin — ") + raison + QStringLiteral(" : lance les tests")}},
        {true,
         {debut + QStringLiteral("lance les tests") + fin},
         {QStringLiteral("✓ → Merlin · lance les tests"),
          QStringLiteral("✕ Parqué · Merlin — ") + raison + QStringLiteral(" : lance les tests")}},
    };
    int t0 = 0;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.encadre ? "bracketed paste" : "no bracketed paste");
        un->encadre = c.encadre;
        un->ecrits.clear();
        presse.clear();
        QList<ResultatEnvoi> rappels;
        livrer(QStringLiteral("term.1"), QStringLiteral("lance les tests"), NaturesLivraison::Collage{true},
               true);
        poste().surLivraison(jobs().value(0).id, [&](const ResultatEnvoi &r) { rappels.push_back(r); });
        // A step at each due time: rewrites 3 s and 8 s after the first write, judged 10 s later.
        for (const int ms : {2999, 3000, 7999, 8000, 17999})
            a(t0 + ms);
        EXPECT_EQ(un->ecrits, c.ecrits);
        EXPECT_TRUE(estEnCours(jobs().value(0).etat));
        a(t0 + 18000);
        EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Parquee{raison}));
        EXPECT_EQ(presse, QStringList{QStringLiteral("lance les tests")});
        EXPECT_EQ(etat->hud().toast(),
                  QStringLiteral("Pas passé chez Merlin — ") + raison +
                      QStringLiteral(". Le texte est dans le presse-papiers."));
        EXPECT_EQ(parole->dites.last(),
                  QStringLiteral("Je n'ai pas pu faire passer votre message à Merlin : ") + raison +
                      QStringLiteral(". Je l'ai mis dans le presse-papiers, la fenêtre est devant vous."));
        EXPECT_EQ(historique(int(c.historique.size())), c.historique);
        EXPECT_EQ(rappels, QList<ResultatEnvoi>{ResultatsEnvoi::Refuse{raison}});
        a(t0 + 18000 + 119'000);
        EXPECT_EQ(jobs().size(), 1);
        a(t0 + 18000 + 120'000);
        EXPECT_TRUE(jobs().isEmpty()) << "tidied two minutes after its end";
        EXPECT_EQ(un->ecrits, c.ecrits);
        t0 += 18000 + 120'000;
    }
}

// A busy machine may hold claude still for seconds while a paste waits in its input: its real
// screen at rest does not move past the time a rewrite would fall due. When it draws the text
// at last, the Return follows, and the text was typed once.
TEST_F(Livraison, AClaudeHeldStillShowsItsPasteLateAndGetsItOnce)
{
    un->ecran = wxtest::ecranReel(QStringLiteral("claude-reel-repos"));
    const QString texte = QStringLiteral("LENT raconte une histoire");
    livrer(QStringLiteral("term.1"), texte);
    for (const int ms : {300, 3000, 5000, 8000})
        a(ms);
    EXPECT_EQ(un->ecrits, QStringList{debut + texte + fin}) << "no second copy behind the first";
    un->ecran = wxtest::ecranReel(QStringLiteral("claude-reel-saisie"));
    poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true);
    EXPECT_EQ(un->ecrits, (QStringList{debut + texte + fin, QStringLiteral("\r")}));
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
    EXPECT_EQ(historique(1), QStringList{QStringLiteral("✓ → Merlin · ") + texte});
}

// Under load the program's echo may be received but not yet on the screen when a rewrite falls
// due: typing the text again would give the agent the order twice.
TEST_F(Livraison, AnEchoAlreadySentIsSeenRatherThanTheTextTypedAgain)
{
    un->surEcrit = [this](const QString &t) { un->enRoute += QString(t).remove(debut).remove(fin); };
    livrer(QStringLiteral("term.1"), QStringLiteral("lance les tests"));
    EXPECT_EQ(un->ecrits.size(), 1);
    a(3000);
    EXPECT_EQ(un->ecrits, (QStringList{debut + QStringLiteral("lance les tests") + fin, QStringLiteral("\r")}));
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
    EXPECT_FALSE(historique(1).value(0).contains(QStringLiteral("nouvel essai")));
}

// The emulator announces a screen that caught up, and that announcement judges the paste at
// once, inside the pass that asked the screen to catch up: the Return goes once, not twice.
TEST_F(Livraison, AnEchoJudgedWhileTheScreenCatchesUpSendsOneReturn)
{
    un->surEcrit = [this](const QString &t) { un->enRoute += QString(t).remove(debut).remove(fin); };
    un->quandRattrape = [this] { poste().pomper(QStringLiteral("term.1"), horloge->maintenant(), true); };
    livrer(QStringLiteral("term.1"), QStringLiteral("lance les tests"));
    a(300);
    EXPECT_EQ(un->ecrits, (QStringList{debut + QStringLiteral("lance les tests") + fin, QStringLiteral("\r")}));
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
}

TEST_F(Livraison, AnAgentStillStartingKeepsTheTextThenIsParked)
{
    const ResultatEnvoi r = livrer(QStringLiteral("term.2"), QStringLiteral("bonjour"), NaturesLivraison::Collage{true}, true);
    ASSERT_TRUE(std::holds_alternative<ResultatsEnvoi::EnFile>(r));
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Milan démarre — je garde votre message."));
    EXPECT_EQ(parole->dites, QStringList{QStringLiteral("Milan démarre encore. Je le lui donnerai dès qu'il sera prêt.")});
    // Its screen keeps moving: never ready.
    const auto ecranBouge = [&](int s) {
        horloge->avancer(1s);
        etat->terminaux().modifier(QStringLiteral("term.2"),
                                   [&](SessionTerminal &x) { x.derniereActivite = horloge->maintenant(); });
        a(s * 1000);
    };
    for (int s = 10; s < 240; s += 10)
        ecranBouge(s);
    EXPECT_EQ(parole->dites.size(), 1) << "told once";
    EXPECT_TRUE(deux->ecrits.isEmpty());
    ecranBouge(240);
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Parquee{QStringLiteral("il n'a jamais fini de démarrer")}));
}

// A text for an agent on a menu or a question is held, and says so: on its card (the held
// texts and why), and to its caller. Once the question is gone and the screen has settled, it is
// typed and submitted, once.
TEST_F(Livraison, ATextHeldBehindAQuestionShowsAndIsTypedOnceTheScreenSettles)
{
    un->surEcrit = [this](const QString &t) { un->ecran += QString(t).remove(debut).remove(fin); };
    const auto question = [&](bool pose) {
        etat->terminaux().modifier(QStringLiteral("term.1"), [&](SessionTerminal &s) {
            s.attendReponse = pose;
            s.derniereActivite = horloge->maintenant();
        });
    };
    question(true);
    QStringList changees;
    QObject::connect(&poste(), &PosteTerminaux::livraisonsChangees, [&](const QString &id) { changees << id; });
    const ResultatEnvoi r = livrer(QStringLiteral("term.1"), QStringLiteral("lance les tests"));
    ASSERT_TRUE(std::holds_alternative<ResultatsEnvoi::EnFile>(r));
    EXPECT_TRUE(changees.contains(QStringLiteral("term.1")));
    EXPECT_EQ(poste().phraseEnAttente(std::get<ResultatsEnvoi::EnFile>(r).id, horloge->maintenant()),
              QStringLiteral("Merlin attend une réponse à l'écran — votre texte attend sur sa carte ; je le lui tape "
                             "dès qu'il aura répondu."));
    const auto enAttente = [&] { return poste().textesEnAttente(QStringLiteral("term.1"), horloge->maintenant()); };
    ASSERT_EQ(enAttente().size(), 1);
    EXPECT_EQ(enAttente()[0].texte, QStringLiteral("lance les tests"));
    EXPECT_EQ(enAttente()[0].raison, QStringLiteral("il attend une réponse à l'écran"));

    a(30000);
    EXPECT_TRUE(un->ecrits.isEmpty()) << "nothing typed into the question";
    question(false);
    a(31000);
    EXPECT_TRUE(un->ecrits.isEmpty()) << "the agent is still redrawing after its question";
    ASSERT_EQ(enAttente().size(), 1);
    EXPECT_EQ(enAttente()[0].raison, QStringLiteral("son écran ne s'est pas encore posé"));
    a(34000);
    a(36000);
    EXPECT_EQ(un->ecrits, (QStringList{debut + QStringLiteral("lance les tests") + fin, QStringLiteral("\r")}))
        << "pasted once, submitted once";
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
    EXPECT_TRUE(enAttente().isEmpty());
}

// A program still starting when the text was pasted draws a menu instead of its echo (codex's
// sign-in): that change is no echo, and a Return would pick the menu's first choice. Nothing more
// is typed into the menu; once it has gone the text is typed again, then submitted once.
TEST_F(Livraison, AScreenThatTurnsIntoAQuestionIsNoEchoAndGetsNoReturn)
{
    const QString menu = QStringLiteral("> 1. Sign in\n  2. Use an API key\n\n  Press enter to continue");
    bool surLeMenu = false;
    un->surEcrit = [&](const QString &t) {
        if (!surLeMenu && !t.startsWith(u'\r') && un->ecrits.size() == 1) {
            // The first paste lands while the program starts: its menu comes instead.
            surLeMenu = true;
            un->ecran = menu;
            etat->terminaux().modifier(QStringLiteral("term.1"), [&](SessionTerminal &s) { s.attendReponse = true; });
            return;
        }
        if (!surLeMenu)
            un->ecran += QString(t).remove(debut).remove(fin);
    };
    ASSERT_EQ(livrer(QStringLiteral("term.1"), QStringLiteral("lance les tests")), ResultatEnvoi(ResultatsEnvoi::Livre{}));
    for (const int ms : {1000, 3000, 6000, 12000, 30000})
        a(ms);
    EXPECT_EQ(un->ecrits, QStringList{debut + QStringLiteral("lance les tests") + fin})
        << "no Return and no second paste into the menu";
    ASSERT_EQ(poste().textesEnAttente(QStringLiteral("term.1"), horloge->maintenant()).size(), 1);
    EXPECT_EQ(poste().textesEnAttente(QStringLiteral("term.1"), horloge->maintenant())[0].raison,
              QStringLiteral("il attend une réponse à l'écran"));

    // The menu answered: the prompt is back; the text goes again, and its Return follows once.
    surLeMenu = false;
    un->ecran = QStringLiteral("> ");
    etat->terminaux().modifier(QStringLiteral("term.1"), [&](SessionTerminal &s) { s.attendReponse = false; });
    for (const int ms : {32000, 35000, 40000})
        a(ms);
    EXPECT_EQ(un->ecrits, (QStringList{debut + QStringLiteral("lance les tests") + fin,
                                       debut + QStringLiteral("lance les tests") + fin, QStringLiteral("\r")}));
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Livree{}));
}

// The same menu that never goes: the text is given up at its bound, and still no Return.
TEST_F(Livraison, ATextBehindAMenuThatNeverGoesIsGivenUpWithoutAReturn)
{
    un->surEcrit = [&](const QString &) {
        un->ecran = QStringLiteral("Press enter to continue");
        etat->terminaux().modifier(QStringLiteral("term.1"), [&](SessionTerminal &s) { s.attendReponse = true; });
    };
    livrer(QStringLiteral("term.1"), QStringLiteral("lance les tests"), NaturesLivraison::Collage{true}, true);
    a(239000);
    EXPECT_TRUE(estEnCours(jobs().value(0).etat));
    a(240000);
    EXPECT_EQ(jobs().value(0).etat,
              EtatLivraison(EtatsLivraison::Parquee{QStringLiteral("il attend toujours une réponse à l'écran")}));
    EXPECT_EQ(un->ecrits.size(), 1);
    EXPECT_FALSE(un->ecrits.contains(QStringLiteral("\r")));
    EXPECT_EQ(presse, QStringList{QStringLiteral("lance les tests")});
}

// A text that can never be typed is given up at the bound: one sentence naming the agent and
// the text's start, the text on the clipboard, the card no longer holding it.
TEST_F(Livraison, ATextHeldForeverIsGivenUpAtTheBoundWithASentence)
{
    etat->terminaux().modifier(QStringLiteral("term.1"), [&](SessionTerminal &s) { s.attendReponse = true; });
    livrer(QStringLiteral("term.1"), QStringLiteral("corrige le test qui échoue dans le module de paiement, puis relance"),
           NaturesLivraison::Collage{true}, true);
    a(239000);
    EXPECT_TRUE(estEnCours(jobs().value(0).etat));
    EXPECT_EQ(poste().textesEnAttente(QStringLiteral("term.1"), horloge->maintenant()).size(), 1);
    a(240000);
    const QString raison = QStringLiteral("il attend toujours une réponse à l'écran");
    EXPECT_EQ(jobs().value(0).etat, EtatLivraison(EtatsLivraison::Parquee{raison}));
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Pas passé chez Merlin — ") + raison +
                                       QStringLiteral(". Le texte est dans le presse-papiers."));
    EXPECT_EQ(presse, QStringList{QStringLiteral("corrige le test qui échoue dans le module de paiement, puis relance")});
    EXPECT_EQ(historique(1), QStringList{QStringLiteral("✕ Parqué · Merlin — ") + raison +
                                         QStringLiteral(" : corrige le test qui échoue dans le module de paiement, puis "
                                                        "relance")});
    EXPECT_TRUE(poste().textesEnAttente(QStringLiteral("term.1"), horloge->maintenant()).isEmpty());
    EXPECT_TRUE(un->ecrits.isEmpty());
}

TEST_F(Livraison, OneSessionsTextsGoInTurnAndAClosedWindowReleasesTheirCallers)
{
    deux->surEcrit = [this](const QString &t) { deux->ecran += QString(t).remove(debut).remove(fin); };
    etat->terminaux().modifier(QStringLiteral("term.2"), [&](SessionTerminal &s) { s.preteA = horloge->maintenant(); });
    const auto premier = livrer(QStringLiteral("term.1"), QStringLiteral("un"));
    const auto second = livrer(QStringLiteral("term.1"), QStringLiteral("deux"));
    const auto ailleurs = livrer(QStringLiteral("term.2"), QStringLiteral("trois"));
    EXPECT_EQ(premier, ResultatEnvoi(ResultatsEnvoi::Livre{}));
    ASSERT_TRUE(std::holds_alternative<ResultatsEnvoi::EnFile>(second)) << "behind the first";
    EXPECT_EQ(ailleurs, ResultatEnvoi(ResultatsEnvoi::Livre{})) << "another session does not wait";

    QList<ResultatEnvoi> rappels;
    poste().surLivraison(jobs()[0].id, [&](const ResultatEnvoi &r) { rappels.push_back(r); });
    poste().surLivraison(std::get<ResultatsEnvoi::EnFile>(second).id, [&](const ResultatEnvoi &r) { rappels.push_back(r); });
    poste().gouverneur().demander(QStringLiteral("term.1"), horloge->maintenant(), {});
    poste().fermerTerminal(QStringLiteral("term.1"));
    const ResultatEnvoi ferme = ResultatsEnvoi::Refuse{QStringLiteral("la fenêtre a été fermée")};
    EXPECT_EQ(rappels, (QList<ResultatEnvoi>{ferme, ferme}));
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_EQ(jobs()[0].session, QStringLiteral("term.2"));
    EXPECT_TRUE(poste().gouverneur().actifs().isEmpty());
    EXPECT_EQ(un->terminaisons, QList<bool>{false});
}

TEST_F(Livraison, ASessionThatEndsWhileItsTextWaitsDropsIt)
{
    QList<ResultatEnvoi> rappels;
    const auto r = livrer(QStringLiteral("term.2"), QStringLiteral("bonjour"));
    poste().surLivraison(std::get<ResultatsEnvoi::EnFile>(r).id, [&](const ResultatEnvoi &x) { rappels.push_back(x); });
    etat->terminaux().modifier(QStringLiteral("term.2"), [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{0}; });
    presse.clear();
    a(2000);
    const QString raison = QStringLiteral("la session est terminée");
    EXPECT_EQ(jobs()[0].etat, EtatLivraison(EtatsLivraison::Abandonnee{raison}));
    EXPECT_EQ(historique(1), QStringList{QStringLiteral("✕ Non livré à Milan — ") + raison});
    EXPECT_EQ(rappels, QList<ResultatEnvoi>{ResultatsEnvoi::Refuse{raison}});
    EXPECT_TRUE(presse.isEmpty());
}

TEST_F(Livraison, ReadinessOfAFreshClaudeFollowsItsHooks)
{
    SessionTerminal s = *etat->terminaux().session(QStringLiteral("term.2"));
    s.derniereActivite = horloge->maintenant();
    horloge->avancer(11s);
    EXPECT_EQ(poste().verdictPret(s, horloge->maintenant()), VerdictPret::demarreEncore);
    horloge->avancer(1s);
    EXPECT_EQ(poste().verdictPret(s, horloge->maintenant()), VerdictPret::pret);

    s.derniereActivite = horloge->maintenant();
    s.rebranchee = true;
    horloge->avancer(3s);
    EXPECT_EQ(poste().verdictPret(s, horloge->maintenant()), VerdictPret::pret) << "reattached: 3 s like any agent";

    s.rebranchee = false;
    s.hote = HoteSSH{.nom = QStringLiteral("banc"), .destination = QStringLiteral("banc"), .options = {}};
    s.derniereActivite = horloge->maintenant();
    horloge->avancer(3s);
    EXPECT_EQ(poste().verdictPret(s, horloge->maintenant()), VerdictPret::pret)
        << "on a host, with no hooks to wait for: 3 s like any agent";
    s.hote.reset();
    s.derniereActivite = horloge->maintenant();
    ASSERT_TRUE(HooksStatut::poserStatut(StatutExact::demarre, etat->dossierEtat(), s.sessionId, horloge->maintenant()));
    EXPECT_EQ(poste().verdictPret(s, horloge->maintenant()), VerdictPret::pret) << "its hooks have spoken";
    s.attendReponse = true;
    EXPECT_EQ(poste().verdictPret(s, horloge->maintenant()), VerdictPret::question);
    s.vie = EtatsTerminal::Echec{QStringLiteral("x")};
    EXPECT_EQ(poste().verdictPret(s, horloge->maintenant()), VerdictPret::sessionTerminee);
}

} // namespace
