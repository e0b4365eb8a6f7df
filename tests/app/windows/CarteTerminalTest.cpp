#include "windows/CarteTerminal.h"

#include "cards/Palette.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/SessionTerminal.h"
#include "terminals/TerminauxStore.h"

#include <gtest/gtest.h>

#include "support/EnFrancais.h"
#include "support/TerminauxDeTest.h"

using namespace EtatsTerminal;

TEST(CarteTerminal, BodyIsTheTerminalWhileMountedAndItsChildRunsOrHasRun)
{
    struct Cas {
        bool surface;
        EtatTerminal vie;
        bool aTourne;
        CarteTerminal::Corps attendu;
    };
    using C = CarteTerminal::Corps;
    const Cas cas[] = {
        {true, Demarrage{}, false, C::terminal},
        {true, Vivant{}, true, C::terminal},
        // Its last screen stays once a child that ran has ended, however it ended.
        {true, Termine{0}, true, C::terminal},
        {true, Termine{1}, true, C::terminal},
        {true, Echec{"le terminal s'est interrompu"}, true, C::terminal},
        // A child that never started has no screen to show.
        {true, Termine{0}, false, C::fin},
        {true, Echec{"binaire introuvable : claude"}, false, C::fin},
        {false, Demarrage{}, false, C::fin},
        {false, Vivant{}, true, C::fin},
        {false, Termine{1}, true, C::fin},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CarteTerminal::corps(c.surface, c.vie, c.aTourne), c.attendu)
            << c.surface << ' ' << c.aTourne << ' ' << CycleTerminal::libelle(c.vie).toStdString();
}

// The sequences a card goes through; `true` marks the steps where the terminal must take the
// keyboard.
TEST(CarteTerminal, TerminalTakesTheKeyboardWhenItsCardGetsTheFocus)
{
    {
        MainDuClavier m; // created already focused, surface mounted later
        EXPECT_FALSE(m.setActive(true));
        EXPECT_TRUE(m.setTerminalMontre(true));
        EXPECT_FALSE(m.setTerminalMontre(true)) << "shown again without a change";
    }
    {
        MainDuClavier m; // focused by a click, by Tab or by voice, later on
        EXPECT_FALSE(m.setTerminalMontre(true));
        EXPECT_TRUE(m.setActive(true));
        EXPECT_FALSE(m.setActive(true));
        EXPECT_FALSE(m.setActive(false)) << "losing the focus hands nothing back";
        EXPECT_TRUE(m.setActive(true));
    }
    {
        MainDuClavier m; // the child ended: the end panel has nothing to give the keyboard to
        EXPECT_FALSE(m.setTerminalMontre(true));
        EXPECT_FALSE(m.setTerminalMontre(false));
        EXPECT_FALSE(m.setActive(true));
    }
    {
        // Opened from the palette (gesture 7), then, while the agent starts, the user opens the
        // palette again and types: the terminal appearing now leaves the keyboard to the palette.
        MainDuClavier m;
        EXPECT_FALSE(m.setActive(true, 7));
        EXPECT_FALSE(m.setTerminalMontre(true, 9));
        // The user later clicks the card again: that gesture gives it the keyboard.
        EXPECT_FALSE(m.setActive(false, 12));
        EXPECT_TRUE(m.setActive(true, 13));
    }
    {
        MainDuClavier m; // nothing pressed while it started: the terminal takes it
        EXPECT_FALSE(m.setActive(true, 7));
        EXPECT_TRUE(m.setTerminalMontre(true, 7));
    }
    {
        // Focused again by a session re-attached once tmux answered, asked at gesture 0 while the
        // user has since opened the guide (gesture 3): neither the focus nor the terminal
        // appearing afterwards takes the keyboard.
        MainDuClavier m;
        EXPECT_FALSE(m.setActive(true, 0, 3));
        EXPECT_FALSE(m.setTerminalMontre(true, 3));
        MainDuClavier montre;
        EXPECT_FALSE(montre.setTerminalMontre(true, 3));
        EXPECT_FALSE(montre.setActive(true, 0, 3)) << "already showing";
    }
    {
        MainDuClavier m; // re-attached while the user did nothing: it takes it, as at launch
        EXPECT_FALSE(m.setActive(true, 4, 4));
        EXPECT_TRUE(m.setTerminalMontre(true, 4));
    }
}

TEST(CarteTerminal, HeaderDetailAndAccessibilityLabel)
{
    const wxtest::EnFrancais francais;
    SessionTerminal s = wxtest::session("term.1", "Orion");
    s.cwd = "/home/ada/projets/wexmoor/";
    EXPECT_EQ(CarteTerminal::detail(s), "wexmoor") << "the folder until a title comes";
    s.titre = "Refonte du lexer";
    EXPECT_EQ(CarteTerminal::detail(s), "Refonte du lexer");
    s.titre.clear();
    s.cwd = "/";
    EXPECT_EQ(CarteTerminal::detail(s), "/");
    EXPECT_EQ(CarteTerminal::etiquette(s), "Terminal Orion — " + s.cli.titre);
}

TEST(CarteTerminal, TintPerTool)
{
    EXPECT_EQ(CarteTerminal::teinte(TeinteLanceur::accent), Palette::couleur(Palette::Couleur::orchestrator));
    EXPECT_EQ(CarteTerminal::teinte(TeinteLanceur::forge), Palette::couleur(Palette::Couleur::forge));
    EXPECT_EQ(CarteTerminal::teinte(TeinteLanceur::ok), Palette::couleur(Palette::Couleur::ok));
    EXPECT_EQ(CarteTerminal::teinte(TeinteLanceur::alerte), QColor::fromRgbF(1.0f, 0.62f, 0.24f));
}

TEST(CarteTerminal, ProducedFilesNewestFirstWithTheirTitles)
{
    EXPECT_EQ(CarteTerminal::fichiersRecents({"/t/a.png", "/t/b.png", "/t/c.png"}),
              (QStringList{"/t/c.png", "/t/b.png", "/t/a.png"}));
    EXPECT_TRUE(CarteTerminal::fichiersRecents({}).isEmpty());
    EXPECT_EQ(CarteTerminal::titreFichier("/tmp/out/plan.pdf"), "plan.pdf");
    EXPECT_EQ(CarteTerminal::titreFichier("/tmp/out/"), "out");
    EXPECT_EQ(CarteTerminal::titreFichier("///"), "///") << "no component: the whole path";
}

namespace {

// The name editor driving the real store, as the header does.
struct Renommage : ::testing::Test {
    const wxtest::EnFrancais francais;
    TerminauxStore store;
    NomEditable nom;

    void SetUp() override
    {
        store.setSessions({wxtest::session("term.1", "Orion"), wxtest::session("term.2", "Véga")});
    }
    QString nomActuel() const { return store.session("term.1")->nom; }
    void soumettre(const QString &texte)
    {
        nom.cliquer(nomActuel());
        nom.taper(texte);
        if (const auto n = nom.valider())
            store.renommerTerminal("term.1", *n);
    }
};

} // namespace

TEST_F(Renommage, ClickPrefillsAndFocusesEscapeRenamesNothing)
{
    nom.cliquer(nomActuel());
    EXPECT_TRUE(nom.edite());
    EXPECT_TRUE(nom.champActif());
    EXPECT_EQ(nom.saisie(), "Orion");
    nom.taper("Lyre");
    nom.perdreLeFocus();
    EXPECT_TRUE(nom.edite()) << "only Return or Escape end the editing";
    nom.echapper();
    EXPECT_FALSE(nom.edite());
    EXPECT_EQ(nom.valider(), std::nullopt) << "an abandoned edit hands nothing on";
    EXPECT_EQ(nomActuel(), "Orion");

    nom.cliquer(nomActuel());
    EXPECT_EQ(nom.saisie(), "Orion") << "a new edit starts from the name, not the abandoned text";
}

TEST_F(Renommage, RefusedNamesLeaveTheCallSign)
{
    for (const QString &refuse : {QString(25, u'x'), QString(), QStringLiteral("  vega ")}) {
        soumettre(refuse);
        EXPECT_FALSE(nom.edite());
        EXPECT_EQ(nomActuel(), "Orion") << refuse.toStdString();
    }
    soumettre("  Lyre ");
    EXPECT_EQ(nomActuel(), "Lyre");
}
