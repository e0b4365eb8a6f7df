#include "settings/DefautsReglages.h"
#include "settings/ModeleSon.h"
#include "settings/SonsEvenements.h"

#include "PageReglagesEnTest.h"
#include "support/ImpressionQt.h"
#include "support/TaillesTextes.h"

#include <cmath>
#include <limits>

namespace {

using SonsEvenements::Evenement;

class PageSon : public wxtest::PageReglagesEnTest {
protected:
    PageSon()
        : PageReglagesEnTest("PageSon.qml", {SonsEvenements::cleMaster, SonsEvenements::cleActifs,
                                             SonsEvenements::cleEvenements, SonsEvenements::cleConversation,
                                             SonsEvenements::cleReponses, SonsEvenements::cleVoix})
    {
    }

    static void stocker(const QList<QPair<const char *, QVariant>> &valeurs)
    {
        for (const auto &[cle, v] : valeurs)
            PageReglagesEnTest::stocker(cle, v);
    }

    QQuickItem *curseur(const QString &niveau)
    {
        return wxtest::trouver(element(niveau), QStringLiteral("curseur"));
    }
    QString pourcentage(const QString &niveau)
    {
        return wxtest::trouver(element(niveau), QStringLiteral("pourcentage"))->property("text").toString();
    }
    // The four level controls of the page, top to bottom.
    QStringList pourcentages()
    {
        return {pourcentage(QStringLiteral("niveau.Audio Harlune")),
                pourcentage(QStringLiteral("niveau.evenements")),
                pourcentage(QStringLiteral("niveau.Conversation temps réel")),
                pourcentage(QStringLiteral("niveau.Réponses parlées"))};
    }
    QQuickItem *bascule() { return element(QStringLiteral("bascule.Sons d'événements")); }
    ModeleSon *modele() { return racine->findChild<ModeleSon *>(); }

    // A point on a slider's groove, from its left end (0) to its last pixel (1).
    QPoint surCurseur(QQuickItem *c, double position)
    {
        const double gauche = c->property("leftPadding").toDouble();
        const double utile = c->property("availableWidth").toDouble() - 1;
        return c->mapToScene(QPointF(gauche + position * utile, c->height() / 2)).toPoint();
    }
};

} // namespace

// What is stored, as the page shows it when it is built: a level out of range or of another
// type shows its key's default, the replies fall back on their older key, and building the
// page writes nothing back.
TEST_F(PageSon, ShowsTheStoredLevelsAsTheReadersReadThemAndRewritesNothing)
{
    const struct {
        const char *quoi;
        QList<QPair<const char *, QVariant>> stockes;
        QStringList attendus; // master, events, conversation, replies
        bool actifs;
    } cas[] = {
        {"nothing stored", {}, {"100 %", "60 %", "100 %", "100 %"}, true},
        {"out of range or not numbers",
         {{SonsEvenements::cleMaster, 1.5},
          {SonsEvenements::cleEvenements, -0.1},
          {SonsEvenements::cleConversation, QStringLiteral("fort")},
          {SonsEvenements::cleReponses, true},
          {SonsEvenements::cleActifs, QStringLiteral("false")}},
         {"100 %", "60 %", "100 %", "100 %"},
         true},
        {"only the older replies key",
         {{SonsEvenements::cleVoix, 0.3}},
         {"100 %", "60 %", "100 %", "30 %"},
         true},
        {"the newer replies key out of range decides alone",
         {{SonsEvenements::cleVoix, 0.3}, {SonsEvenements::cleReponses, 2.0}},
         {"100 %", "60 %", "100 %", "100 %"},
         true},
        {"levels that a float reads a hair under",
         {{SonsEvenements::cleMaster, 0.29},
          {SonsEvenements::cleEvenements, 0.57},
          {SonsEvenements::cleConversation, 0.999},
          {SonsEvenements::cleReponses, 0},
          {SonsEvenements::cleActifs, false}},
         {"29 %", "57 %", "99 %", "0 %"},
         false},
    };
    for (const auto &c : cas) {
        effacer();
        stocker(c.stockes);
        const QByteArray avant = fichier();
        construire();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(pourcentages(), c.attendus) << c.quoi;
        EXPECT_EQ(bascule()->property("checked").toBool(), c.actifs) << c.quoi;
        // Off, the event level cannot be moved; the other levels can.
        EXPECT_EQ(curseur(QStringLiteral("niveau.evenements"))->isEnabled(), c.actifs) << c.quoi;
        EXPECT_TRUE(curseur(QStringLiteral("niveau.Audio Harlune"))->isEnabled()) << c.quoi;
        EXPECT_EQ(fichier(), avant) << c.quoi;
        racine.reset();
    }
}

TEST_F(PageSon, EveryStepOfADragIsStoredAndTheLastOneStays)
{
    construire();
    if (HasFatalFailure())
        return;
    QQuickItem *master = curseur(QStringLiteral("niveau.Audio Harlune"));
    ASSERT_NE(master, nullptr);
    QList<double> ecrits;
    QObject::connect(&DefautsReglages::partage(), &DefautsReglages::changee, racine.get(),
                     [&](const QString &cle) {
                         if (cle == QLatin1String(SonsEvenements::cleMaster))
                             ecrits.push_back(UserDefaults::ouvrir()->value(cle).toDouble());
                     });

    // From the right end past the left one, in steps.
    QTest::mousePress(&fenetre, Qt::LeftButton, {}, surCurseur(master, 1.0));
    for (int pas = 1; pas <= 12; ++pas)
        QTest::mouseMove(&fenetre, surCurseur(master, 1.0 - pas / 10.0));
    QTest::mouseRelease(&fenetre, Qt::LeftButton, {}, surCurseur(master, -0.2));

    ASSERT_GE(ecrits.size(), 8) << "the drag was stored only at its end";
    for (qsizetype i = 1; i < ecrits.size(); ++i)
        EXPECT_LE(ecrits[i], ecrits[i - 1]);
    EXPECT_EQ(ecrits.last(), 0.0);
    EXPECT_EQ(SonsEvenements::volumeMaster(), 0.0f);
    EXPECT_EQ(pourcentage(QStringLiteral("niveau.Audio Harlune")), QStringLiteral("0 %"));
    // The other levels were left alone.
    for (const char *cle :
         {SonsEvenements::cleEvenements, SonsEvenements::cleConversation, SonsEvenements::cleReponses})
        EXPECT_FALSE(UserDefaults::ouvrir()->contains(QLatin1String(cle))) << cle;
}

TEST_F(PageSon, MovingTheRepliesWritesTheirNewKeyWhichThenDecides)
{
    stocker({{SonsEvenements::cleVoix, 0.3}});
    construire();
    if (HasFatalFailure())
        return;
    QQuickItem *reponses = curseur(QStringLiteral("niveau.Réponses parlées"));
    QTest::mouseClick(&fenetre, Qt::LeftButton, {}, surCurseur(reponses, 0.75));
    const QVariant ecrit = stocke(SonsEvenements::cleReponses);
    ASSERT_TRUE(ecrit.isValid());
    EXPECT_NEAR(ecrit.toDouble(), 0.75, 0.02);
    EXPECT_FLOAT_EQ(SonsEvenements::volumeReponses(), float(ecrit.toDouble()));
    EXPECT_EQ(stocke(SonsEvenements::cleVoix).toDouble(), 0.3) << "the older key is never written";
}

TEST_F(PageSon, WithEventSoundsOffThePreviewsStillPlayAtTheStoredLevel)
{
    stocker({{SonsEvenements::cleMaster, 0.5}});
    construire();
    if (HasFatalFailure())
        return;
    QList<QPair<Evenement, bool>> lues;
    modele()->setLecture([&](Evenement e, bool force) { lues.push_back({e, force}); });

    wxtest::cliquer(fenetre, bascule());
    EXPECT_FALSE(SonsEvenements::actifs());
    EXPECT_EQ(stocke(SonsEvenements::cleActifs), QVariant(false));
    EXPECT_FALSE(curseur(QStringLiteral("niveau.evenements"))->isEnabled());
    EXPECT_EQ(pourcentage(QStringLiteral("niveau.evenements")), QStringLiteral("60 %"))
        << "the level stays shown";

    QQuickItem *fin = element(QStringLiteral("ecouter.fin"));
    ASSERT_NE(fin, nullptr);
    wxtest::cliquer(fenetre, fin);
    wxtest::cliquer(fenetre, element(QStringLiteral("ecouter.echec")));
    EXPECT_EQ(lues, (QList<QPair<Evenement, bool>>{{Evenement::fin, true}, {Evenement::echec, true}}));

    // What a forced play then rings with what the page stored: the event level times the master.
    QList<QPair<SonsSysteme::Son, float>> joues;
    SonsEvenements::jouerSelon(Evenement::fin, true, *UserDefaults::ouvrir(), false,
                               [&](SonsSysteme::Son s, float v) {
                                   joues.push_back({s, v});
                               });
    EXPECT_EQ(joues, (QList<QPair<SonsSysteme::Son, float>>{{SonsSysteme::Son::glass, 0.3f}}));
    SonsEvenements::jouerSelon(Evenement::fin, false, *UserDefaults::ouvrir(), false,
                               [&](SonsSysteme::Son s, float v) {
                                   joues.push_back({s, v});
                               });
    EXPECT_EQ(joues.size(), 1) << "an agent's end stays silent";
}

TEST_F(PageSon, EachEventRowNamesItsSoundAndItsPreview)
{
    construire();
    if (HasFatalFailure())
        return;
    const QVariantList evenements = modele()->evenements();
    QStringList titres, bulles;
    for (const QVariant &e : evenements) {
        titres << e.toMap().value("titre").toString();
        bulles << e.toMap().value("bulle").toString();
    }
    EXPECT_EQ(titres, (QStringList{"Un agent vous attend", "Session terminée", "Session en échec"}));
    EXPECT_EQ(bulles.at(1), QStringLiteral("Écouter le son « Session terminée »"));
    for (const char *id : {"attention", "fin", "echec"})
        EXPECT_NE(element(QStringLiteral("ecouter.") + id), nullptr) << id;
    wxtest::verifierTailles(racine.get(),
                            {{"titreEvenement.attention", 11.5}, {"titreEvenement.echec", 11.5}});
    wxtest::verifierTailles(element(QStringLiteral("niveau.evenements")), {{"pourcentage", 10.5}});
    // An unknown id plays nothing.
    int lues = 0;
    modele()->setLecture([&](Evenement, bool) { ++lues; });
    modele()->ecouter(QStringLiteral("Glass"));
    EXPECT_EQ(lues, 0);
}

TEST(ModeleSon, ALevelShowsAsAWholePercentTruncated)
{
    const struct {
        double niveau;
        const char *texte;
    } cas[] = {
        {0.0, "0 %"},           {0.0049, "0 %"},         {0.599, "59 %"},
        {double(0.6f), "60 %"}, {double(0.29f), "29 %"}, {0.57, "57 %"},
        {0.999999, "99 %"},     {1.0, "100 %"},          {std::numeric_limits<double>::quiet_NaN(), "0 %"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeleSon::pourcentage(c.niveau), QString::fromUtf8(c.texte)) << c.niveau;
}
