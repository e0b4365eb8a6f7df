#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QRect>

// The settings window as a user meets it: Ctrl+, opens it on the voice page, a click in its
// sidebar moves to another page, Escape hides it and the next opening shows the page left;
// asking the console for the connections opens it on the voice page.
namespace {

class Reglages : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    QString attendreFenetre(const QString &quoi) { return Parcours::attendreFenetre(titreReglages, quoi); }
    bool attendreCachee(const QString &quoi)
    {
        return attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); }, quoi);
    }
    QRect cadre(const QString &id) { return cadreFenetre(id); }

    // The top of the page, right of the sidebar: the section's title and its subtitle, or on the
    // voice page, which has no such heading, its first section's.
    static QRect entete(const QRect &fenetre) { return QRect(fenetre.x() + 200, fenetre.y() + 16, 460, 60); }
    // A section's row in the sidebar, counted from the top.
    static QPoint rangee(const QRect &fenetre, int rang) { return {fenetre.x() + 100, fenetre.y() + 62 + 36 * rang}; }

    bool enteteComme(const QRect &fenetre, const QImage &attendue, const QString &quoi)
    {
        return attendreQue([&] { return photo(QStringLiteral("attente")).copy(entete(fenetre)) == attendue; }, quoi);
    }

    void escape(const QString &id)
    {
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                 QStringLiteral("Escape")});
    }

    static inline QImage s_enteteVoix;
};

TEST_F(Reglages, CtrlCommaOpensTheVoicePageAndTheNextOpeningShowsThePageLeft)
{
    passerAccueil();
    etape(QStringLiteral("Ctrl+, on the canvas"));
    ASSERT_TRUE(fenetreVisible(titreReglages).isEmpty());
    touches(QStringLiteral("ctrl+comma"));
    QString id = attendreFenetre(QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const QRect f = cadreFenetre(id);
    ASSERT_GE(f.width(), 720);
    ASSERT_GE(f.height(), 480);
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the settings window drawn")));
    s_enteteVoix = photo(QStringLiteral("Reglages-voix")).copy(entete(f));
    // The control mode's title first, its subtitle under it: no « Voix » heading above them.
    QRect mode;
    EXPECT_TRUE(attendreQue(
        [&] {
            mode = lireMots(entete(f),
                            {QStringLiteral("Mode"), QStringLiteral("de"), QStringLiteral("contrôle")});
            return !mode.isNull() && !lireMots(entete(f), {QStringLiteral("Ce"), QStringLiteral("qui"),
                                                           QStringLiteral("écoute")})
                                          .isNull();
        },
        QStringLiteral("the control mode's title and subtitle at the top of the voice page")));
    EXPECT_LT(mode.top(), f.y() + 40)
        << "something above the control mode's title, at " << mode.top() - f.y();

    etape(QStringLiteral("the Son row of the sidebar"));
    const QPoint son = rangee(f, 5);
    cliquer(son.x(), son.y());
    ASSERT_TRUE(attendreQue([&] { return photo(QStringLiteral("attente")).copy(entete(f)) != s_enteteVoix; },
                            QStringLiteral("the heading changed to the sound page")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the sound page drawn")));
    const QImage enteteSon = photo(QStringLiteral("Reglages-son")).copy(entete(f));

    etape(QStringLiteral("Escape in the settings window"));
    escape(id);
    ASSERT_TRUE(attendreCachee(QStringLiteral("the settings window hidden")));
    photo(QStringLiteral("Reglages-cachee"));

    etape(QStringLiteral("Ctrl+, again"));
    touches(QStringLiteral("ctrl+comma"));
    id = attendreFenetre(QStringLiteral("the settings window shown again"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(cadreFenetre(id), f) << "the window came back elsewhere";
    EXPECT_TRUE(enteteComme(f, enteteSon, QStringLiteral("the sound page still shown")));
    photo(QStringLiteral("Reglages-son-rouverte"));
    escape(id);
    ASSERT_TRUE(attendreCachee(QStringLiteral("the settings window hidden again")));
}

TEST_F(Reglages, AskingForTheConnectionsOpensTheVoicePage)
{
    ASSERT_FALSE(s_enteteVoix.isNull());
    etape(QStringLiteral("harlunectl commande « montre les connexions »"));
    const auto sortie = c().appel({QStringLiteral("commande"), QStringLiteral("montre les connexions")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    EXPECT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("✓ Réglages — voix (clés)")); },
                            QStringLiteral("the history line of the keys")))
        << c().historique().join(u'\n').toStdString();
    const QString id = attendreFenetre(QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(enteteComme(cadreFenetre(id), s_enteteVoix, QStringLiteral("the voice page shown")));
    photo(QStringLiteral("Reglages-connexions"));
    escape(id);
    ASSERT_TRUE(attendreCachee(QStringLiteral("the settings window hidden")));
}

} // namespace
