// The diff review view in a window of its own (software renderer): a real repository's diff,
// a comment typed on line 12, the basket, and the review's bare keys.
#include "app/review/AgentDeTest.h"
#include "app/state/EtatDeTest.h"

#include "cards/PaletteVue.h"
#include "kit/git/DepotTemporaire.h"
#include "mainwindow/OutilsVues.h"
#include "platform/MouvementReduit.h"
#include "review/RevueDiff.h"
#include "windows/FenetresStore.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wxtest::agentDe;

using wxtest::u8;

class VueRevue : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        TypesQml::enregistrer();
        AppState &app = construire();
        QByteArray avant, apres;
        for (int i = 1; i <= 120; ++i) {
            avant += "ligne " + QByteArray::number(i) + '\n';
            const bool changee = (i >= 40 && i <= 47) || (i >= 80 && i <= 87) || i == 118;
            apres += (i == 12 ? "ligne douze, changée" : changee ? "ligne " + QByteArray::number(i) + ", changée"
                                                                 : "ligne " + QByteArray::number(i)) + '\n';
        }
        depot.ecrire(QStringLiteral("src/a.txt"), avant);
        depot.valider();
        depot.ecrire(QStringLiteral("src/a.txt"), apres);
        depot.ecrire(QStringLiteral("notes.txt"), "une\nautre\n");
        RevueDiff::Crochets &c = app.revueDiff().crochets;
        c.selection = [this] { return selection; };
        c.racine = [this] { return depot.racine; };
        c.feuilles = [] { return QStringList{QStringLiteral("src/a.txt"), QStringLiteral("notes.txt")}; };
        c.agentFichiers = [] { return agentDe(QStringLiteral("term.1"), QStringLiteral("Ada"), QStringLiteral("terminal")); };
        c.agentsFichiers = [] {
            return QList<AgentFichiers>{agentDe(QStringLiteral("term.1"), QStringLiteral("Ada"), QStringLiteral("terminal")),
                                     agentDe(QStringLiteral("term.2"), QStringLiteral("Milan"), QStringLiteral("terminal"))};
        };
        c.selectionnerFichier = [this](const QString &chemin) { selection = chemin; };
        selection = depot.racine + QStringLiteral("/src/a.txt");

        composant = std::make_unique<QQmlComponent>(moteur());
        composant->setData(R"(
            import QtQuick
            import "qrc:/wexmoor/review"
            Item {
                id: racine
                required property QtObject revue
                width: 560; height: 520
                VueRevueDiff { anchors.fill: parent; revue: racine.revue; accent: "#5b8cff" }
                RaccourcisRevue { revue: racine.revue }
            })",
                           QUrl(QStringLiteral("qrc:/wexmoor/review/essai.qml")));
        ASSERT_TRUE(composant->isReady()) << composant->errorString().toStdString();
        racine.reset(composant->createWithInitialProperties(
            {{QStringLiteral("revue"), QVariant::fromValue<QObject *>(&app.revueDiff())}}));
        ASSERT_NE(racine, nullptr) << composant->errorString().toStdString();
        fenetre.resize(560, 520);
        qobject_cast<QQuickItem *>(racine.get())->setParentItem(fenetre.contentItem());
        fenetre.show();
        fenetre.requestActivate();
        ASSERT_TRUE(wxtest::attendre([&] { return fenetre.isActive(); }));
        app.revueDiff().basculerRevueFichiers();
        ASSERT_TRUE(wxtest::attendre([&] { return app.revueDiff().store().diff().has_value(); }, 20000));
    }
    void TearDown() override
    {
        racine.reset();
        EtatDeTest::TearDown();
    }
    RevueDiff &revue() { return etat->revueDiff(); }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(fenetre.contentItem(), nom); }
    // The shown row of that name: the list keeps rows it may reuse, hidden, beside the shown ones.
    QQuickItem *rangee(const QString &nom)
    {
        QQuickItem *trouve = nullptr;
        std::function<void(QQuickItem *)> chercher = [&](QQuickItem *i) {
            if (!trouve && i->objectName() == nom && i->isVisible())
                trouve = i;
            for (QQuickItem *e : i->childItems())
                chercher(e);
        };
        chercher(fenetre.contentItem());
        return trouve;
    }
    QString texte(const QString &nom)
    {
        QQuickItem *t = element(nom);
        return t ? t->property("text").toString() : QStringLiteral("<absent>");
    }
    bool montre(const QString &nom)
    {
        QQuickItem *t = element(nom);
        return t && t->isVisible();
    }
    void photographier(const QString &nom)
    {
        const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts/revue");
        QDir().mkpath(dossier);
        QImage image;
        wxtest::attendre([&] { return !(image = fenetre.grabWindow()).isNull(); });
        image.save(dossier + u'/' + nom + QStringLiteral(".png"));
    }

    // One engine for the process: the palette singleton is shared by instance and reads as
    // undefined in a second engine.
    static QQmlEngine *moteur()
    {
        static QQmlEngine *unique = new QQmlEngine;
        return unique;
    }

    DepotTemporaire depot;
    std::optional<QString> selection;
    std::unique_ptr<QQmlComponent> composant;
    std::unique_ptr<QObject> racine;
    QQuickWindow fenetre;
};

TEST_F(VueRevue, ACommentTypedOnLineTwelveJoinsTheBasketAndMarksItsLine)
{
    EXPECT_EQ(texte(QStringLiteral("nomFichierRevue")), QStringLiteral("a.txt"));
    EXPECT_EQ(texte(QStringLiteral("chiffresRevue")), u8("4 hunks · +18 · −18 · modifié"));
    EXPECT_FALSE(montre(QStringLiteral("badgePanier"))) << "an empty basket shows no badge";
    EXPECT_FALSE(montre(QStringLiteral("envoyerRevue")));
    ASSERT_TRUE(wxtest::attendre([&] { return rangee(QStringLiteral("ligneDiff.12")); }));
    EXPECT_FALSE(element(QStringLiteral("positionHunk")) == nullptr);

    wxtest::cliquer(fenetre, rangee(QStringLiteral("ligneDiff.12")));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("saisieRevue")); }));
    QQuickItem *champ = element(QStringLiteral("champCommentaire"));
    ASSERT_NE(champ, nullptr);
    EXPECT_TRUE(champ->hasActiveFocus());
    for (const char c : std::string("Pourquoi ?"))
        QTest::keyClick(&fenetre, c);
    EXPECT_EQ(revue().store().brouillon(), QStringLiteral("Pourquoi ?"));
    EXPECT_EQ(texte(QStringLiteral("validerCommentaire")), QStringLiteral("Ajouter au panier"));
    photographier(QStringLiteral("saisie-ligne-12"));

    wxtest::cliquer(fenetre, element(QStringLiteral("validerCommentaire")));
    ASSERT_TRUE(wxtest::attendre([&] { return !montre(QStringLiteral("saisieRevue")); }));
    ASSERT_EQ(revue().panierRevue().commentaires.size(), 1);
    const CommentaireRevue c = revue().panierRevue().commentaires[0];
    EXPECT_EQ(c.fichier, QStringLiteral("src/a.txt"));
    EXPECT_EQ(c.ligne, 12);
    EXPECT_EQ(c.citation, u8("ligne douze, changée"));
    QQuickItem *marque = wxtest::trouver(rangee(QStringLiteral("ligneDiff.12")), QStringLiteral("marqueCommentaire"));
    ASSERT_NE(marque, nullptr);
    EXPECT_TRUE(marque->isVisible());
    EXPECT_FALSE(wxtest::trouver(rangee(QStringLiteral("ligneDiff.13")), QStringLiteral("marqueCommentaire"))->isVisible());
    EXPECT_EQ(texte(QStringLiteral("texteCommentaire")), QStringLiteral("Pourquoi ?"));
    EXPECT_TRUE(montre(QStringLiteral("badgePanier")));
    EXPECT_EQ(wxtest::trouver(element(QStringLiteral("badgePanier")), QStringLiteral("titrePilule"))->property("text"),
              QStringLiteral("1 commentaire"));
    EXPECT_EQ(wxtest::trouver(element(QStringLiteral("envoyerRevue")), QStringLiteral("titrePilule"))->property("text"),
              u8("Envoyer 1 commentaire à Ada"));
    EXPECT_TRUE(montre(QStringLiteral("envoyerARevue")));

    wxtest::cliquer(fenetre, element(QStringLiteral("badgePanier")));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("panneauPanier")); }));
    EXPECT_EQ(texte(QStringLiteral("etatCommentaire")), u8("à envoyer"));
    photographier(QStringLiteral("panier-ouvert"));

    // Resolved, it stays in the basket without anything to send.
    revue().resoudreCommentaireRevue(c.id);
    ASSERT_TRUE(wxtest::attendre([&] { return !montre(QStringLiteral("envoyerRevue")); }));
    EXPECT_TRUE(montre(QStringLiteral("badgePanier")));
    EXPECT_EQ(texte(QStringLiteral("etatCommentaire")), u8("résolu"));
}

// The four bare letters act only in range: review on, Files window focused, no entry open.
TEST_F(VueRevue, TheBareLettersWalkOnlyInRange)
{
    const auto touche = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(&fenetre, k, m); };
    touche(Qt::Key_N);
    EXPECT_EQ(revue().store().hunk(), 0) << "the Files window does not have the focus";
    etat->fenetres().setFocusId(QStringLiteral("fichiers.fenetre"));
    ASSERT_TRUE(revue().raccourcisEnPortee());
    touche(Qt::Key_N, Qt::ShiftModifier);
    touche(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(revue().store().hunk(), 0) << "only the bare letter moves";
    touche(Qt::Key_N);
    EXPECT_EQ(revue().store().hunk(), 1);
    // The second hunk's header scrolls to the top of the list.
    QQuickItem *liste = element(QStringLiteral("hunksRevue"));
    ASSERT_NE(liste, nullptr);
    // Whether the header showing `position` is at the top of the list (under its margin at the start).
    const auto enHaut = [&](const QString &position) {
        QQuickItem *entete = nullptr;
        std::function<void(QQuickItem *)> chercher = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("positionHunk") && i->property("text") == position && i->isVisible())
                entete = i->parentItem();
            for (QQuickItem *e : i->childItems())
                chercher(e);
        };
        chercher(liste);
        if (!entete)
            return false;
        const double y = entete->mapToItem(liste, QPointF(0, 0)).y();
        return y > -1 && y < liste->property("topMargin").toDouble() + 1;
    };
    EXPECT_TRUE(wxtest::attendre([&] { return enHaut(QStringLiteral("2/4")); }));
    for (int i = 0; i < 3; ++i)
        touche(Qt::Key_N);
    EXPECT_EQ(revue().store().hunk(), 3) << "no wrap past the last hunk";
    for (int i = 0; i < 2; ++i)
        touche(Qt::Key_P);
    touche(Qt::Key_P);
    EXPECT_EQ(revue().store().hunk(), 0);
    // Back at the top once the eased scroll has ended.
    EXPECT_TRUE(wxtest::attendre([&] { return enHaut(QStringLiteral("1/4")); }));
    photographier(QStringLiteral("hunk-courant"));

    // An entry open: the letters are typed into it.
    ASSERT_TRUE(wxtest::attendre([&] { return rangee(QStringLiteral("ligneDiff.12")); }));
    wxtest::cliquer(fenetre, rangee(QStringLiteral("ligneDiff.12")));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("saisieRevue")); }));
    for (Qt::Key k : {Qt::Key_J, Qt::Key_K, Qt::Key_N, Qt::Key_P})
        touche(k);
    EXPECT_EQ(revue().store().brouillon(), QStringLiteral("jknp"));
    EXPECT_EQ(revue().store().hunk(), 0);
    EXPECT_EQ(selection, depot.racine + QStringLiteral("/src/a.txt"));
    revue().store().annulerSaisie();

    touche(Qt::Key_J);
    EXPECT_EQ(selection, depot.racine + QStringLiteral("/notes.txt"));
    touche(Qt::Key_J);
    EXPECT_EQ(selection, depot.racine + QStringLiteral("/notes.txt")) << "no step past the last file";
    ASSERT_TRUE(wxtest::attendre([&] { return !revue().store().enCours(); }, 20000));
    EXPECT_EQ(texte(QStringLiteral("chiffresRevue")), u8("1 hunk · +2 · créé"));

    revue().basculerRevueFichiers();
    touche(Qt::Key_K);
    EXPECT_EQ(selection, depot.racine + QStringLiteral("/notes.txt")) << "the review is off";
}

TEST_F(VueRevue, TheCurrentHunksMarkEasesOffWhenTheNextHunkIsTaken)
{
    etat->fenetres().setFocusId(QStringLiteral("fichiers.fenetre"));
    ASSERT_TRUE(revue().raccourcisEnPortee());
    // The first hunk's header, marked as the current one.
    QQuickItem *entete = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        QQuickItem *p = rangee(QStringLiteral("positionHunk"));
        entete = p && p->property("text") == QStringLiteral("1/4") ? p->parentItem() : nullptr;
        return entete != nullptr;
    }));
    const QColor marque = entete->property("color").value<QColor>();
    const QColor repos = element(QStringLiteral("vueRevueDiff"))->property("fondHunk").value<QColor>();
    ASSERT_NE(marque, repos);
    QTest::keyClick(&fenetre, Qt::Key_N);
    ASSERT_EQ(revue().store().hunk(), 1);
    EXPECT_NE(entete->property("color").value<QColor>(), repos)
        << "the mark leaves at once instead of easing";
    EXPECT_TRUE(wxtest::attendre([&] { return entete->property("color").value<QColor>() == repos; }));
}

// The header, the body's message and the basket's rows wear their faces and sizes; the send-to
// menu heads its agents with its one section; the basket panel opens and closes with its ease.
TEST_F(VueRevue, TheHeaderAndTheBasketWearTheirSizesAndThePanelEases)
{
    ASSERT_TRUE(wxtest::attendre([&] { return rangee(QStringLiteral("ligneDiff.12")); }));
    wxtest::cliquer(fenetre, rangee(QStringLiteral("ligneDiff.12")));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("saisieRevue")); }));
    revue().store().setBrouillon(QStringLiteral("Pourquoi ?"));
    revue().validerCommentaireRevue();
    ASSERT_EQ(revue().panierRevue().commentaires.size(), 1);

    QQuickItem *panneau = element(QStringLiteral("panneauPanier"));
    ASSERT_NE(panneau, nullptr);
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    for (const bool reduit : {false, true}) {
        MouvementReduit::simuler(reduit);
        const auto ouvert = [&] {
            return panneau->isVisible() &&
                   panneau->height() == panneau->property("hauteurOuverte").toDouble();
        };
        revue().basculerPanier();
        if (reduit) {
            EXPECT_TRUE(ouvert()) << "reduced motion: it opens at once";
        } else {
            EXPECT_FALSE(ouvert()) << "it opened at once";
            EXPECT_TRUE(wxtest::attendre(ouvert));
        }
        if (reduit)
            break;
        revue().basculerPanier();
        EXPECT_TRUE(panneau->isVisible()) << "it closed at once";
        EXPECT_TRUE(wxtest::attendre([&] { return !panneau->isVisible(); }));
    }
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("ancreCommentaire")); }));
    photographier(QStringLiteral("entete-et-panier"));

    struct Taille {
        QString dans, nom;
        double points;
        bool terminal;
    };
    const QString mono = PaletteVue::instance().familleMono();
    for (const Taille &t :
         {Taille{{}, QStringLiteral("glypheRevue"), 10, true},
          Taille{{}, QStringLiteral("nomFichierRevue"), 11, true},
          Taille{{}, QStringLiteral("chiffresRevue"), 9, false},
          Taille{{}, QStringLiteral("messageCorpsRevue"), 10.5, false},
          Taille{QStringLiteral("badgePanier"), QStringLiteral("titrePilule"), 10.5, false},
          Taille{QStringLiteral("quitterRevue"), QStringLiteral("titrePilule"), 10.5, false},
          Taille{QStringLiteral("panneauPanier"), QStringLiteral("ancreCommentaire"), 9, false},
          Taille{QStringLiteral("panneauPanier"), QStringLiteral("etatCommentaire"), 9, false},
          Taille{QStringLiteral("panneauPanier"), QStringLiteral("texteCommentaire"), 10.5, false}}) {
        QQuickItem *dans = t.dans.isEmpty() ? fenetre.contentItem() : element(t.dans);
        ASSERT_NE(dans, nullptr) << t.dans.toStdString();
        QQuickItem *texte = wxtest::trouver(dans, t.nom);
        ASSERT_NE(texte, nullptr) << t.nom.toStdString();
        const QFont f = texte->property("font").value<QFont>();
        EXPECT_DOUBLE_EQ(f.pointSizeF(), PaletteVue::instance().pt(t.points)) << t.nom.toStdString();
        if (t.terminal) {
            EXPECT_EQ(f.family(), mono) << t.nom.toStdString();
        }
    }

    QQuickItem *envoyerA = element(QStringLiteral("envoyerARevue"));
    ASSERT_NE(envoyerA, nullptr);
    QObject *menu = envoyerA->findChild<QObject *>(QStringLiteral("menuAgents"));
    ASSERT_NE(menu, nullptr);
    QQuickItem *premier = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, premier), Q_ARG(int, 0));
    ASSERT_NE(premier, nullptr);
    EXPECT_EQ(premier->property("text").toString(), QStringLiteral("Le panier entier"));
    EXPECT_FALSE(premier->isEnabled()) << "a heading is not a choice";
    QQuickItem *milan = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, milan), Q_ARG(int, 1));
    ASSERT_NE(milan, nullptr);
    EXPECT_TRUE(milan->property("text").toString().endsWith(QStringLiteral("Milan")));
}

// The hunk headers, the diff lines with their gutter and mark, and the comment entry wear their
// faces and sizes: the diff in the terminal face in force, the rest in the system face.
TEST_F(VueRevue, TheHunksLinesAndEntryWearTheirFacesAndSizes)
{
    ASSERT_TRUE(wxtest::attendre([&] { return rangee(QStringLiteral("ligneDiff.12")); }));
    wxtest::cliquer(fenetre, rangee(QStringLiteral("ligneDiff.12")));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("saisieRevue")); }));
    const PaletteVue &palette = PaletteVue::instance();
    const QString mono = palette.familleMono();
    const auto taille = [&](QQuickItem *texte, double points, bool terminal) {
        ASSERT_NE(texte, nullptr);
        const QFont f = texte->property("font").value<QFont>();
        EXPECT_DOUBLE_EQ(f.pointSizeF(), palette.pt(points)) << texte->objectName().toStdString();
        if (terminal) {
            EXPECT_EQ(f.family(), mono) << texte->objectName().toStdString();
        }
    };
    taille(element(QStringLiteral("champCommentaire")), 10.5, false);
    taille(element(QStringLiteral("annulerCommentaire")), 10.5, false);
    taille(element(QStringLiteral("validerCommentaire")), 10.5, false);
    // Two lines high while empty.
    QQuickItem *champ = element(QStringLiteral("champCommentaire"));
    const double ligne = QFontMetricsF(champ->property("font").value<QFont>()).lineSpacing();
    EXPECT_NEAR(champ->height(), 2 * ligne + 10, 1);
    revue().store().setBrouillon(QStringLiteral("Pourquoi ?"));
    revue().validerCommentaireRevue();
    ASSERT_TRUE(wxtest::attendre([&] { return !montre(QStringLiteral("saisieRevue")); }));

    QQuickItem *douze = rangee(QStringLiteral("ligneDiff.12"));
    ASSERT_NE(douze, nullptr);
    taille(wxtest::trouver(douze, QStringLiteral("texteLigneDiff")), 10.5, true);
    taille(wxtest::trouver(douze, QStringLiteral("marqueCommentaire")), 9, false);
    QObject *gouttiere = nullptr;
    for (QQuickItem *enfant : douze->childItems())
        if (enfant->inherits("GouttiereDiff"))
            gouttiere = enfant;
    ASSERT_NE(gouttiere, nullptr);
    const QFont signe = gouttiere->property("policeSigne").value<QFont>();
    EXPECT_EQ(signe.family(), mono);
    EXPECT_DOUBLE_EQ(signe.pointSizeF(), palette.pt(10.5));
    EXPECT_DOUBLE_EQ(gouttiere->property("policeNumeros").value<QFont>().pointSizeF(), palette.pt(9));
    QQuickItem *position = rangee(QStringLiteral("positionHunk"));
    ASSERT_NE(position, nullptr);
    taille(position, 9, false);
    taille(wxtest::trouver(position->parentItem(), QStringLiteral("texteHunk")), 10, true);
    photographier(QStringLiteral("hunks-et-lignes"));
}

} // namespace
