#include "journeys/ParcoursSurHote.h"

// A user asks Ridaru, on the SSH host « banc », where the bagpipe is; later, in the aviary, Ctrl+F
// and « cornemuse » find that conversation among the hits, under its thread's name, and Return
// brings its card forward. A word said nowhere finds nothing.
namespace {

// The aviary panel against the right edge, and the list under its search field, in window pixels.
const QRect panneau(1158, 39, 268, 713);
const QRect listeDuPanneau(1160, 145, 264, 300);

class ChercherUneConversation : public wxtest::ParcoursSurHote {
protected:
    static void SetUpTestSuite()
    {
        if (!demarrerHote())
            return;
        ouvrirCockpit({}, declarerHote);
        // The stand-in hermes answers on the host's command line; no gateway runs there.
        s_installe = s_serveur->installer(QStringLiteral("hermes"), wxtest::lireFichier(wxtest::fixture("ssh/hermes")),
                                          s_serveur->home() + QStringLiteral("/.local/bin"));
    }

    // The door's answer to a chat call, as JSON.
    static wxtest::CockpitReel::Sortie porte(QStringList arguments)
    {
        arguments.append(QStringLiteral("--json"));
        return c().appel(arguments);
    }
    // The search field holds the keyboard once its top edge is lit in the accent colour.
    static int bordAllume(const QImage &ecran)
    {
        const QRect bord(1200, 106, 120, 6);
        int n = 0;
        for (int y = bord.top(); y <= bord.bottom(); ++y)
            for (int x = bord.left(); x <= bord.right(); ++x) {
                const QRgb p = ecran.pixel(x, y);
                n += qGreen(p) - qRed(p) > 30 && qBlue(p) - qRed(p) > 40;
            }
        return n;
    }
    // The lines of text the panel's list shows now.
    QList<QPair<int, int>> lignes(const QImage &ecran) { return lignesEncrees(ecran, listeDuPanneau); }
    // Clears the field (Ctrl+A then the new text) and waits for the list to come to rest.
    QImage chercher(const QString &mot, const QString &nom)
    {
        touches(QStringLiteral("ctrl+a"));
        taper(mot);
        attendreImmobile(panneau, QStringLiteral("the hits of « %1 » at rest").arg(mot));
        return photo(nom);
    }

    static inline bool s_installe = false;
};

TEST_F(ChercherUneConversation, AWordSaidInAConversationFindsItAndReturnBringsItsCardForward)
{
    ASSERT_TRUE(s_installe);
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_chat --hote banc --texte « où est la cornemuse ? »"));
    const auto r = porte({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"), QStringLiteral("banc"),
                          QStringLiteral("--texte"), QStringLiteral("où est la cornemuse ?")});
    ASSERT_EQ(r.code, 0) << r.texte.toStdString();
    // The answer is in once the card knows its thread.
    ASSERT_TRUE(attendreQue(
        [] {
            return porte({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"), QStringLiteral("banc")})
                       .data()
                       .value(QStringLiteral("fil"))
                       .toString() == u"sid-neuf";
        },
        QStringLiteral("the answer in, on the thread sid-neuf"), 60000));

    // A text field keeps Ctrl+F for itself: the click lands on the canvas, below the card.
    etape(QStringLiteral("a click on the canvas, Ctrl+F: the aviary shows, its field takes the keys"));
    cliquer(720, 814);
    touches(QStringLiteral("ctrl+f"));
    ASSERT_TRUE(attendreQue([&] { return bordAllume(photo(QStringLiteral("attente"))) > 60; },
                            QStringLiteral("the search field focused, its edge lit")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the aviary at rest")));
    const QImage voliere = photo(QStringLiteral("ChercherUneConversation-voliere"));
    // The conversation's row wears the remote assistant's orange: its paperplane, and the bar of
    // the focused row.
    const auto orange = [](QRgb p) {
        return qRed(p) > 200 && qGreen(p) > 120 && qGreen(p) < 190 && qBlue(p) < 110;
    };
    EXPECT_FALSE(taches(voliere, panneau, orange, 12).isEmpty()) << "no orange in the conversation's row";

    etape(QStringLiteral("« zibeline », said nowhere: nothing found"));
    const QImage rien = chercher(QStringLiteral("zibeline"), QStringLiteral("ChercherUneConversation-rien"));

    etape(QStringLiteral("« cornemuse », said in the conversation: its group and its row"));
    const QImage trouve = chercher(QStringLiteral("cornemuse"), QStringLiteral("ChercherUneConversation-cornemuse"));
    // The empty answer is one sentence; a hit is the group's heading, then the thread's name and
    // its host over two lines.
    EXPECT_LE(lignes(rien).size(), 2) << "nothing should be found for a word never said";
    EXPECT_GE(lignes(trouve).size(), 3) << "the conversation is not among the hits";
    EXPECT_GT(pixelsChanges(rien, trouve, listeDuPanneau), 200);

    etape(QStringLiteral("« reponse BANC », the answer's word and the host: the same hit"));
    const QImage deux = chercher(QStringLiteral("reponse BANC"), QStringLiteral("ChercherUneConversation-reponse-banc"));
    EXPECT_LT(pixelsChanges(trouve, deux, listeDuPanneau), 40) << "another list than the conversation's hit";

    etape(QStringLiteral("Return: the conversation's card brought forward, the search kept"));
    const QImage avant = photo(QStringLiteral("attente"));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendreDessin(avant, QRect(0, 40, 1150, 760), QStringLiteral("the chat card brought forward")));
    EXPECT_LT(pixelsChanges(deux, photo(QStringLiteral("attente")), listeDuPanneau), 40) << "opening a hit cleared the search";
    ASSERT_TRUE(attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("the card at rest")));
    photo(QStringLiteral("ChercherUneConversation-ouverte"));
}

} // namespace
