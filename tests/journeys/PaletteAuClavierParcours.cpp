#include "journeys/Parcours.h"

#include <functional>

// A user who keeps their hands on the keyboard: the palette opens an agent with Up or Tab,
// then Return, and the arrows walk its rows (Down from the field leaves them alone); an order
// the cockpit does not understand leaves the card of what can be said, which Escape, the next
// request and its × each take away.
namespace {

class PaletteAuClavier : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude", "codex", "gemini"}); }

    // The keyboard comes back from a terminal that may hold it, then Ctrl+K and the words.
    void palette(const QString &mots)
    {
        touches(QStringLiteral("ctrl+shift+Escape ctrl+k"));
        taper(mots);
    }
    // The palette's rows, inside the console's pill (its own accent border left out).
    static QRect liste() { return QRect(262, 440, 718, 395); }
    // The row that Return would run: laid on the accent's teal, a large patch, top to bottom.
    static QList<QRect> surlignees(const QImage &ecran)
    {
        return taches(
            ecran, liste(),
            [](QRgb p) { return qGreen(p) - qRed(p) > 14 && qBlue(p) > qGreen(p) && qRed(p) < 70; }, 8000);
    }

    // The header band of the card of what can be said: its danger-tinted strip.
    static QList<QRect> entetesCarte(const QImage &ecran)
    {
        return taches(
            ecran, QRect(300, 100, 840, 720),
            [](QRgb p) { return qRed(p) > 40 && qRed(p) > qBlue(p) + 6 && qRed(p) > qGreen(p) + 6; }, 6000);
    }

    static inline QStringList s_agents;
};

TEST_F(PaletteAuClavier, UpOrTabThenReturnOpensTheHighlightedAgent)
{
    passerAccueil();
    struct Voie {
        QString mot, touche, outil;
    };
    const QList<Voie> voies{{QStringLiteral("codex"), QStringLiteral("Up"), QStringLiteral("codex")},
                            {QStringLiteral("gemini"), QStringLiteral("Tab"), QStringLiteral("gemini")}};
    for (const Voie &v : voies) {
        etape(QStringLiteral("Ctrl+K, « %1 », %2: its row highlighted").arg(v.mot, v.touche));
        palette(v.mot);
        const QImage avant = photo(QStringLiteral("attente"));
        touches(v.touche);
        ASSERT_TRUE(attendreDessin(avant, liste(), QStringLiteral("the row highlighted by %1").arg(v.touche)));
        ASSERT_TRUE(attendreImmobile(liste(), QStringLiteral("the list at rest")));
        EXPECT_EQ(surlignees(photo(QStringLiteral("PaletteAuClavier-") + v.mot)).size(), 1);

        etape(QStringLiteral("Return opens a %1 agent, and no request is sent").arg(v.outil));
        touches(QStringLiteral("Return"));
        const QString nom = nouvelAgent(s_agents);
        ASSERT_FALSE(nom.isEmpty()) << v.mot.toStdString();
        EXPECT_TRUE(tmuxDe(nom).startsWith(QStringLiteral("harlune-") + v.outil)) << tmuxDe(nom).toStdString();
        s_agents << nom;
        for (const QString &ligne : c().historique())
            EXPECT_FALSE(ligne.contains(QStringLiteral("« ") + v.mot)) << ligne.toStdString();
    }
}

TEST_F(PaletteAuClavier, TheArrowsWalkSeveralRows)
{
    etape(QStringLiteral("Ctrl+K, « ouvrir un agent »: several rows"));
    palette(QStringLiteral("ouvrir un agent"));
    ASSERT_TRUE(attendreImmobile(liste(), QStringLiteral("the rows shown")));
    EXPECT_TRUE(surlignees(photo(QStringLiteral("attente"))).isEmpty()) << "nothing highlighted before a key";

    // Up enters at the last row and steps up, Down steps back. Down from the field does
    // nothing: had it entered the list at its first row, the Up after it would leave the list.
    QList<int> hauts;
    for (const QString &touche :
         {QStringLiteral("Down Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Down")}) {
        etape(touche);
        const QImage avant = photo(QStringLiteral("attente"));
        touches(touche);
        ASSERT_TRUE(attendreDessin(avant, liste(), QStringLiteral("the highlight moved by ") + touche));
        ASSERT_TRUE(attendreImmobile(liste(), QStringLiteral("the list at rest")));
        const QList<QRect> s = surlignees(photo(QStringLiteral("attente")));
        ASSERT_EQ(s.size(), 1) << touche.toStdString();
        hauts << s.first().top();
    }
    photo(QStringLiteral("PaletteAuClavier-fleches"));
    ASSERT_EQ(hauts.size(), 4);
    EXPECT_GT(hauts[0], hauts[1]);
    EXPECT_GT(hauts[1], hauts[2]);
    EXPECT_EQ(hauts[3], hauts[1]);

    etape(QStringLiteral("Escape folds the list, a second one empties the field"));
    touches(QStringLiteral("Escape Escape"));
    ASSERT_TRUE(attendreQue([&] { return surlignees(photo(QStringLiteral("attente"))).isEmpty(); },
                            QStringLiteral("the list folded")));
}

TEST_F(PaletteAuClavier, TheCardOfWhatCanBeSaidIsAPassingAnswer)
{
    touches(QStringLiteral("ctrl+shift+Escape"));
    struct Sortie {
        QString comment;
        std::function<void(const QRect &entete)> geste;
    };
    const QList<Sortie> sorties{
        {QStringLiteral("Escape"), [&](const QRect &) { touches(QStringLiteral("Escape")); }},
        // A request the cockpit understands on its own: one it does not (« tout voir » typed is
        // not an order) is answered by the card again, a moment after it went.
        {QStringLiteral("the next request, « en grille »"), [&](const QRect &) { commander(QStringLiteral("en grille")); }},
        // The × ends the header, 37 points from the card's right edge: one click.
        {QStringLiteral("one click on its ×"),
         [&](const QRect &entete) { cliquer(entete.right() - 37, entete.center().y()); }},
    };
    for (const Sortie &s : sorties) {
        etape(QStringLiteral("an order the cockpit does not understand shows the card"));
        commander(QStringLiteral("zorglub wibble frotz"));
        QRect entete;
        ASSERT_TRUE(attendreQue(
            [&] {
                const auto e = entetesCarte(photo(QStringLiteral("attente")));
                return e.size() == 1 && !(entete = e.first()).isEmpty();
            },
            QStringLiteral("the card « Ce que je sais faire » shown")));
        ASSERT_TRUE(attendreImmobile(QRect(entete.left(), entete.top() - 60, entete.width(), 520),
                                     QStringLiteral("the card at rest")));
        entete = entetesCarte(photo(QStringLiteral("PaletteAuClavier-carte"))).value(0);
        ASSERT_FALSE(entete.isEmpty());

        etape(QStringLiteral("taken away by ") + s.comment);
        s.geste(entete);
        ASSERT_TRUE(attendreQue([&] { return entetesCarte(photo(QStringLiteral("attente"))).isEmpty(); },
                                QStringLiteral("the card gone after ") + s.comment));
        // « en grille » lays the windows out again: the next card must not come in while they still move.
        ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the canvas at rest after ") + s.comment));
        // Gone for good: a card that came back here would be the one the next order seems to show.
        ASSERT_TRUE(entetesCarte(photo(QStringLiteral("PaletteAuClavier-sans-carte"))).isEmpty())
            << "the card came back after " << s.comment.toStdString();
    }
}

// The aviary button's tooltip names the stage's key as this keyboard has it.
TEST_F(PaletteAuClavier, TheAviaryButtonsTooltipNamesTheStageKey)
{
    etape(QStringLiteral("the pointer rests on the aviary button, at the end of the input row"));
    const QRect autour(560, 760, 560, 90);
    const QImage avant = photo(QStringLiteral("attente"));
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("965"), QStringLiteral("860")});
    ASSERT_TRUE(attendreDessin(avant, autour, QStringLiteral("the tooltip drawn")));
    ASSERT_TRUE(attendreImmobile(autour, QStringLiteral("the tooltip at rest")));
    photo(QStringLiteral("PaletteAuClavier-infobulle-voliere"));
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("720"), QStringLiteral("300")});
}

// A user who clicked into a terminal then on the empty canvas has the keyboard back: Ctrl+K
// opens the palette and the words go to it, not to the terminal.
TEST_F(PaletteAuClavier, AClickOnTheEmptyCanvasTakesTheKeyboardBackFromATerminal)
{
    ASSERT_FALSE(s_agents.isEmpty());
    const QString nom = s_agents.first();
    etape(QStringLiteral("a click in %1's terminal, then on the empty canvas below them").arg(nom));
    cliquer(300, 400);
    taper(QStringLiteral("qwz"));
    ASSERT_TRUE(attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("qwz")); },
                            QStringLiteral("the terminal holding the keyboard")));
    touches(QStringLiteral("BackSpace BackSpace BackSpace"));
    cliquer(1200, 815);

    etape(QStringLiteral("Ctrl+K, « zorglub »: the palette takes them"));
    const QRect champ(262, 835, 460, 50);
    const QImage avant = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+k"));
    taper(QStringLiteral("zorglub"));
    ASSERT_TRUE(attendreDessin(avant, champ, QStringLiteral("the words in the palette's field")));
    photo(QStringLiteral("PaletteAuClavier-apres-canvas"));
    EXPECT_FALSE(ecranDe(nom).contains(QStringLiteral("zorglub"))) << ecranDe(nom).toStdString();
    touches(QStringLiteral("Escape Escape"));
}

} // namespace
