#include "kit/companions/VoliereTmux.h"
#include "kit/ssh/CommandeSSH.h"
#include "support/SurServeurSSH.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using VoliereTmux::SessionLaBas;

TEST(VoliereTmux, ReadsTheListAHostPrints)
{
    struct Cas {
        const char *nom;
        QString sortie;
        QList<SessionLaBas> attendu;
    };
    const Cas cas[] = {
        {"name and folder at the first colon",
         QStringLiteral("harlune-claude:/Users/ana/projet\n"),
         {{QStringLiteral("harlune-claude"), QStringLiteral("/Users/ana/projet"), {}}}},
        {"a folder keeps its own colons", QStringLiteral("harlune-codex:/srv/a:b:c\n"),
         {{QStringLiteral("harlune-codex"), QStringLiteral("/srv/a:b:c"), {}}}},
        {"tab as second-choice separator", QStringLiteral("harlune-codex\t/home/bo/x \r\n"),
         {{QStringLiteral("harlune-codex"), QStringLiteral("/home/bo/x"), {}}}},
        {"a bare name has no folder", QStringLiteral("harlune-gemini\n"),
         {{QStringLiteral("harlune-gemini"), {}, {}}}},
        {"other sessions, blank lines and names with spaces are left out; sorted by name",
         QStringLiteral("\n\nharlune-codex:/b\nmain:/home\nharlune-claude x:/c\n  \nharlune-aider:/a\n"),
         {{QStringLiteral("harlune-aider"), QStringLiteral("/a"), {}},
          {QStringLiteral("harlune-codex"), QStringLiteral("/b"), {}}}},
        {"sorted by code point, upper case first", QStringLiteral("harlune-b:/\nharlune-B:/\nharlune-a:/\n"),
         {{QStringLiteral("harlune-B"), QStringLiteral("/"), {}},
          {QStringLiteral("harlune-a"), QStringLiteral("/"), {}},
          {QStringLiteral("harlune-b"), QStringLiteral("/"), {}}}},
        {"a title line names its session, the later one wins",
         QStringLiteral("T:harlune-claude:Premier\nharlune-claude:/p\nT: harlune-claude : Relecture du patch \r\n"),
         {{QStringLiteral("harlune-claude"), QStringLiteral("/p"), QStringLiteral("Relecture du patch")}}},
        {"an empty title, a title without colon, a title of a foreign session give nothing",
         QStringLiteral("T:harlune-claude:   \nT:harlune-claude\nT:main:Hors\nharlune-claude:/p\nmain:/q\n"),
         {{QStringLiteral("harlune-claude"), QStringLiteral("/p"), {}}}},
        {"garbage", QStringLiteral(":::\n\t\t\nT:\nharlune-/x:/y\n\x01\x02harlune-x\nerror: no server running on /tmp/tmux-0/default\n"),
         {}},
        {"nothing", QString(), {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(VoliereTmux::lire(c.sortie), c.attendu) << c.nom;
}

TEST(VoliereTmux, NamesAndFoldersAsTheCardsShowThem)
{
    struct Cas {
        SessionLaBas session;
        QString titreAffiche, dossierCourt;
    };
    const Cas cas[] = {
        {{QStringLiteral("harlune-claude-2"), QStringLiteral("/srv/app/"), {}},
         QStringLiteral("Claude Code · 2"), QStringLiteral("app")},
        {{QStringLiteral("harlune-claude"), QStringLiteral("/"), {}}, QStringLiteral("Claude Code"), QStringLiteral("/")},
        {{QStringLiteral("harlune-claude"), QStringLiteral("///"), QStringLiteral("Mon titre")}, QStringLiteral("Mon titre"),
         QStringLiteral("/")},
        {{QStringLiteral("harlune-inconnu"), QStringLiteral("relatif//x//"), {}}, QStringLiteral("harlune-inconnu"),
         QStringLiteral("x")},
        {{QStringLiteral("harlune-claude"), {}, {}}, QStringLiteral("Claude Code"), {}},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(c.session.titreAffiche(), c.titreAffiche) << c.session.nom.toStdString();
        EXPECT_EQ(c.session.dossierCourt(), c.dossierCourt) << c.session.dossier.toStdString();
    }
    EXPECT_EQ(VoliereTmux::nomCLI(QStringLiteral("harlune-claude-3")), QStringLiteral("Claude Code"));
    EXPECT_EQ(VoliereTmux::nomCLI(QStringLiteral("harlune-inconnu")), QString());
    EXPECT_EQ(VoliereTmux::nomCLI(QStringLiteral("main")), QString());
}

TEST(VoliereTmux, EndsOnlyCockpitSessionsAndAlwaysSucceeds)
{
    EXPECT_EQ(VoliereTmux::commandeTuer(QStringLiteral("harlune-claude-2")),
              QStringLiteral("tmux kill-session -t 'harlune-claude-2' 2>&1 || :"));
    EXPECT_EQ(VoliereTmux::commandeTuer(QStringLiteral("harlune-l'a")),
              QStringLiteral("tmux kill-session -t 'harlune-l'\\''a' 2>&1 || :"));
    for (const char *nom : {"main", "harlune-a b", "harlune-a:b", "harlune-a/b", "", "harlune-x\n"})
        EXPECT_EQ(VoliereTmux::commandeTuer(QString::fromUtf8(nom)), std::nullopt) << nom;
}

TEST(UrgenceVoliere, PutsWhoeverNeedsTheUserFirst)
{
    using UrgenceVoliere::Cran;
    struct Agent {
        QString nom;
        Cran cran;
    };
    const QList<Agent> agents = {{QStringLiteral("Zoé"), Cran::repos},       {QStringLiteral("Milan"), Cran::travaille},
                                 {QStringLiteral("Merlin"), Cran::besoinDeVous}, {QStringLiteral("Ana"), Cran::travaille},
                                 {QStringLiteral("Bob"), Cran::laBas},        {QStringLiteral("Cyd"), Cran::besoinDeVous}};
    const auto ordre = UrgenceVoliere::ordonner(agents, [](const Agent &a) { return a.cran; },
                                                [](const Agent &a) { return a.nom; });
    QStringList noms;
    for (const Agent &a : ordre)
        noms << a.nom;
    EXPECT_EQ(noms, (QStringList{"Cyd", "Merlin", "Ana", "Milan", "Zoé", "Bob"}));

    EXPECT_TRUE(UrgenceVoliere::quelquUnAttend({Cran::repos, Cran::besoinDeVous}));
    EXPECT_FALSE(UrgenceVoliere::quelquUnAttend({Cran::repos, Cran::travaille, Cran::rompue}));
    EXPECT_FALSE(UrgenceVoliere::quelquUnAttend({}));

    for (int raw = 0; raw <= 5; ++raw)
        EXPECT_EQ(UrgenceVoliere::toRaw(*UrgenceVoliere::cranFromRaw(raw)), raw);
    EXPECT_EQ(UrgenceVoliere::cranFromRaw(-1), std::nullopt);
    EXPECT_EQ(UrgenceVoliere::cranFromRaw(6), std::nullopt);
}

TEST(MoletteTerminal, TurnsAScrollIntoWheelReports)
{
    EXPECT_EQ(MoletteTerminal::sequence(true, 0, 5), QByteArray("\x1b[<64;1;5M"));
    EXPECT_EQ(MoletteTerminal::sequence(false, 120, -3), QByteArray("\x1b[<65;120;1M"));

    struct Ligne {
        int ligne, lignes, attendu;
    };
    for (const Ligne l : {Ligne{1, 40, 2}, {80, 40, 39}, {20, 40, 20}, {0, 1, 1}, {5, 2, 2}, {-4, 0, 1}, {9, 3, 2}}) {
        EXPECT_EQ(MoletteTerminal::interieur(l.ligne, l.lignes), l.attendu) << l.ligne << " of " << l.lignes;
    }

    struct Cran {
        double accumule, pas;
        MoletteTerminal::Crans attendu;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Cran c : {Cran{100, 30, {3, 10}}, {-45, 30, {-1, -15}}, {29, 30, {0, 29}}, {100, 0, {0, 0}},
                         {100, -5, {0, 0}}, {100, nan, {0, 0}}, {nan, 30, {0, 0}}, {inf, 30, {0, 0}},
                         {1e300, 1e-300, {0, 0}}}) {
        EXPECT_EQ(MoletteTerminal::crans(c.accumule, c.pas), c.attendu) << c.accumule << " / " << c.pas;
    }
}

using VoliereTmuxSurHote = wxtest::SurServeurSSH;

// The list the phone reads from a real host's tmux, and the command that ends a session there.
TEST_F(VoliereTmuxSurHote, ListsAndEndsTheCockpitsSessionsOnAHost)
{
    const QString projet = serveur.home() + QStringLiteral("/projet:deux");
    ASSERT_TRUE(QDir().mkpath(projet));
    int code = -1;
    for (const char *session : {"harlune-codex-2", "main", "harlune-claude"}) {
        serveur.tmux({"new-session", "-d", "-s", session, "-c", projet}, &code);
        ASSERT_EQ(code, 0) << session;
    }
    const auto surHote = [&](const QString &commande) {
        return wxtest::ServeurSSH::ssh(*CommandeSSH::sansSurveillance(hote(), commande, 10));
    };
    const QString lister = QStringLiteral("tmux list-sessions -F ") + CommandeSSH::guillemeter(VoliereTmux::format);

    auto liste = surHote(lister);
    ASSERT_EQ(liste.code, 0) << liste.erreurs.toStdString();
    EXPECT_EQ(VoliereTmux::lire(QString::fromUtf8(liste.sortie)),
              (QList<SessionLaBas>{{"harlune-claude", projet, {}}, {"harlune-codex-2", projet, {}}}));

    const auto tuer = surHote(*VoliereTmux::commandeTuer(QStringLiteral("harlune-claude")));
    EXPECT_EQ(tuer.code, 0) << tuer.erreurs.toStdString();
    liste = surHote(lister);
    EXPECT_EQ(VoliereTmux::lire(QString::fromUtf8(liste.sortie)),
              (QList<SessionLaBas>{{"harlune-codex-2", projet, {}}}));

    // Ending a session that is gone still succeeds; tmux's complaint comes out on standard output.
    const auto encore = surHote(*VoliereTmux::commandeTuer(QStringLiteral("harlune-claude")));
    EXPECT_EQ(encore.code, 0);
    EXPECT_FALSE(encore.sortie.trimmed().isEmpty());
    EXPECT_TRUE(VoliereTmux::lire(QString::fromUtf8(encore.sortie)).isEmpty());
}

} // namespace
