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
            const QString chantier = k.maison + QStringLiteral("/chantier");
            QByteArray vingt;
            for (int i = 1; i <= 20; ++i)
                vingt += "ligne " + QByteArray::number(i) + "\n";
            wxtest::depotGit(chantier, {{QStringLiteral("src/main.cpp"), vingt}});
            wxtest::ecrireFichier(chantier + QStringLiteral("/src/main.cpp"),
                                  QByteArray(vingt).replace("ligne 12\n", "ligne douze\n"));
        });
    }

    static QString chantier() { return c().maison + QStringLiteral("/chantier"); }
    // The inspector of the Files window standing beside Ada's card.
    static QRect inspecteur() { return QRect(1000, 160, 430, 600); }
    static bool teal(QRgb p) { return qBlue(p) > qRed(p) + 50 && qGreen(p) > qRed(p) + 40; }

    // The inspector's inner right edge: left of the Files window's border, a teal column down
    // its height. A patch sought up to the window's edge joins that border, and its centre then
    // says nothing of where the patch's own control lies.
    static int bordInterieur(const QImage &img)
    {
        const QRect z = inspecteur();
        for (int x = std::min(img.width() - 1, z.right() + 10); x > z.center().x(); --x) {
            int teintes = 0;
            for (int y = z.top(); y <= z.bottom(); ++y)
                teintes += teal(img.pixel(x, y)) ? 1 : 0;
            if (teintes > z.height() * 3 / 4)
                return x - 3;
        }
        return z.right();
    }

    // "Ajouter au panier", the accent text under the comment's field: the teal pixels of the
    // rows just below the field's lower border (the lowest teal line under `ajout`, the line
    // being commented), left of the window's border. Found by rows, not by patches: with some
    // fonts the text comes within a few pixels of that border and a patch joins the two.
    static QRect boutonAjouter(const QImage &img, const QRect &ajout)
    {
        const int droite = bordInterieur(img);
        int bord = -1;
        for (int y = ajout.bottom() + 20; y < std::min(img.height(), ajout.bottom() + 100); ++y) {
            int teintes = 0;
            for (int x = 1000; x < droite; ++x)
                teintes += teal(img.pixel(x, y)) ? 1 : 0;
            if (teintes > 150)
                bord = y;
        }
        QRect texte;
        if (bord < 0)
            return texte;
        for (int y = bord + 2; y < std::min(img.height(), bord + 36); ++y)
            for (int x = 1000; x < droite; ++x)
                if (teal(img.pixel(x, y)))
                    texte |= QRect(x, y, 1, 1);
        return texte;
    }
};

TEST_F(RevoirLeDiffDeAda, ACommentOnLineTwelveReachesHerAsOnePrompt)
{
    passerAccueil();
    etape(QStringLiteral("the next agent called Ada, opened in the repository"));
    ASSERT_EQ(c().appel({QStringLiteral("nommage"), QStringLiteral("Ada")}).code, 0);
    const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                   QStringLiteral("--dossier"), chantier()});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    ASSERT_EQ(premierAgentPret(QStringLiteral("Ada's prompt in her pane")), QStringLiteral("Ada"));

    QImage revue;
    const QList<QRect> verts = revueDansFichiers(QStringLiteral("Ada"), QStringLiteral("main"),
                                                 QStringLiteral("RevoirLeDiffDeAda"), revue);
    ASSERT_FALSE(verts.isEmpty()) << "no review of main.cpp with its added line 12";
    const QRect ajout = verts.first();

    etape(QStringLiteral("line 12 clicked and commented"));
    cliquer(1250, ajout.center().y());
    ASSERT_TRUE(attendreDessin(revue, QRect(1000, ajout.bottom() + 2, 430, 90), QStringLiteral("the comment entry")));
    attendreImmobile(inspecteur(), QStringLiteral("the entry at rest"));
    taper(QStringLiteral("Pourquoi ce changement ?"));
    attendreImmobile(inspecteur(), QStringLiteral("the typed comment"));
    const QImage saisie = photo(QStringLiteral("RevoirLeDiffDeAda-saisie"));
    const QRect ajouter = boutonAjouter(saisie, ajout);
    ASSERT_FALSE(ajouter.isEmpty()) << "no accent button under the entry";
    cliquer(ajouter.center().x(), ajouter.center().y());
    ASSERT_TRUE(attendreDessin(saisie, QRect(1000, 160, 430, 80), QStringLiteral("the basket badge and the send pill")));
    attendreImmobile(inspecteur(), QStringLiteral("the header at rest"));
    const QImage panier = photo(QStringLiteral("RevoirLeDiffDeAda-panier"));

    etape(QStringLiteral("the send pill pressed"));
    const QList<QRect> pilules = taches(panier, QRect(1000, 190, bordInterieur(panier) - 1000, 40), teal, 15);
    ASSERT_FALSE(pilules.isEmpty()) << "no send pill";
    QRect envoyer = pilules.first();
    for (const QRect &r : pilules)
        if (r.right() > envoyer.right())
            envoyer = r;
    cliquer(envoyer.center().x() - 10, envoyer.center().y());
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("✓ Revue → Ada · 1 commentaire(s)")); },
                            QStringLiteral("the sent review in the history")))
        << c().historique().mid(0, 8).join(u'\n').toStdString();

    const QStringList attendu{
        QStringLiteral("> Revue de code — 1 commentaire sur 1 fichier."),
        QStringLiteral("Reprends chaque point ci-dessous, dans l'ordre. Ne touche à rien d'autre. Si un point te "
                       "paraît faux ou ambigu, dis-le au lieu de deviner."),
        QStringLiteral("## src/main.cpp"), QString(), QStringLiteral("- src/main.cpp:12"),
        QStringLiteral("  > ligne douze"), QStringLiteral("  Pourquoi ce changement ?"),
    };
    QStringList volet;
    ASSERT_TRUE(attendreQue(
        [&] {
            volet = c().tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-J"),
                              QStringLiteral("-S"), QStringLiteral("-"), QStringLiteral("-t"), tmuxDe(QStringLiteral("Ada"))})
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
    attendreImmobile(inspecteur(), QStringLiteral("the review at rest"));
    const QImage envoye = photo(QStringLiteral("RevoirLeDiffDeAda-envoye"));
    const QList<QRect> badge = taches(envoye, QRect(1000, 190, 200, 40), [](QRgb p) { return qGray(p) > 90; }, 15);
    ASSERT_FALSE(badge.isEmpty()) << "no basket badge";
    cliquer(badge.first().center().x() + 10, badge.first().center().y());
    ASSERT_TRUE(attendreDessin(envoye, inspecteur(), QStringLiteral("the basket panel")));
    attendreImmobile(inspecteur(), QStringLiteral("the basket at rest"));
    photo(QStringLiteral("RevoirLeDiffDeAda-panier-envoye"));
}

} // namespace
