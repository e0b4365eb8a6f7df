#include "app/state/EtatDeTest.h"

#include "mainwindow/Dictee.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "state/HudStore.h"

#include <gtest/gtest.h>

namespace {

using R = FrappeDictee::ResultatFrappe;

class DicteeTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->remove("dicteeVersLeFocus");
        TourDictee::partage().reinitialiser();
        app = &construire();
        QObject::connect(&app->hud(), &HudStore::annonce, [this](const QString &t) { toasts << t; });
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("dicteeVersLeFocus");
        TourDictee::partage().reinitialiser();
        EtatDeTest::TearDown();
    }

    void dicter(const QString &segment) { Dictee::acheminerDictee(*app, segment, contexte()); }
    QString barre() const { return SurfaceStore::de(*app).etat().texte; }

    Dictee::Contexte contexte()
    {
        return {.confiance = [this] { return confiance; },
                .applicationActive = [this] { return active; },
                .saisieAuFocus = [this] { return saisie; },
                .taper = [this](const QString &t, std::function<void(R)> ensuite) {
                    tapes << t;
                    if (differe)
                        enAttente << [ensuite, r = resultat] { ensuite(r); };
                    else
                        ensuite(resultat);
                }};
    }

    AppState *app = nullptr;
    bool confiance = true, active = false, saisie = false;
    R resultat = R::frappee;
    // The typing thread's answer held back until the test lets it through.
    bool differe = false;
    QList<std::function<void()>> enAttente;
    QStringList tapes, toasts;
};

} // namespace

TEST_F(DicteeTest, BlankSegmentsDoNothingAtAll)
{
    const int focus = SurfaceStore::de(*app).demandeFocus();
    for (bool actif : {true, false}) {
        UserDefaults::ouvrir()->setValue("dicteeVersLeFocus", actif);
        dicter(" \n\t ");
    }
    EXPECT_TRUE(tapes.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(barre(), QString());
    EXPECT_EQ(SurfaceStore::de(*app).demandeFocus(), focus);
}

TEST_F(DicteeTest, AnotherApplicationInFrontGetsTheSegmentsTypedWithASpaceBetween)
{
    dicter(" bonjour ");
    dicter("le monde");
    EXPECT_EQ(tapes, (QStringList{"bonjour", " le monde"}));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(barre(), QString());

    // The end of the dictation: the next one starts without a space.
    TourDictee::partage().reinitialiser();
    active = true;
    saisie = true; // a field of the cockpit, a terminal included
    dicter("encore");
    EXPECT_EQ(tapes.last(), "encore");
}

TEST_F(DicteeTest, WithTheSettingOffSegmentsGoToTheBarSilently)
{
    UserDefaults::ouvrir()->setValue("dicteeVersLeFocus", false);
    SurfaceStore::de(*app).editer("ouvre   ");
    const int focus = SurfaceStore::de(*app).demandeFocus();
    dicter("un");
    dicter("terminal");
    EXPECT_EQ(barre(), "ouvre un terminal");
    EXPECT_EQ(SurfaceStore::de(*app).demandeFocus(), focus + 2);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(tapes.isEmpty());
}

TEST_F(DicteeTest, EachFallbackIsAnnouncedOncePerDictation)
{
    active = true; // the cockpit in front, no field focused
    dicter("un");
    dicter("deux");
    EXPECT_EQ(toasts, QStringList{"Dictée écrite dans la barre : aucun champ n'avait le focus."});
    EXPECT_EQ(barre(), "un deux");

    confiance = false; // another reason: said once as well
    dicter("trois");
    dicter("quatre");
    const QString sansAcces = "Dictée écrite dans la barre : accordez l'accès Accessibilité pour qu'elle aille dans le "
                              "champ au focus (Réglages ▸ Voix).";
    EXPECT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts.last(), sansAcces);

    // The next dictation says it again.
    TourDictee::partage().reinitialiser();
    dicter("cinq");
    EXPECT_EQ(toasts.size(), 3);
    EXPECT_EQ(barre(), "un deux trois quatre cinq");
    EXPECT_TRUE(tapes.isEmpty());
}

TEST_F(DicteeTest, TypingThatFailsFallsBackToTheBarWithItsToastEachTime)
{
    struct Cas {
        R resultat;
        const char *toast;
    };
    const Cas cas[] = {
        {R::copiee, "Dictée copiée : impossible de l'écrire dans le champ au focus."},
        {R::ratee, "Dictée écrite dans la barre : la frappe a échoué."},
    };
    for (const Cas &c : cas) {
        resultat = c.resultat;
        toasts.clear();
        SurfaceStore::de(*app).editer({});
        dicter("salut");
        dicter("toi");
        EXPECT_EQ(toasts, (QStringList{c.toast, c.toast}));
        EXPECT_EQ(barre(), "salut toi");
        // Nothing was typed: the second segment has no leading space either.
        EXPECT_EQ(tapes.last(), "toi");
    }
}

TEST_F(DicteeTest, ASegmentThatFailsToTypeLeavesTheSpaceOfThoseTypedBefore)
{
    for (const R echec : {R::copiee, R::ratee}) {
        TourDictee::partage().reinitialiser();
        resultat = R::frappee;
        dicter("bonjour");
        resultat = echec;
        dicter("cher");
        resultat = R::frappee;
        dicter("monde");
        EXPECT_EQ(tapes.last(), " monde") << "the field holds « bonjour »";
    }
}

// The typing goes on off the GUI thread: a segment dictated before the previous one is typed
// still gets its space, and a failure known late still lands in the bar with its toast.
TEST_F(DicteeTest, SegmentsDictatedWhileTheFirstIsTypedKeepTheirSpacesAndTheirFallback)
{
    differe = true;
    dicter("bonjour");
    dicter("le monde");
    EXPECT_EQ(tapes, (QStringList{"bonjour", " le monde"}));
    resultat = R::copiee;
    dicter("encore");
    EXPECT_EQ(barre(), QString()) << "nothing known yet";
    for (const auto &repondre : std::as_const(enAttente))
        repondre();
    EXPECT_EQ(toasts, QStringList{"Dictée copiée : impossible de l'écrire dans le champ au focus."});
    EXPECT_EQ(barre(), "encore");
}
