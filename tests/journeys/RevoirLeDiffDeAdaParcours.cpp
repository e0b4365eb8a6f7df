#include "journeys/Parcours.h"

#include "support/TestSupport.h"

// A user reviews what Ada changed: her terminal works in a repository where she rewrote line 12
// of src/main.cpp. In the Files window the user switches the preview to the diff, comments on
// line 12, and sends the basket: Ada's pane shows the review prompt's lines, and the comment
// reads as sent.
namespace {

class RevoirLeDiffDeAda : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            // Like claude, the fake agent keeps a paste's lines in its input until Return.
            k.env.insert(QStringLiteral("FAUX_AGENT_COLLAGE_ENTIER"), QStringLiteral("1"));
            depotLigneDouzeChangee(k.maison + QStringLiteral("/chantier"));
        });
    }

    static QString chantier() { return c().maison + QStringLiteral("/chantier"); }
};

TEST_F(RevoirLeDiffDeAda, ACommentOnLineTwelveReachesHerAsOnePrompt)
{
    passerAccueil();
    ASSERT_TRUE(ouvrirAdaDans(chantier()));

    QImage revue;
    const QList<QRect> verts = revueDansFichiers(QStringLiteral("Ada"), QStringLiteral("main"),
                                                 QStringLiteral("RevoirLeDiffDeAda"), revue);
    ASSERT_FALSE(verts.isEmpty()) << "no review of main.cpp with its added line 12";
    const QRect ajout = verts.first();

    ASSERT_TRUE(commenterEtEnvoyer(revue, ajout, QStringLiteral("Pourquoi ce changement ?"),
                                   QStringLiteral("Ada"), QStringLiteral("RevoirLeDiffDeAda")));

    const QStringList attendu{
        QStringLiteral("> Revue de code — 1 commentaire sur 1 fichier."),
        QStringLiteral(
            "Reprends chaque point ci-dessous, dans l'ordre. Ne touche à rien d'autre. Si un point te "
            "paraît faux ou ambigu, dis-le au lieu de deviner."),
        QStringLiteral("## src/main.cpp"),
        QString(),
        QStringLiteral("- src/main.cpp:12"),
        QStringLiteral("  > ligne douze"),
        QStringLiteral("  Pourquoi ce changement ?"),
    };
    QStringList volet;
    ASSERT_TRUE(attendreQue(
        [&] {
            volet = c().tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-J"),
                              QStringLiteral("-S"), QStringLiteral("-"), QStringLiteral("-t"),
                              tmuxDe(QStringLiteral("Ada"))})
                        .split(u'\n');
            for (QString &l : volet)
                while (l.endsWith(u' '))
                    l.chop(1);
            const qsizetype debut = volet.indexOf(attendu.first());
            return debut >= 0 && volet.mid(debut, attendu.size()) == attendu &&
                   volet.contains(QStringLiteral("Reçu : 7 lignes"));
        },
        QStringLiteral("the prompt's lines in Ada's pane")))
        << volet.join(u'\n').toStdString();

    etape(QStringLiteral("the basket opened: the comment reads sent"));
    attendreImmobile(inspecteurFichiers(), QStringLiteral("the review at rest"));
    const QImage envoye = photo(QStringLiteral("RevoirLeDiffDeAda-envoye"));
    const QList<QRect> badge = taches(
        envoye, QRect(1000, 190, 200, 40), [](QRgb p) { return qGray(p) > 90; }, 15);
    ASSERT_FALSE(badge.isEmpty()) << "no basket badge";
    cliquer(badge.first().center().x() + 10, badge.first().center().y());
    ASSERT_TRUE(attendreDessin(envoye, inspecteurFichiers(), QStringLiteral("the basket panel")));
    attendreImmobile(inspecteurFichiers(), QStringLiteral("the basket at rest"));
    photo(QStringLiteral("RevoirLeDiffDeAda-panier-envoye"));
}

} // namespace
