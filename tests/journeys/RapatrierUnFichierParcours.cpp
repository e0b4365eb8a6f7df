#include "journeys/ParcoursSurHote.h"

#include "support/TestSupport.h"

#include <QDir>

#include <memory>

// A user's agent works on an SSH host « banc » (the throw-away OpenSSH server on 127.0.0.1) and
// names a report it wrote there. The produced-file button of its card first copies the report
// back into this machine's cache, then hands that copy to the desktop's opener, a stand-in that
// notes what it is given.
namespace {

class RapatrierUnFichier : public wxtest::ParcoursSurHote {
protected:
    static void SetUpTestSuite()
    {
        if (!demarrerHote())
            return;
        QDir(s_serveur->home()).mkpath(QStringLiteral("projets"));
        wxtest::ecrireFichier(s_serveur->home() + QStringLiteral("/projets/rapport.pdf"), contenu());
        wxtest::ecrireFichier(s_serveur->home() + QStringLiteral("/projets/ventes.csv"), tableau());
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            declarerHote(k);
            ouvreurQuiNote(k);
        });
    }

    static QByteArray contenu() { return "%PDF-1.4\n% écrit sur banc\n"; }
    static QByteArray tableau() { return "mois;total\njanvier;12\n"; }
    // Where two screens differ inside `zone`: the rightmost changed column and, around it, the
    // middle of the changed rows — on a terminal, the end of the longest new line.
    static QPoint finDuChangement(const QImage &avant, const QImage &apres, const QRect &zone)
    {
        const int droite = droiteChangee(avant, apres, zone);
        if (droite < zone.left())
            return {};
        int haut = -1, bas = -1;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = std::max(zone.left(), droite - 6); x <= droite; ++x)
                if (avant.pixel(x, y) != apres.pixel(x, y)) {
                    haut = haut < 0 ? y : haut;
                    bas = y;
                }
        return haut < 0 ? QPoint() : QPoint(droite - 4, (haut + bas) / 2);
    }
    QStringList ouverts() const
    {
        return QString::fromUtf8(wxtest::lireFichier(c().journal + QStringLiteral("/ouverts.txt")))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // What the agent's pane on the host shows.
    static QString ecranDistant(const QString &tmux)
    {
        return QString::fromUtf8(
            s_serveur->tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-t"), tmux}));
    }
};

TEST_F(RapatrierUnFichier, AReportNamedOnTheHostIsCopiedBackThenOpened)
{
    passerAccueil();
    etape(QStringLiteral("a scene on banc, in projets, with claude opened there"));
    ASSERT_TRUE(s_serveur->installer(QStringLiteral("claude"), wxtest::lireFichier(wxtest::fixture(
                                                                    QStringLiteral("terminals/faux-agent.py")))));
    const auto scene = c().appel({QStringLiteral("commande"), QStringLiteral("nouvelle scene sur banc dans projets")});
    ASSERT_EQ(scene.code, 0) << scene.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("banc · projets"); },
                            QStringLiteral("the scene banc · projets")));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
    QString nom, tmux;
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto liste = agents();
            if (liste.size() != 1 || liste.first().second.isEmpty())
                return false;
            nom = liste.first().first;
            tmux = liste.first().second;
            return ecranDistant(tmux).contains(QStringLiteral("Faux agent pret"));
        },
        QStringLiteral("claude's prompt on the host")));
    const auto auRepos = [&] {
        return attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); }, QStringLiteral("the agent idle"));
    };
    ASSERT_TRUE(auRepos());
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the agent's card at rest"));
    const QImage avant = photo(QStringLiteral("RapatrierUnFichier-avant"));

    etape(QStringLiteral("the agent names the report it wrote in its home on banc"));
    ASSERT_EQ(c().appel({QStringLiteral("souffler"), QStringLiteral("~/projets/rapport.pdf"), QStringLiteral("--agent"), nom})
                  .code,
              0);
    ASSERT_TRUE(attendreQue([&] { return ecranDistant(tmux).contains(QStringLiteral("rapport.pdf")); },
                            QStringLiteral("the path in the pane on the host")));
    // The trailing half of the header, where its controls are (the title may change meanwhile).
    const QRect entete(720, 62, 720, 24);
    ASSERT_TRUE(auRepos());
    ASSERT_TRUE(attendreDessin(avant, entete, QStringLiteral("the produced-file button in the header")));
    attendreImmobile(entete, QStringLiteral("the header at rest"));
    const QImage apres = photo(QStringLiteral("RapatrierUnFichier-produit"));

    etape(QStringLiteral("the header's produced-file button clicked"));
    // The button comes in among the header's trailing controls, pushing those before it to the
    // left: the rightmost column of the header row that changed is its glyph's right edge.
    const int droite = droiteChangee(avant, apres, entete);
    ASSERT_GE(droite, entete.left()) << "no button came into the header";
    cliquer(droite - 6, 74);
    const QString cache = c().maison + QStringLiteral("/.cache/Harlune/becquee-retour/");
    ASSERT_TRUE(attendreQue([&] { return !ouverts().isEmpty(); }, QStringLiteral("a file given to the opener")))
        << c().historique().mid(0, 8).join(u'\n').toStdString();
    const QString ouvert = ouverts().last();
    EXPECT_TRUE(ouvert.startsWith(cache)) << ouvert.toStdString() << " is not the local copy";
    EXPECT_EQ(wxtest::lireFichier(ouvert), contenu());
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Retour ← %1 · rapport.pdf de banc").arg(nom)); },
        QStringLiteral("the history line of the copy")))
        << c().historique().mid(0, 8).join(u'\n').toStdString();
    photo(QStringLiteral("RapatrierUnFichier-ouvert"));

    etape(QStringLiteral("the agent names a table; a Ctrl+click on its path in the pane brings it back"));
    const QRect terminal(0, 90, 1440, 690);
    attendreImmobile(terminal, QStringLiteral("the pane at rest"));
    const QImage sansTableau = photo(QStringLiteral("RapatrierUnFichier-avant-tableau"));
    ASSERT_EQ(c().appel({QStringLiteral("souffler"), QStringLiteral("~/projets/ventes.csv"), QStringLiteral("--agent"), nom}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return ecranDistant(tmux).contains(QStringLiteral("ventes.csv")); },
                            QStringLiteral("the table's path in the pane on the host")));
    ASSERT_TRUE(auRepos());
    ASSERT_TRUE(attendreDessin(sansTableau, terminal, QStringLiteral("the path drawn in the terminal")));
    attendreImmobile(terminal, QStringLiteral("the pane at rest again"));
    const QImage avecTableau = photo(QStringLiteral("RapatrierUnFichier-tableau"));
    const QPoint fin = finDuChangement(sansTableau, avecTableau, terminal);
    ASSERT_FALSE(fin.isNull()) << "nothing new drawn in the pane";
    const qsizetype deja = ouverts().size();
    c().xdo({QStringLiteral("mousemove"), QString::number(fin.x()), QString::number(fin.y()), QStringLiteral("keydown"),
             QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("keyup"),
             QStringLiteral("ctrl")});
    ASSERT_TRUE(attendreQue([&] { return ouverts().size() > deja; }, QStringLiteral("the table given to the opener")))
        << c().historique().mid(0, 8).join(u'\n').toStdString();
    const QString table = ouverts().last();
    EXPECT_TRUE(table.startsWith(cache)) << table.toStdString() << " is not the local copy";
    EXPECT_TRUE(table.endsWith(QStringLiteral("ventes.csv"))) << table.toStdString();
    EXPECT_EQ(wxtest::lireFichier(table), tableau());
    photo(QStringLiteral("RapatrierUnFichier-tableau-ouvert"));

    etape(QStringLiteral(
        "the produced-file button's menu, by the right button: the newest first; the report chosen"));
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the card at rest"));
    const QImage sansMenu = photo(QStringLiteral("attente"));
    const qsizetype avantClicDroit = ouverts().size();
    c().xdo({QStringLiteral("mousemove"), QString::number(droite - 6), QStringLiteral("74"),
             QStringLiteral("click"), QStringLiteral("3")});
    const QRect sousLeBouton = QRect(droite - 320, 78, 640, 160).intersected(QRect(0, 0, 1440, 900));
    ASSERT_TRUE(attendreDessin(sansMenu, sousLeBouton, QStringLiteral("the menu of the produced files")));
    attendreImmobile(sousLeBouton, QStringLiteral("the menu at rest"));
    QRect rapport;
    ASSERT_TRUE(attendreQue(
        [&] { return !(rapport = lireMots(sousLeBouton, {QStringLiteral("rapport.pdf")})).isEmpty(); },
        QStringLiteral("the report in the menu")));
    // The table, named last, stands above it: a line of the menu's text one row over the report's.
    const QImage menu = photo(QStringLiteral("attente"));
    const QRect dessus(rapport.left() - 4, rapport.top() - 24, 120, 20);
    EXPECT_EQ(lignesEncrees(menu, dessus).size(), 1) << "no file listed above the report";
    photo(QStringLiteral("RapatrierUnFichier-menu-fichiers"));
    // The right button only shows the menu: nothing was opened behind it.
    EXPECT_EQ(ouverts().size(), avantClicDroit) << ouverts().join(u'\n').toStdString();
    const qsizetype avantMenu = ouverts().size();
    cliquer(rapport.center().x(), rapport.center().y());
    ASSERT_TRUE(
        attendreQue([&] { return ouverts().size() > avantMenu; }, QStringLiteral("the report given again")))
        << c().historique().mid(0, 8).join(u'\n').toStdString();
    EXPECT_TRUE(ouverts().last().endsWith(QStringLiteral("rapport.pdf"))) << ouverts().last().toStdString();
}

} // namespace
