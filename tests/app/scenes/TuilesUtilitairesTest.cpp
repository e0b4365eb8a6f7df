#include "app/canvas/CanvasDeTest.h"

#include "door/PorteApplication.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "state/HudStore.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

namespace {

using namespace TuilesUtilitaires;

class Tuiles : public wxtest::CanvasDeTest {
protected:
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        preparer();
        choreo().sources.observerBrevet = [this](GesteBrevet g) { gestes.append(g); };
    }
    QStringList toasts(const QSignalSpy &spy) const
    {
        QStringList l;
        for (const QVariantList &s : spy)
            l << s.first().toString();
        return l;
    }
    QList<GesteBrevet> gestes;
};

struct CasTuile {
    const char *nom;
    SurfaceUtilitaire surface;
    void (*montrer)(AppState &, bool);
    bool (TuilesStore::*visible)() const;
    const char *ouverture;
    const char *fermeture;
    QStringList toastsOuverture;
    QList<GesteBrevet> gestesOuverture;
};

const CasTuile casTuiles[] = {
    {"focus", SurfaceUtilitaire::musique, &setFocus, &TuilesStore::focusVisible, "focus-open", "focus-close",
     {"Focus ouvert — stations ou lien YouTube"}, {}},
    {"navigateur", SurfaceUtilitaire::navigateur, &setBrowser, &TuilesStore::browserVisible, "browser-open",
     "browser-close", {}, {GesteBrevet::webOuvert}},
};

TEST_F(Tuiles, ShowingTwiceIsOnceAndHidingTakesTheTileOffTheCanvas)
{
    for (const CasTuile &c : casTuiles) {
        SCOPED_TRACE(c.nom);
        AppState &app = *etat;
        const QString id = SurfacesUtilitaires::cardId(c.surface);
        ouvrir({"term.1"});
        QSignalSpy passes(&choreo(), &Choregraphe::passe);
        QSignalSpy annonces(&app.hud(), &HudStore::annonce);
        gestes.clear();

        c.montrer(app, true);
        c.montrer(app, true);
        EXPECT_TRUE((app.tuiles().*c.visible)());
        ASSERT_EQ(passes.count(), 1);
        EXPECT_EQ(passes.first(), (QVariantList{c.ouverture, true, false}));
        EXPECT_EQ(toasts(annonces), c.toastsOuverture);
        EXPECT_EQ(gestes, c.gestesOuverture);
        EXPECT_GT(fenetres().rangs().value(id), fenetres().rangs().value("term.1")) << "the next free rank";
        ASSERT_TRUE(geo().positions().contains(id)) << "the pass placed it";

        // Pinned and in focus: hiding forgets all of it.
        choreo().setEpingles({id, "term.1"});
        fenetres().setFocusId(id);
        c.montrer(app, false);
        c.montrer(app, false);
        EXPECT_FALSE((app.tuiles().*c.visible)());
        ASSERT_EQ(passes.count(), 2);
        EXPECT_EQ(passes.last(), (QVariantList{c.fermeture, true, false}));
        EXPECT_FALSE(fenetres().rangs().contains(id));
        EXPECT_FALSE(geo().positions().contains(id));
        EXPECT_FALSE(geo().sizes().contains(id));
        EXPECT_EQ(choreo().epingles(), (QSet<QString>{"term.1"}));
        EXPECT_EQ(fenetres().focusId(), std::nullopt);

        // The focus elsewhere stays where it is.
        c.montrer(app, true);
        fenetres().setFocusId(QStringLiteral("term.1"));
        c.montrer(app, false);
        EXPECT_EQ(fenetres().focusId(), "term.1");
        EXPECT_TRUE(fenetres().rangs().contains("term.1"));
    }
}

TEST_F(Tuiles, HidingTheMaximisedTileLetsGoOfTheMaximisedWindow)
{
    setBrowser(*etat, true);
    fenetres().setAgrandieId(QStringLiteral("card.browser"));
    setBrowser(*etat, false);
    EXPECT_EQ(fenetres().agrandieId(), std::nullopt);
}

TEST_F(Tuiles, AWebPageOpensTheBrowserLoadsAndAnnouncesOnlyANonEmptyText)
{
    QList<QUrl> charges;
    etat->tuiles().loadURL = [&](const QUrl &u) { charges.append(u); };
    QSignalSpy annonces(&etat->hud(), &HudStore::annonce);

    openWebInCard(*etat, QUrl("https://example.org/a"), QStringLiteral(""));
    EXPECT_TRUE(etat->tuiles().browserVisible());
    EXPECT_EQ(gestes, (QList<GesteBrevet>{GesteBrevet::webOuvert, GesteBrevet::webOuvert}));
    EXPECT_TRUE(annonces.isEmpty());
    EXPECT_TRUE(parole->dites.isEmpty());

    openWebInCard(*etat, QUrl("https://example.org/b"), QStringLiteral("Page b"));
    EXPECT_EQ(charges, (QList<QUrl>{QUrl("https://example.org/a"), QUrl("https://example.org/b")}));
    EXPECT_EQ(gestes.size(), 3) << "already shown: only the load's own gesture";
    EXPECT_EQ(toasts(annonces), QStringList{"Page b"});
    EXPECT_EQ(parole->dites, QStringList{"Page b"});
}

// The door's close hides the browser tile, and answers that it is closed when it was hidden
// already; the focus tile does not close that way, shown or not.
TEST_F(Tuiles, TheDoorsCloseVerbClosesTheBrowserTileOnly)
{
    PorteApplication porte(*etat);
    for (const CasTuile &c : casTuiles) {
        SCOPED_TRACE(c.nom);
        const QString id = SurfacesUtilitaires::cardId(c.surface);
        const bool navigateur = c.surface == SurfaceUtilitaire::navigateur;
        EXPECT_EQ(porte.fermerNoeud(id), navigateur);
        c.montrer(*etat, true);
        EXPECT_EQ(porte.fermerNoeud(id), navigateur);
        EXPECT_EQ((etat->tuiles().*c.visible)(), !navigateur);
        EXPECT_EQ(fenetres().rangs().contains(id), !navigateur);
        c.montrer(*etat, false);
    }
}

// ---------------------------------------------------------------- focus targets

struct CasCible {
    const char *nom;
    std::function<void(Tuiles &, AppState &)> poser;
    const char *cible;
    std::optional<QString> regard; // the node brought before the eyes; none: the camera stays
    const char *toast;
};

class Cibles : public Tuiles {
public:
    void missions(QStringList ids) { choreo().sources.missions = [ids] { return ids; }; }
    void jobs() { choreo().sources.jobs = [] { return 1; }; }
    void memoire(QStringList ids) { choreo().sources.memoireCards = [ids] { return ids; }; }
    void note(AppState &app, const QString &id)
    {
        app.setNotes({NoteItem{id, QStringLiteral("texte"), QDateTime::currentDateTimeUtc()}});
    }
    using Tuiles::ouvrir;
};

TEST_F(Cibles, EachFamilyFindsItsFirstWindowOrSaysThereIsNone)
{
    const CasCible cas[] = {
        {"jobs alone", [](Tuiles &t, AppState &) { static_cast<Cibles &>(t).jobs(); }, "missions", "card.jobs",
         "→ Missions"},
        {"a mission wins over an earlier jobs card",
         [](Tuiles &t, AppState &) {
             auto &c = static_cast<Cibles &>(t);
             c.ouvrir({"card.jobs"});
             c.jobs();
             c.missions({"m1"});
         },
         "missions", "mission.m1", "→ Missions"},
        {"no mission", [](Tuiles &, AppState &) {}, "missions", std::nullopt,
         "Aucune mission en vol — « lance une mission : … »"},
        {"memory", [](Tuiles &t, AppState &) { static_cast<Cibles &>(t).memoire({"u1", "u2"}); }, "memoire",
         "mem.u2", "→ Mémoire"},
        {"no memory", [](Tuiles &t, AppState &) { static_cast<Cibles &>(t).missions({"m1"}); }, "memoire",
         std::nullopt, "Rien de posé — « qu'est-ce qu'on a déjà vu là-dessus ? »"},
        {"a note", [](Tuiles &t, AppState &app) { static_cast<Cibles &>(t).note(app, "N1"); }, "notes", "note.N1",
         "→ Notes"},
        {"no note", [](Tuiles &, AppState &) {}, "notes", std::nullopt, "Aucune note — « note : rappeler Odrin demain »"},
        {"crew: the focused window",
         [](Tuiles &t, AppState &app) {
             static_cast<Cibles &>(t).ouvrir({"term.1", "term.2"});
             app.fenetres().setFocusId(QStringLiteral("term.2"));
         },
         "crew", "term.2", "→ Volière"},
        {"crew: else the first in rank order",
         [](Tuiles &t, AppState &) { static_cast<Cibles &>(t).ouvrir({"term.4", "term.3"}); }, "crew", "term.4",
         "→ Volière"},
        {"crew without any window", [](Tuiles &, AppState &) {}, "crew", std::nullopt, "→ Volière"},
    };
    for (const CasCible &c : cas) {
        SCOPED_TRACE(c.nom);
        AppState &app = construire();
        app.choregraphe().viewportChanged({1440, 900});
        c.poser(*this, app);
        app.choregraphe().enrolerLesNoeuds();
        app.choreograph(QStringLiteral("test"), false, true);
        const QPointF camera(-40, 25);
        app.geo().setCamera(camera, 0.8);
        app.hud().setFocusedCardId(std::nullopt);
        QSignalSpy annonces(&app.hud(), &HudStore::annonce);

        focusCible(app, QString::fromUtf8(c.cible));
        EXPECT_EQ(toasts(annonces), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_EQ(app.hud().focusedCardId(), c.regard);
        if (!c.regard) {
            EXPECT_EQ(app.geo().canvasOffset(), camera) << "nothing to show: the camera stays";
        }
        EXPECT_EQ(app.fenetres().voliereVisible(), QByteArray(c.cible) == "crew");
    }
}

TEST_F(Cibles, AnyOtherNameEvenACapitalisedOneResetsTheCamera)
{
    for (const char *nom : {"poste", "Notes", "", "missions "}) {
        SCOPED_TRACE(nom);
        AppState &app = construire();
        note(app, "N1");
        app.geo().setCamera(QPointF(-40, 25), 0.8);
        QSignalSpy annonces(&app.hud(), &HudStore::annonce);
        focusCible(app, QString::fromUtf8(nom));
        EXPECT_EQ(toasts(annonces), QStringList{"→ Vue rangée"});
        EXPECT_EQ(app.geo().canvasScale(), 1.0);
        EXPECT_EQ(app.geo().canvasOffset(), QPointF(0, 0));
        EXPECT_EQ(app.geo().animationCamera(), AnimationLayout::ressort(0.32, 0.86));
    }
}

} // namespace
