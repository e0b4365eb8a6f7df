#include "aviary/ApercuFichier.h"
#include "aviary/ModeleApercuFichier.h"
#include "mainwindow/OutilsVues.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickView>

namespace {

// The preview panel alone in a 640 × 420 view, fed the content the loader reads from files
// the test writes.
class ApercuFichierVueTest : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;
    QTemporaryDir dossier;
    std::unique_ptr<QQuickView> vue;

    QString ecrire(const QString &nom, const QByteArray &octets)
    {
        QFile f(dossier.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return f.fileName();
    }

    // One engine for the whole case: the palette's singleton belongs to the first one.
    void montrer(const QString &chemin, const QVariantMap &actions = {})
    {
        if (!vue) {
            TypesQml::enregistrer();
            vue = std::make_unique<QQuickView>();
            TypesQml::equiper(*vue->engine());
            vue->setResizeMode(QQuickView::SizeRootObjectToView);
            vue->setSource(QUrl(QStringLiteral("qrc:/wexmoor/aviary/ApercuFichierVue.qml")));
            ASSERT_EQ(vue->status(), QQuickView::Ready) << vue->errors().value(0).toString().toStdString();
            vue->resize(640, 420);
            vue->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
        }
        QQuickItem *racine = vue->rootObject();
        for (const char *action : {"avecRevue", "avecEpingler", "avecOuvrir", "avecCopier"})
            racine->setProperty(action, actions.value(QString::fromLatin1(action), false));
        racine->setProperty("chemin", chemin);
        racine->setProperty(
            "contenu", ModeleApercuFichier::enVariant(ApercuFichier::charger(QUrl::fromLocalFile(chemin))));
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(vue->rootObject(), nom); }
    bool montre(const QString &nom)
    {
        QQuickItem *e = element(nom);
        return e && e->isVisible();
    }
    QString texte(const QString &nom)
    {
        QQuickItem *e = element(nom);
        return e ? e->property("text").toString() : QString();
    }
    void garder(const QString &nom)
    {
        const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(artefacts);
        EXPECT_TRUE(vue->grabWindow().save(artefacts + u'/' + nom));
    }
};

TEST_F(ApercuFichierVueTest, TheBarShowsTheKindTheNameItsFolderAndOnlyTheActionsGiven)
{
    const QString chemin = ecrire("main.cpp", "int main()\n{\n\n    return 0;\n}\n");
    montrer(chemin, {{"avecOuvrir", true}, {"avecCopier", true}});
    EXPECT_EQ(texte("apercu.glyphe"), QStringLiteral("\u25C6"));
    EXPECT_EQ(texte("apercu.nom"), QStringLiteral("main.cpp"));
    EXPECT_EQ(texte("apercu.dossier"), dossier.path());
    EXPECT_FALSE(montre("apercu.bouton.revue"));
    EXPECT_FALSE(montre("apercu.bouton.epingler"));
    EXPECT_TRUE(montre("apercu.bouton.ouvrir"));
    EXPECT_TRUE(montre("apercu.bouton.copier"));

    // Numbered rows, one per line, the empty ones too.
    auto *code = element("apercu.code");
    ASSERT_TRUE(code && code->isVisible());
    EXPECT_EQ(code->property("count").toInt(), 6);
    EXPECT_FALSE(montre("apercu.queue"));
    garder("apercu-code.png");

    QSignalSpy ouvert(vue->rootObject(), SIGNAL(ouvrir()));
    wxtest::cliquer(*vue, element("apercu.bouton.ouvrir"));
    EXPECT_EQ(ouvert.count(), 1);
}

// With every action on, a short name stays whole at any width the panel is given: the buttons
// give up their labels before the name loses a letter, and none of them leaves the bar.
TEST_F(ApercuFichierVueTest, AShortNameStaysWholeBesideEveryAction)
{
    montrer(ecrire("main.cpp", "int main() {}\n"),
            {{"avecRevue", true}, {"avecEpingler", true}, {"avecOuvrir", true}, {"avecCopier", true}});
    const struct {
        int largeur;
        bool libelles;
    } cas[] = {{960, true}, {440, false}, {300, false}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.largeur);
        vue->resize(c.largeur, 420);
        ASSERT_TRUE(wxtest::attendre([&] { return qRound(vue->rootObject()->width()) == c.largeur; }));
        QQuickItem *nom = element("apercu.nom");
        ASSERT_TRUE(nom);
        EXPECT_FALSE(nom->property("truncated").toBool())
            << "shown as " << nom->width() << " px of " << nom->implicitWidth();
        EXPECT_EQ(montre("apercu.libelle.revue"), c.libelles);
        const QRectF zoneNom = nom->mapRectToScene(QRectF(0, 0, nom->implicitWidth(), nom->height()));
        for (const char *cle : {"revue", "epingler", "ouvrir", "copier"}) {
            SCOPED_TRACE(cle);
            QQuickItem *b = element(QStringLiteral("apercu.bouton.") + QLatin1String(cle));
            ASSERT_TRUE(b && b->isVisible());
            const QRectF zone = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
            EXPECT_LE(zone.right(), c.largeur);
            EXPECT_GE(zone.left(), zoneNom.right());
        }
        garder(QStringLiteral("apercu-barre-%1.png").arg(c.largeur));
    }
}

TEST_F(ApercuFichierVueTest, ACutFileEndsWithTheTailAndABareNameHasNoFolderLine)
{
    QByteArray long_;
    for (int i = 0; i < 1300; ++i)
        long_ += "ligne\n";
    montrer(ecrire("long.log", long_));
    auto *code = element("apercu.code");
    ASSERT_TRUE(code);
    QMetaObject::invokeMethod(code, "positionViewAtEnd");
    ASSERT_TRUE(wxtest::attendre([&] { return montre("apercu.queue"); }));
    EXPECT_EQ(texte("apercu.queue"), QStringLiteral("Aperçu coupé à 1200 lignes."));
    garder("apercu-coupe.png");

    QQuickItem *racine = vue->rootObject();
    racine->setProperty("chemin", "LISEZMOI");
    EXPECT_FALSE(montre("apercu.dossier"));
}

// Half points kept, and the kind, the name and the numbered lines in the terminal face in force.
TEST_F(ApercuFichierVueTest, EachTextIsDrawnAtItsSizeInItsFace)
{
    QByteArray long_;
    for (int i = 0; i < 1300; ++i)
        long_ += "ligne\n";
    montrer(ecrire("long.log", long_), {{"avecOuvrir", true}, {"avecCopier", true}});
    wxtest::verifierTailles(vue->rootObject(), {{"apercu.glyphe", 10, true},
                                                {"apercu.nom", 11, true},
                                                {"apercu.dossier", 9},
                                                {"apercu.symbole.ouvrir", 9},
                                                {"apercu.libelle.ouvrir", 10.5},
                                                {"apercu.numero:0", 10, true},
                                                {"apercu.ligne:0", 10.5, true}});
    EXPECT_EQ(wxtest::police(element("apercu.symbole.ouvrir")).weight(), QFont::Bold);
    QMetaObject::invokeMethod(element("apercu.code"), "positionViewAtEnd");
    ASSERT_TRUE(wxtest::attendre([&] { return montre("apercu.queue"); }));
    wxtest::verifierTailles(vue->rootObject(),
                            {{"apercu.ciseaux", 9}, {"apercu.queue", 10.5}, {"apercu.queueOuvrir", 10.5}});

    montrer(ecrire("a.zip", QByteArray(10, 'z')), {{"avecOuvrir", true}});
    wxtest::verifierTailles(vue->rootObject(),
                            {{"apercu.symboleVide", 13}, {"apercu.vide", 10.5}, {"apercu.videOuvrir", 10.5}});

    montrer(ecrire("gens.csv", "nom,ville\nAda,Paris\n"));
    ASSERT_TRUE(wxtest::attendre([&] { return element("apercu.cellule:0:0"); }));
    wxtest::verifierTailles(vue->rootObject(),
                            {{"apercu.entete:0", 10, true}, {"apercu.cellule:0:0", 10.5, true}});
    EXPECT_EQ(wxtest::police(element("apercu.entete:0")).weight(), QFont::DemiBold);

    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QString png = dossier.filePath("petite.png");
    ASSERT_TRUE(image.save(png));
    montrer(png);
    wxtest::verifierTailles(vue->rootObject(), {{"apercu.legende", 10, true}});
    montrer(ecrire("faux.png", "pas une image"));
    wxtest::verifierTailles(vue->rootObject(), {{"apercu.illisible", 10.5}});
}

TEST_F(ApercuFichierVueTest, EachContentGetsItsOwnBody)
{
    montrer(ecrire("a.zip", QByteArray(2048, 'z')), {{"avecOuvrir", true}});
    EXPECT_EQ(texte("apercu.vide"), QStringLiteral("Fichier binaire · 2 Ko"));
    garder("apercu-binaire.png");

    montrer(dossier.filePath("parti.txt"));
    EXPECT_EQ(texte("apercu.vide"), QStringLiteral("ce fichier n'est plus sur le disque"));

    QString csv = QStringLiteral("nom,âge,ville\n");
    for (int i = 0; i < 250; ++i)
        csv += QStringLiteral("Ada %1,3%1,Paris,en plus\n").arg(i);
    montrer(ecrire("gens.csv", csv.toUtf8()));
    EXPECT_TRUE(montre("apercu.table"));
    EXPECT_EQ(texte("apercu.piedTable"), QStringLiteral("Les 200 premières lignes."));
    EXPECT_TRUE(montre("apercu.piedTable"));
    garder("apercu-table.png");

    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(QColor(40, 160, 90, 200));
    const QString png = dossier.filePath("photo.png");
    ASSERT_TRUE(image.save(png));
    montrer(png);
    EXPECT_EQ(texte("apercu.legende"), QStringLiteral("320 × 200 px"));
    ASSERT_TRUE(wxtest::attendre([&] { return element("apercu.image")->property("status").toInt() == 1; }));
    garder("apercu-image.png");

    montrer(ecrire("faux.png", "pas une image"));
    EXPECT_FALSE(montre("apercu.legende"));
    ASSERT_TRUE(wxtest::attendre([&] { return montre("apercu.illisible"); }));

    // A markdown file shows its blocks, one block view each, 5 apart.
    montrer(ecrire("notes.md", "# Titre\n\nUn paragraphe.\n"));
    QQuickItem *md = element("apercu.markdown");
    ASSERT_TRUE(md);
    ASSERT_TRUE(wxtest::attendre([&] { return md->isVisible(); }));
    QStringList genres;
    for (QQuickItem *b : md->childItems())
        if (b->property("bloc").isValid())
            genres << b->property("bloc").toMap().value("genre").toString();
    EXPECT_EQ(genres, QStringList({"titre", "vide", "paragraphe", "vide"}));
    EXPECT_EQ(md->property("spacing").toDouble(), 5);
    garder("apercu-markdown.png");
}

} // namespace
