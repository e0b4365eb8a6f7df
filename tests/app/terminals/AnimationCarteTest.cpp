#include "terminals/AnimationCarte.h"
#include "terminals/MachineTerminaux.h"
#include "terminals/ModeleTerminaux.h"
#include "terminals/TerminauxStore.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/TerminauxDeTest.h"

#include <gtest/gtest.h>

#include <QEasingCurve>
#include <QQuickItem>
#include <QQuickView>

namespace {

using wxtest::session;

// What the store tells its views, in order: the announced animations and the changes.
struct Annonces : ::testing::Test {
    const wxtest::EnFrancais francais;
    TerminauxStore store;
    QStringList vu;

    void SetUp() override
    {
        store.setSessions(
            {session("term.1", "Ada", true), session("term.2", "Émile"), session("term.3", "Zoé")});
        QObject::connect(&store, &TerminauxStore::carteAnimee,
                         [this](const QStringList &ids, AnimationCarte a) {
                             vu.push_back(AnimationsCarte::toRaw(a) + ' ' + ids.join(','));
                         });
        QObject::connect(&store, &TerminauxStore::sessionsChanged, [this] { vu.push_back("change"); });
    }

    QStringList apres(const std::function<void()> &verbe)
    {
        vu.clear();
        verbe();
        return vu;
    }
};

} // namespace

TEST_F(Annonces, EachVerbAnnouncesItsAnimationJustBeforeTheChange)
{
    struct Cas {
        const char *nom;
        std::function<void(TerminauxStore &)> verbe;
        QStringList attendu;
    };
    const Cas cas[] = {
        {"turn one", [](auto &s) { s.retournerTerminal("term.2"); }, {"ressort term.2", "change"}},
        {"switch to the conversation",
         [](auto &s) { s.basculerChatTerminal("term.3"); },
         {"fondu term.3", "change"}},
        {"turn all: only the cards that turn",
         [](auto &s) { s.retournerTousLesTerminaux(); },
         {"ressort term.3", "change"}},
        {"turn all back",
         [](auto &s) { s.retournerTousLesTerminaux(); },
         {"ressort term.1,term.2,term.3", "change"}},
        {"unknown id", [](auto &s) { s.retournerTerminal("term.9"); }, {}},
        {"unknown id", [](auto &s) { s.basculerChatTerminal("term.9"); }, {}},
        {"a rename is not animated", [](auto &s) { s.renommerTerminal("term.1", "Lise"); }, {"change"}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(apres([&] { c.verbe(store); }), c.attendu) << c.nom;

    TerminauxStore vide;
    int annonces = 0;
    QObject::connect(&vide, &TerminauxStore::carteAnimee, [&] { ++annonces; });
    vide.retournerTousLesTerminaux();
    EXPECT_EQ(annonces, 0);
}

TEST_F(Annonces, TheListModelCarriesTheAnimationOfEachRowsLatestChange)
{
    ModeleTerminaux modele(&store);
    const auto animations = [&] {
        QStringList r;
        for (int i = 0; i < modele.rowCount(); ++i)
            r.push_back(modele.data(modele.index(i), ModeleTerminaux::AnimationRole).toString());
        return r;
    };
    EXPECT_EQ(modele.roleNames().value(ModeleTerminaux::AnimationRole), "animation");
    EXPECT_EQ(animations(), (QStringList{"", "", ""}));
    store.retournerTerminal("term.2");
    EXPECT_EQ(animations(), (QStringList{"", "ressort", ""}));
    store.basculerChatTerminal("term.3");
    EXPECT_EQ(animations(), (QStringList{"", "ressort", "fondu"}))
        << "a row that did not change keeps its own";
    store.modifier("term.2", [](SessionTerminal &s) { s.resume = "au travail"; });
    EXPECT_EQ(animations(), (QStringList{"", "", "fondu"})) << "an unannounced change shows at once";
    store.setSessions(MachineTerminaux::poserVerso(store.sessions(), false));
    EXPECT_EQ(animations(), (QStringList{"", "", "fondu"}));
}

TEST(AnimationsCarte, SpringInQtTerms)
{
    const auto r =
        AnimationsCarte::ressortQt(AnimationsCarte::reponseRessort, AnimationsCarte::amortissementRessort);
    EXPECT_NEAR(r.spring, 2.0881, 1e-4);
    EXPECT_NEAR(r.damping, 0.29977, 1e-4);
    // A stiffer spring for a shorter swing; the damping grows with the fraction.
    EXPECT_GT(AnimationsCarte::ressortQt(0.3, 0.82).spring, r.spring);
    EXPECT_NEAR(AnimationsCarte::ressortQt(0.55, 1.0).damping / r.damping, 1 / 0.82, 1e-9);
}

namespace {

struct Carte : ::testing::Test {
    QQuickView vue;
    QQuickItem *carte = nullptr;

    void SetUp() override
    {
        vue.setSource(QUrl("qrc:/wexmoor/terminals/FacesCarteTerminal.qml"));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        carte = vue.rootObject();
        vue.resize(240, 160);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    }

    double angle() const { return carte->property("angle").toDouble(); }
    bool auRepos() const { return carte->property("auRepos").toBool(); }
    int face() const { return carte->findChild<QObject *>("flipable")->property("side").toInt(); }
};

constexpr int recto = 0, verso = 1;

} // namespace

TEST_F(Carte, TurnsOnTheSpringThatTheStoreAsks)
{
    const auto r =
        AnimationsCarte::ressortQt(AnimationsCarte::reponseRessort, AnimationsCarte::amortissementRessort);
    EXPECT_NEAR(carte->property("ressortSpring").toDouble(), r.spring, 1e-3);
    EXPECT_NEAR(carte->property("ressortDamping").toDouble(), r.damping, 1e-3);

    carte->setProperty("animation", "ressort");
    carte->setProperty("retournee", true);
    ASSERT_TRUE(wxtest::attendre([&] { return !auRepos(); })) << "the turn is animated";
    double plusLoin = 0;
    ASSERT_TRUE(wxtest::attendre([&] {
        plusLoin = std::max(plusLoin, angle());
        return auRepos();
    }));
    EXPECT_NEAR(angle(), 180, 0.05);
    EXPECT_EQ(face(), verso);
    // Damped at 0.82 the spring barely overshoots (about 1 %); a spring driven by wrong units
    // would swing far past the back side.
    EXPECT_LT(plusLoin, 186);

    carte->setProperty("retournee", false);
    ASSERT_TRUE(wxtest::attendre([&] { return !auRepos(); }));
    ASSERT_TRUE(wxtest::attendre([&] { return auRepos(); }));
    EXPECT_NEAR(angle(), 0, 0.05);
    EXPECT_EQ(face(), recto);

    // A change that comes with no animation shows at once.
    carte->setProperty("animation", "");
    carte->setProperty("retournee", true);
    QCoreApplication::processEvents();
    EXPECT_EQ(angle(), 180);
    EXPECT_TRUE(auRepos());
}

TEST_F(Carte, SwitchesToTheConversationWithAShortEaseInOut)
{
    const QObject *fondu = carte->findChild<QObject *>("fondu");
    ASSERT_NE(fondu, nullptr);
    EXPECT_EQ(fondu->property("duration").toInt(), AnimationsCarte::dureeFonduMs);
    EXPECT_EQ(fondu->property("easing").value<QEasingCurve>().type(), QEasingCurve::InOutQuad);

    carte->setProperty("animation", "fondu");
    carte->setProperty("conversation", true);
    bool entreDeux = false;
    ASSERT_TRUE(wxtest::attendre([&] {
        const double part = carte->property("partConversation").toDouble();
        entreDeux = entreDeux || (part > 0 && part < 1);
        return part == 1 && auRepos();
    }));
    EXPECT_TRUE(entreDeux) << "the two faces cross-fade";
    EXPECT_EQ(face(), recto) << "the conversation is on the front";
    EXPECT_EQ(angle(), 0);
}
