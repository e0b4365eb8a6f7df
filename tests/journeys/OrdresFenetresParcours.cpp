#include "journeys/Parcours.h"
#include "support/ImpressionQt.h"

#include <QSet>

#include <algorithm>

#include <cstdio>

// A user names agents, then focuses, enlarges and closes them by typed orders in the console,
// in French and in English, possessives included, and closes the last one by its card's close
// button. After every step the door lists exactly the agents that should still be there: an
// order closes the agent it names and no other, and one that names an unknown agent closes
// nothing and the cockpit says so.
namespace {

class OrdresFenetres : public wxtest::Parcours {
protected:
    // The band where the headers of the top row of cards lie, above any terminal's blinking
    // cursor: still once the cards have stopped moving. The close control of a card alone on
    // the canvas, at the right end of its header.
    static inline const QRect entetes{0, 40, 1440, 52};
    static inline const QPoint fermerSeule{1403, 74};
    // Where the next order clicks the console's field.
    static inline int s_x = 460;

    static void SetUpTestSuite()
    {
        // What the cockpit says goes to a file: its answers are read there.
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) { k.enregistrerLaVoix(); });
    }

    QSet<QString> presents()
    {
        QSet<QString> noms;
        for (const auto &[nom, tmux] : agents())
            noms.insert(nom);
        return noms;
    }

    // How many times the cockpit said something that begins with `debut`.
    qsizetype dits(const QString &debut)
    {
        const QStringList lignes = c().ditsParLaVoix();
        return std::count_if(lignes.begin(), lignes.end(), [&](const QString &l) { return l.startsWith(debut); });
    }

    // Types `ordre` in the console and waits until the cockpit says `reponse` once more.
    void ordonner(const QString &ordre, const QString &reponse)
    {
        etape(QStringLiteral("« %1 » typed in the console").arg(ordre));
        const qsizetype avant = dits(reponse);
        // Short orders follow each other within a double-click's time: three clicks on one spot
        // would be a triple click, which selects the field's text without giving it the keyboard.
        cliquer(s_x, 860);
        s_x = s_x == 460 ? 660 : 460;
        taper(ordre);
        touches(QStringLiteral("Return"));
        if (attendreQue([&] { return dits(reponse) > avant; },
                        QStringLiteral("the cockpit saying « %1 »").arg(reponse)))
            return;
        // What the user would look at: what was said last, and where the typed words went.
        std::fprintf(stderr, "=== the cockpit said last: %s\n",
                     qPrintable(c().ditsParLaVoix().mid(c().ditsParLaVoix().size() - 3).join(u" | ")));
        for (const auto &[nom, tmux] : agents())
            std::fprintf(stderr, "=== %s read: %s\n", qPrintable(nom),
                         c().octetsLus(sessionDe(nom)).right(200).toPercentEncoding(" :,'").constData());
    }

    // The door lists these agents and no other.
    void restent(const QSet<QString> &attendus, const QString &apres)
    {
        etape(QStringLiteral("after « %1 », the door lists exactly the agents still expected").arg(apres));
        EXPECT_EQ(presents(), attendus) << apres.toStdString();
    }

    // Opens one claude per name through the door, each waited for until its prompt shows.
    void ouvrir(const QStringList &noms)
    {
        for (const QString &nom : noms) {
            etape(QStringLiteral("harlunectl ouvrir_agent --cli claude, to be called %1").arg(nom));
            const auto sortie =
                c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
            ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
            attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Faux agent pret")); },
                        QStringLiteral("%1 opened with its prompt in its pane").arg(nom));
        }
    }
};

TEST_F(OrdresFenetres, AgentsTakeTheNamesATypedOrderGives)
{
    passerAccueil();
    ordonner(QStringLiteral("appelle mes agents : Alouette, Busard, Courlis et Draine"),
             QStringLiteral("Les prochains agents s'appelleront Alouette, Busard, Courlis, Draine."));
    ouvrir({"Alouette", "Busard", "Courlis", "Draine"});
    restent({"Alouette", "Busard", "Courlis", "Draine"}, QStringLiteral("four agents opened"));
}

TEST_F(OrdresFenetres, FocusAndEnlargeTheNamedAgentAndOpenNothing)
{
    const QSet<QString> quatre{"Alouette", "Busard", "Courlis", "Draine"};
    ASSERT_EQ(presents(), quatre);
    ordonner(QStringLiteral("focus on Alouette's terminal"), QStringLiteral("Alouette passe sur la scène."));
    restent(quatre, QStringLiteral("focus on Alouette's terminal"));
    QImage avant = photo(QStringLiteral("attente"));
    ordonner(QStringLiteral("agrandis le terminal de Busard"), QStringLiteral("Busard prend toute la place."));
    attendreDessin(avant, entetes, QStringLiteral("Busard's card moving to the top"));
    attendreImmobile(entetes, QStringLiteral("Busard's card enlarged and still"));
    photo(QStringLiteral("OrdresFenetres-Busard-agrandi"));
    restent(quatre, QStringLiteral("agrandis le terminal de Busard"));
    avant = photo(QStringLiteral("attente"));
    ordonner(QStringLiteral("maximize Courlis's terminal"), QStringLiteral("Courlis prend toute la place."));
    attendreDessin(avant, entetes, QStringLiteral("Courlis's card taking Busard's place"));
    attendreImmobile(entetes, QStringLiteral("Courlis's card enlarged and still"));
    photo(QStringLiteral("OrdresFenetres-Courlis-agrandi"));
    restent(quatre, QStringLiteral("maximize Courlis's terminal"));
    ordonner(QStringLiteral("remets les fenetres"), QStringLiteral("Je remets les fenêtres en place."));
    restent(quatre, QStringLiteral("remets les fenetres"));
}

TEST_F(OrdresFenetres, ACloseOrderClosesTheAgentItNamesAndNoOther)
{
    QSet<QString> attendus{"Alouette", "Busard", "Courlis", "Draine"};
    ASSERT_EQ(presents(), attendus);
    ordonner(QStringLiteral("focus on Alouette"), QStringLiteral("Alouette passe sur la scène."));

    struct Pas {
        QString ordre;
        QString reponse;
        QString ferme; // the agent that goes; empty: none
    };
    // Alouette holds the focus while other agents are named.
    const QList<Pas> premiers{
        {"close Busard's terminal", "Terminal Busard fermé.", "Busard"},
        {"close Zorglub's terminal", "Je ne trouve aucune session nommée Zorglub.", ""},
        {"ferme le terminal de Zorglub", "Je ne trouve aucune session nommée Zorglub.", ""},
        {"ferme le terminal de Courlis", "Terminal Courlis fermé.", "Courlis"},
        // Only an order that names nobody takes the focused agent.
        {"montre-moi Draine", "Draine passe sur la scène.", ""},
        {"ferme ce terminal", "Terminal Draine fermé.", "Draine"},
    };
    for (const Pas &p : premiers) {
        ordonner(p.ordre, p.reponse);
        attendus.remove(p.ferme);
        restent(attendus, p.ordre);
    }

    ordonner(QStringLiteral("name my agents: Eider, Fauvette and Grive"),
             QStringLiteral("Les prochains agents s'appelleront Eider, Fauvette, Grive."));
    ouvrir({"Eider", "Fauvette", "Grive"});
    attendus += {"Eider", "Fauvette", "Grive"};
    restent(attendus, QStringLiteral("three more agents opened"));
    const QList<Pas> suivants{
        {"ferme Eider", "Terminal Eider fermé.", "Eider"},
        {"close the terminal of Fauvette", "Terminal Fauvette fermé.", "Fauvette"},
        {"focus on Grive", "Grive passe sur la scène.", ""},
        {"close this terminal", "Terminal Grive fermé.", "Grive"},
    };
    for (const Pas &p : suivants) {
        ordonner(p.ordre, p.reponse);
        attendus.remove(p.ferme);
        restent(attendus, p.ordre);
    }
    EXPECT_EQ(attendus, QSet<QString>{"Alouette"});
}

TEST_F(OrdresFenetres, TheCardsCloseButtonClosesItsAgent)
{
    ASSERT_EQ(presents(), QSet<QString>{"Alouette"});
    // In the grid, a card alone takes the whole canvas: its close control is at a known place.
    // The layout that followed the last close may have put it there already (it does, once it
    // has had time to end), so what is awaited is the control in its place, not a change.
    ordonner(QStringLiteral("organise en grille"), QStringLiteral("En grille — "));
    attendreQue([&] { return clairs(photo(QStringLiteral("attente")), QRect(fermerSeule - QPoint(8, 8), QSize(17, 17))) > 8; },
                QStringLiteral("Alouette's close control at the top right of the canvas"));
    attendreImmobile(entetes, QStringLiteral("Alouette's card still at the top"));
    photo(QStringLiteral("OrdresFenetres-avant-clic"));
    etape(QStringLiteral("a click on the close control of Alouette's card header"));
    cliquer(fermerSeule.x(), fermerSeule.y());
    attendreQue([&] { return presents().isEmpty(); }, QStringLiteral("Alouette gone from the door's list"));
    attendreQue([&] { return tmuxDe(QStringLiteral("Alouette")).isEmpty(); },
                QStringLiteral("Alouette's tmux session ended"));
}

} // namespace
