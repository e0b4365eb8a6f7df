#include "drawing/StoreDessin.h"

#include "support/HorlogeSimulee.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A store over a file of its own in a fresh folder, on a clock that moves when told.
struct Banc {
    QTemporaryDir dossier;
    wxtest::HorlogeSimulee horloge;
    QString fichier = dossier.filePath(QStringLiteral("Harlune/dessins.json"));
    std::unique_ptr<StoreDessin> store;

    explicit Banc(const QByteArray &contenu = {}, bool avecFichier = true)
    {
        if (!contenu.isNull()) {
            QDir().mkpath(dossier.filePath(QStringLiteral("Harlune")));
            QFile f(fichier);
            f.open(QIODevice::WriteOnly);
            f.write(contenu);
        }
        store = std::make_unique<StoreDessin>(
            StoreDessin::Options{.fichier = avecFichier ? fichier : QString(), .horloge = &horloge, .reglages = false});
    }
    StoreDessin &s() { return *store; }

    void tracer(OutilDessin outil, PointDessin a, PointDessin b)
    {
        s().setOutil(outil);
        s().commencer(a);
        s().poursuivre(b);
        s().terminer();
    }
    QByteArray surDisque() const
    {
        QFile f(fichier);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QList<double> rangs() const
    {
        QList<double> r;
        for (const FormeDessin &f : store->formes())
            r.append(f.rang);
        return r;
    }
};

TEST(StoreDessin, TheMagnetSnapsShapesToTheTwentySixPointGrid)
{
    struct Cas {
        OutilDessin outil;
        PointDessin debut, fin;
        PointDessin attenduDebut, attenduFin;
    };
    const Cas cas[] = {
        {OutilDessin::rectangle, {12, 40}, {38, 64}, {0, 52}, {26, 52}},
        {OutilDessin::ligne, {13, -13}, {-12.9, 39}, {26, -26}, {0, 52}},
        {OutilDessin::fleche, {-39, 0}, {64.9, 77}, {-52, 0}, {52, 78}},
        {OutilDessin::crayon, {12, 40}, {38, 64}, {12, 40}, {38, 64}},
    };
    for (const Cas &c : cas) {
        Banc b(QByteArray(), false);
        b.s().setAimantGrille(true);
        b.tracer(c.outil, c.debut, c.fin);
        ASSERT_EQ(b.s().formes().size(), 1) << OutilsDessin::toRaw(c.outil).toStdString();
        const auto &pts = b.s().formes().first().points;
        EXPECT_EQ(pts.first(), c.attenduDebut) << OutilsDessin::toRaw(c.outil).toStdString();
        EXPECT_EQ(pts.last(), c.attenduFin) << OutilsDessin::toRaw(c.outil).toStdString();
    }
    Banc b(QByteArray(), false);
    b.s().setAimantGrille(true);
    b.s().poserTexte({12, 40});
    EXPECT_EQ(b.s().formes().first().points.first(), (PointDessin{12, 40}));
}

TEST(StoreDessin, TinyShapesAreDroppedAndOneShotToolsGiveTheHandBack)
{
    Banc b(QByteArray(), false);
    b.tracer(OutilDessin::rectangle, {0, 0}, {2, 2});
    EXPECT_TRUE(b.s().formes().isEmpty());
    EXPECT_FALSE(b.s().peutAnnuler());
    EXPECT_EQ(b.s().outilCourant(), OutilDessin::rectangle);

    b.tracer(OutilDessin::rectangle, {0, 0}, {3, 0});
    ASSERT_EQ(b.s().formes().size(), 1);
    EXPECT_EQ(b.s().selectionIds(), QSet<QString>{b.s().formes().first().id});
    EXPECT_EQ(b.s().outilCourant(), OutilDessin::selection);

    b.s().setOutilEnMain(true);
    b.tracer(OutilDessin::ellipse, {0, 0}, {30, 30});
    EXPECT_EQ(b.s().outilCourant(), OutilDessin::ellipse);
    b.s().setOutilEnMain(false);
    b.s().setOutil(OutilDessin::crayon);
    b.s().commencer({0, 0});
    for (int i = 1; i <= 5; ++i)
        b.s().poursuivre({double(i), double(i * i)});
    b.s().terminer();
    EXPECT_EQ(b.s().outilCourant(), OutilDessin::crayon);
    EXPECT_EQ(b.s().formes().last().points.size(), 7); // the two starting copies and every point
}

TEST(StoreDessin, NewShapesCarryTheCurrentStyle)
{
    Banc b(QByteArray(), false);
    StoreDessin::Style st = b.s().style();
    st.styleTrait = StyleTraitDessin::tiret;
    st.rugosite = RugositeDessin::esquisse;
    st.couleur = QStringLiteral("#7d9fc4");
    st.tailleTexte = 40;
    b.s().setStyle(st);
    b.tracer(OutilDessin::rectangle, {0, 0}, {40, 40});
    const FormeDessin r = b.s().formes().last();
    EXPECT_EQ(r.styleTrait, StyleTraitDessin::tiret);
    EXPECT_EQ(r.rugosite, RugositeDessin::esquisse);
    EXPECT_EQ(r.couleur, QStringLiteral("#7d9fc4"));
    EXPECT_FALSE(r.tailleTexte);
    b.s().poserTexte({5, 5});
    const FormeDessin t = b.s().formes().last();
    EXPECT_EQ(t.tailleTexte, 40);
    EXPECT_EQ(t.policeTexte, PoliceDessin::serif);
    EXPECT_FALSE(t.styleTrait);
    EXPECT_EQ(b.s().editionIdCourant(), t.id);
}

TEST(StoreDessin, UndoHoldsFiftySteps)
{
    Banc b(QByteArray(), false);
    for (int i = 0; i < 51; ++i)
        b.tracer(OutilDessin::rectangle, {i * 40.0, 0}, {i * 40.0 + 30, 30});
    for (int i = 0; i < 51; ++i)
        b.s().annuler();
    ASSERT_EQ(b.s().formes().size(), 1);
    EXPECT_EQ(b.s().formes().first().points.first(), (PointDessin{0, 0}));
}

TEST(StoreDessin, ABlankTextGoesWhenItsEditEnds)
{
    for (const QString &texte : {QString(), QStringLiteral("  \n\t ")}) {
        Banc b(QByteArray(), false);
        b.tracer(OutilDessin::rectangle, {0, 0}, {40, 40});
        const auto avant = b.s().formes();
        b.s().poserTexte({100, 100});
        const QString id = b.s().formes().last().id;
        b.s().majTexte(id, texte);
        b.s().finirEdition();
        EXPECT_EQ(b.s().formes(), avant);
        EXPECT_FALSE(b.s().selectionIds().contains(id));
        b.s().annuler();
        EXPECT_EQ(b.s().formes(), avant) << "undo returns to before the text was placed";
    }
    // Hiding the bar while editing keeps the empty text.
    Banc b(QByteArray(), false);
    b.s().poserTexte({1, 1});
    b.s().setBarreVisible(false);
    EXPECT_EQ(b.s().formes().size(), 1);
    EXPECT_FALSE(b.s().editionIdCourant());
}

TEST(StoreDessin, RanksOfDuplicatesAndOfFrontAndBack)
{
    const auto cinq = [](Banc &b) {
        for (int i = 0; i < 5; ++i)
            b.tracer(OutilDessin::rectangle, {i * 40.0, 0}, {i * 40.0 + 30, 30});
    };
    const auto ids = [](Banc &b, std::initializer_list<int> positions) {
        QSet<QString> s;
        for (int i : positions)
            s.insert(b.s().formes()[i].id);
        return s;
    };
    {
        Banc b(QByteArray(), false);
        cinq(b);
        b.s().setSelectionIds(ids(b, {3, 1}));
        b.s().dupliquerSelection();
        EXPECT_EQ(b.rangs(), (QList<double>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(b.s().formes()[5].points.first(), (PointDessin{40 + 24, 24})) << "the rank-2 copy comes first";
        EXPECT_EQ(b.s().formes()[6].points.first(), (PointDessin{120 + 24, 24}));
        EXPECT_EQ(b.s().selectionIds(), ids(b, {5, 6}));
        EXPECT_NE(b.s().formes()[5].id, b.s().formes()[1].id);
    }
    {
        Banc b(QByteArray(), false);
        cinq(b);
        b.s().setSelectionIds(ids(b, {2, 0}));
        b.s().avancerSelection();
        EXPECT_EQ(b.rangs(), (QList<double>{6, 2, 7, 4, 5}));
    }
    {
        Banc b(QByteArray(), false);
        cinq(b);
        b.s().setSelectionIds(ids(b, {2, 4}));
        b.s().reculerSelection();
        EXPECT_EQ(b.rangs(), (QList<double>{1, 2, -1, 4, 0}));
        b.s().annuler();
        EXPECT_EQ(b.rangs(), (QList<double>{1, 2, 3, 4, 5}));
    }
    {
        Banc b(QByteArray(), false);
        cinq(b);
        const auto avant = b.s().formes();
        const auto pile = b.s().tailleUndo();
        b.s().setSelectionIds({QStringLiteral("nobody")});
        b.s().avancerSelection();
        EXPECT_EQ(b.s().formes(), avant);
        EXPECT_EQ(b.s().tailleUndo(), pile + 1);
    }
}

TEST(StoreDessin, TheEraserTakesTheLastAddedShapeUnderThePoint)
{
    Banc b(QByteArray(), false);
    b.tracer(OutilDessin::rectangle, {0, 0}, {100, 100});
    b.tracer(OutilDessin::rectangle, {50, 50}, {150, 150});
    const QString premier = b.s().formes().first().id;
    b.s().setSelectionIds({premier});
    b.s().avancerSelection();
    b.s().gommer({75, 75});
    ASSERT_EQ(b.s().formes().size(), 1);
    EXPECT_EQ(b.s().formes().first().id, premier);
    b.s().gommer({500, 500});
    EXPECT_EQ(b.s().formes().size(), 1);
}

TEST(StoreDessin, UndoAfterARestyleKeepsTheShape)
{
    Banc b(QByteArray(), false);
    b.tracer(OutilDessin::rectangle, {0, 0}, {40, 40});
    b.s().choisirStyle(QStringLiteral("couleur"), QStringLiteral("#c47d6d"));
    EXPECT_EQ(b.s().formes().first().couleur, QStringLiteral("#c47d6d"));
    b.s().annuler();
    ASSERT_EQ(b.s().formes().size(), 1);
    EXPECT_EQ(b.s().formes().first().couleur, QStringLiteral("#d8b45a"));

    // One slider drag, one step, however many values it passes.
    b.s().setSelectionIds({b.s().formes().first().id});
    const auto pile = b.s().tailleUndo();
    b.s().debutGesteStyle();
    for (double o : {0.9, 0.7, 0.5, 0.3})
        b.s().setOpacite(o);
    b.s().finGesteStyle();
    EXPECT_EQ(b.s().formes().first().opacite, 0.3);
    EXPECT_EQ(b.s().tailleUndo(), pile + 1);
    b.s().annuler();
    EXPECT_EQ(b.s().formes().first().opacite, 1.0);

    // A press that changes nothing records nothing.
    b.s().selectionner(b.s().formes().first().cadre());
    const auto pile2 = b.s().tailleUndo();
    b.s().choisirStyle(QStringLiteral("epaisseur"), 2.5);
    EXPECT_EQ(b.s().tailleUndo(), pile2);
}

TEST(StoreDessin, SelectingOneTextAdoptsAndWritesItsDefaults)
{
    FormeDessin t;
    t.id = QStringLiteral("T");
    t.outil = OutilDessin::texte;
    t.points = {{0, 0}};
    t.couleur = QStringLiteral("#e8e0cc");
    t.epaisseur = 4.5;
    t.texte = QStringLiteral("note");
    t.opacite = 0.5;
    t.rang = 1;
    Banc b(*CodecDessins::ecrire({t}));
    StoreDessin::Style st = b.s().style();
    st.tailleTexte = 40;
    st.police = PoliceDessin::monospace;
    b.s().setStyle(st);
    b.s().selectionner(QRectF(10, 10, 5, 5));
    EXPECT_EQ(b.s().style().tailleTexte, 19);
    EXPECT_EQ(b.s().style().police, PoliceDessin::serif);
    EXPECT_EQ(b.s().style().couleur, QStringLiteral("#e8e0cc"));
    EXPECT_EQ(b.s().style().opacite, 0.5);
    EXPECT_EQ(b.s().formes().first().tailleTexte, 19);
    EXPECT_EQ(b.s().formes().first().alignementTexte, AlignementDessin::gauche);
    b.horloge.avancer(800ms);
    EXPECT_TRUE(b.surDisque().contains("\"tailleTexte\":19"));
}

TEST(StoreDessin, FiveChangesMakeOneWriteAndALaterOneAnother)
{
    Banc b;
    EXPECT_FALSE(QFile::exists(b.fichier));
    for (int i = 0; i < 5; ++i) {
        b.tracer(OutilDessin::rectangle, {i * 40.0, 0}, {i * 40.0 + 30, 30});
        b.horloge.avancer(60ms);
    }
    b.horloge.avancer(800ms - 5 * 60ms - 1ms);
    EXPECT_FALSE(QFile::exists(b.fichier)) << "not before 0.8 s after the first change";
    b.horloge.avancer(1ms);
    auto lu = CodecDessins::lire(b.surDisque());
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->size(), 5) << "the later changes ride with the first";

    b.horloge.avancer(200ms); // one second after the first write was scheduled
    b.s().annuler();
    b.horloge.avancer(799ms);
    EXPECT_EQ(CodecDessins::lire(b.surDisque())->size(), 5);
    b.horloge.avancer(1ms);
    EXPECT_EQ(CodecDessins::lire(b.surDisque())->size(), 4);

    // Reading back gives the same shapes.
    Banc relu(b.surDisque());
    EXPECT_EQ(relu.s().formes(), b.s().formes());
}

// The drawings are the user's, like the rest of the folder: owner-only, also once a file that
// an older version left readable to all is written again.
TEST(StoreDessin, TheFileIsTheOwnersOnly)
{
    const auto seulProprietaire = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto autres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const auto prive = [&](const QString &f) {
        const auto p = QFile::permissions(f);
        return (p & seulProprietaire) == seulProprietaire && !(p & autres);
    };
    Banc b;
    b.tracer(OutilDessin::rectangle, {0, 0}, {30, 30});
    b.horloge.avancer(800ms);
    ASSERT_TRUE(QFile::exists(b.fichier));
    EXPECT_TRUE(prive(b.fichier));

    Banc ancien(b.surDisque());
    ASSERT_TRUE(QFile::setPermissions(ancien.fichier, seulProprietaire | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ancien.tracer(OutilDessin::ellipse, {0, 0}, {30, 30});
    ancien.horloge.avancer(800ms);
    EXPECT_EQ(CodecDessins::lire(ancien.surDisque())->size(), 2);
    EXPECT_TRUE(prive(ancien.fichier));
    EXPECT_TRUE(QDir(QFileInfo(ancien.fichier).absolutePath()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files).isEmpty());
}

TEST(StoreDessin, AHundredThousandPointStrokeIsKeptWhole)
{
    Banc b;
    b.s().setOutil(OutilDessin::crayon);
    b.s().commencer({0, 0});
    for (int i = 1; i <= 100000; ++i)
        b.s().poursuivre({i * 0.25, (i % 40) * 1.5});
    b.s().terminer();
    b.horloge.avancer(800ms);
    Banc relu(b.surDisque());
    ASSERT_EQ(relu.s().formes().size(), 1);
    EXPECT_EQ(relu.s().formes().first().points.size(), 100002);
    EXPECT_EQ(relu.s().formes().first(), b.s().formes().first());
    relu.s().gommer({99999 * 0.25, (99999 % 40) * 1.5});
    EXPECT_TRUE(relu.s().formes().isEmpty()) << "its far end takes the eraser";
}

TEST(StoreDessin, ASaveStillWaitingIsWrittenAtQuit)
{
    Banc b;
    b.tracer(OutilDessin::ellipse, {0, 0}, {50, 50});
    b.s().ecrireEnAttente();
    EXPECT_EQ(CodecDessins::lire(b.surDisque())->size(), 1);
    b.horloge.avancer(2s);
    EXPECT_EQ(b.horloge.enAttente(), 0);
}

TEST(StoreDessin, AnUnreadableFileIsSetAsideNotOverwritten)
{
    struct Cas {
        const char *quoi;
        QByteArray contenu;
    };
    const Cas cas[] = {
        {"not JSON", "[{\"id\":"},
        {"one shape without rang",
         R"([{"id":"A","outil":"ligne","points":[],"couleur":"#fff","epaisseur":1,"opacite":1,"texte":""}])"},
    };
    for (const Cas &c : cas) {
        Banc b(c.contenu);
        EXPECT_TRUE(b.s().formes().isEmpty()) << c.quoi;
        const QString aCote = b.fichier + QStringLiteral(".illisible-20260314T090503Z");
        QFile f(aCote);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.quoi;
        EXPECT_EQ(f.readAll(), c.contenu) << "kept byte for byte";
        EXPECT_TRUE(b.s().avertissementChargement().contains(QStringLiteral("dessins.json.illisible-20260314T090503Z")))
            << qPrintable(b.s().avertissementChargement());
        b.tracer(OutilDessin::rectangle, {0, 0}, {40, 40});
        b.horloge.avancer(800ms);
        EXPECT_EQ(CodecDessins::lire(b.surDisque())->size(), 1) << c.quoi;
    }
    Banc bon(QByteArray("[]"));
    EXPECT_TRUE(bon.s().avertissementChargement().isEmpty());
    Banc absent;
    EXPECT_TRUE(absent.s().avertissementChargement().isEmpty());
}

TEST(StoreDessin, ClicksAndMovesOfTheSelectionLayer)
{
    Banc b(QByteArray(), false);
    for (int i = 0; i < 3; ++i)
        b.tracer(OutilDessin::rectangle, {i * 100.0, 0}, {i * 100.0 + 50, 50});
    QSet<QString> trois;
    for (const FormeDessin &f : b.s().formes())
        trois.insert(f.id);
    const QString premier = b.s().formes().first().id;
    b.s().setSelectionIds(trois);
    b.s().pressionForme(premier);
    b.s().relacheForme(premier, 40, 10);
    EXPECT_EQ(b.s().selectionIds(), trois);
    for (const FormeDessin &f : b.s().formes())
        EXPECT_EQ(f.points.first().y, 10);
    b.s().annuler();
    for (const FormeDessin &f : b.s().formes())
        EXPECT_EQ(f.points.first().y, 0) << "one undo restores the three";

    // Less than 3 points on both axes is a click: that shape alone.
    b.s().setSelectionIds(trois);
    b.s().pressionForme(premier);
    b.s().relacheForme(premier, 2, -2);
    EXPECT_EQ(b.s().selectionIds(), QSet<QString>{premier});
    EXPECT_EQ(b.s().formes().first().points.first().x, 0);
}

TEST(StoreDessin, InspectorSectionsFollowToolAndSelection)
{
    Banc b(QByteArray(), false);
    b.tracer(OutilDessin::rectangle, {0, 0}, {40, 40});
    b.s().poserTexte({100, 100});
    b.s().majTexte(b.s().formes().last().id, QStringLiteral("x"));
    b.s().finirEdition();
    const QString rect = b.s().formes().first().id, texte = b.s().formes().last().id;
    struct Cas {
        OutilDessin outil;
        QSet<QString> selection;
        QStringList sections;
    };
    const QStringList trait = {"Trait", "Épaisseur", "Style du trait", "Sloppiness", "Opacité"};
    const Cas cas[] = {
        {OutilDessin::selection, {}, {}},
        {OutilDessin::gomme, {}, {}},
        {OutilDessin::rectangle, {}, trait},
        {OutilDessin::texte, {}, {"Police", "Taille", "Alignement", "Trait", "Épaisseur", "Opacité"}},
        {OutilDessin::selection, {rect}, QStringList{"Libellé"} + trait + QStringList{"Arranger"}},
        {OutilDessin::selection, {texte},
         {"Texte", "Police", "Taille", "Alignement", "Trait", "Épaisseur", "Opacité", "Arranger"}},
        {OutilDessin::selection, {rect, texte}, {"Trait", "Épaisseur", "Opacité", "Arranger"}},
        {OutilDessin::texte, {rect},
         {"Libellé", "Police", "Taille", "Alignement", "Trait", "Épaisseur", "Style du trait", "Sloppiness", "Opacité",
          "Arranger"}},
    };
    for (const Cas &c : cas) {
        b.s().setOutil(c.outil);
        b.s().setSelectionIds(c.selection);
        EXPECT_EQ(b.s().inspecteurVisible(), !c.sections.isEmpty());
        if (b.s().inspecteurVisible()) {
            EXPECT_EQ(b.s().sectionsInspecteur(), c.sections) << OutilsDessin::toRaw(c.outil).toStdString();
        }
    }
}

TEST(StoreDessin, ToolButtonsToggleBackToSelection)
{
    Banc b(QByteArray(), false);
    b.s().choisirOutil(QStringLiteral("rectangle"));
    EXPECT_EQ(b.s().outilCourant(), OutilDessin::rectangle);
    b.s().choisirOutil(QStringLiteral("rectangle"));
    EXPECT_EQ(b.s().outilCourant(), OutilDessin::selection);
    b.s().poserTexte({0, 0});
    b.s().choisirOutil(QStringLiteral("selection"));
    EXPECT_TRUE(b.s().editionIdCourant()) << "selection leaves the edit alone";
    b.s().choisirOutil(QStringLiteral("crayon"));
    EXPECT_FALSE(b.s().editionIdCourant());
    EXPECT_EQ(b.s().formes().size(), 1) << "an empty text left this way stays";
}

} // namespace
