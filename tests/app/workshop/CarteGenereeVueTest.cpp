// The generated card's view alone in a test window, fed a card in each state and every kind of
// block: what it shows, what its buttons send, and the still image of an export.
#include "workshop/CadreTirets.h"
#include "workshop/ModeleCarteGeneree.h"

#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "mainwindow/OutilsVues.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

ClarifyForm::Field picker(QString id, QList<ClarifyForm::Field::Option> options, int selection)
{
    return {std::move(id), QStringLiteral("Agent"), ClarifyForm::Field::Picker{std::move(options), selection}, true};
}

Series serie(QList<double> valeurs)
{
    Series s{QStringLiteral("tâches"), {}, true, {}};
    const QDateTime j0 = QDateTime::currentDateTimeUtc().addDays(-int(valeurs.size()));
    for (int i = 0; i < valeurs.size(); ++i)
        s.points.append({j0.addDays(i), valeurs[i]});
    return s;
}

// Seven blocks, one of each kind.
CardSpec septBlocs()
{
    KPIItem agents{QStringLiteral("agents actifs"), QStringLiteral("3,14"), Tone::ok, {}, {}, serie({1, 5, 2})};
    KPIItem erreurs{QStringLiteral("erreurs"), QStringLiteral("12 %"), Tone::danger, {}, {}, {}};
    KPIItem cout{QStringLiteral("coût"), QStringLiteral("42"), Tone::accent, {}, {}, {}};
    TableBlock table{{QStringLiteral("agent"), QStringLiteral("état")},
                     {TableRow{{QStringLiteral("chef"), QStringLiteral("actif")}, QStringLiteral("Ouvrir"),
                               QStringLiteral("montre le chef"), GenAction{GenAction::Verb::open, {}, {}, {}, QStringLiteral("crew"), {}, {}}},
                      TableRow{{QStringLiteral("vérificateur"), QStringLiteral("en veille")}, QStringLiteral("Relancer"),
                               QStringLiteral("relance le vérificateur"), {}}},
                     {}};
    BarsBlock barres{{BarItem{QStringLiteral("contexte"), 14, 30, {}, {}, {}},
                      BarItem{QStringLiteral("budget"), 9, 10, QStringLiteral("9 €"), {}, {}}}};
    ButtonsBlock boutons{{GenActionButton{QStringLiteral("Relancer"), QStringLiteral("relance l'agent 2"), Tone::warn, {}},
                          GenActionButton{QStringLiteral("Résumer"), QStringLiteral("résume la journée"), Tone::accent,
                                          GenAction{GenAction::Verb::mcp, {}, {}, {}, {}, QStringLiteral("fs.write_file"), QStringLiteral("{}")}}}};
    GenFormBlock form{QStringLiteral("Relancer un agent"),
                      {picker(QStringLiteral("agent"), {{QStringLiteral("chef"), QStringLiteral("Chef")},
                                                        {QStringLiteral("verif"), QStringLiteral("Vérificateur")}}, 1)},
                      QStringLiteral("Relancer"),
                      QStringLiteral("relance {agent} maintenant")};
    ChartSeries courbe{QStringLiteral("créées"), SeriesBinding{ResolvedPerDay{}, 7, {}}, serie({3, 9, 4, 6})};
    ChartBlock graphique{QStringLiteral("Tâches par jour"), ChartKind::area, {courbe}};
    return CardSpec{QStringLiteral("Tableau des agents"),
                    QStringLiteral("en direct"),
                    {KpisBlock{{agents, erreurs, cout}}, table, barres, TextBlock{QStringLiteral("*Tout va bien* [ou presque]")},
                     boutons, form, graphique}};
}

class CarteGenereeVue : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;
    ModeleCarteGeneree modele;
    std::unique_ptr<QQuickView> vue;

    void montrer(const GenerativeCardModel &carte, bool snapshot = false, QSize taille = {560, 900})
    {
        modele.setCarte(carte);
        TypesQml::enregistrer();
        vue = std::make_unique<QQuickView>();
        TypesQml::equiper(*vue->engine());
        vue->setResizeMode(QQuickView::SizeRootObjectToView);
        vue->setInitialProperties({{QStringLiteral("modele"), QVariant::fromValue<QObject *>(&modele)},
                                   {QStringLiteral("snapshot"), snapshot}});
        vue->setColor(QColor(20, 20, 24));
        vue->setSource(QUrl(QStringLiteral("qrc:/wexmoor/workshop/GenerativeCardView.qml")));
        ASSERT_EQ(vue->status(), QQuickView::Ready) << vue->errors().value(0).toString().toStdString();
        vue->resize(taille);
        vue->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    }
    QQuickItem *racine() const { return vue->rootObject(); }
    QQuickItem *element(const QString &nom) const { return wxtest::trouver(vue->contentItem(), nom); }
    bool montre(const QString &nom) const
    {
        QQuickItem *e = element(nom);
        return e && e->isVisible();
    }
    QString texte(const QString &nom) const
    {
        QQuickItem *e = element(nom);
        return e ? e->property("text").toString() : QStringLiteral("<absent>");
    }
    QStringList textes(QQuickItem *depuis, const QString &nom) const
    {
        QStringList l;
        if (!depuis)
            return l;
        if (depuis->objectName() == nom && depuis->isVisible())
            l << depuis->property("text").toString();
        for (QQuickItem *e : depuis->childItems())
            l << textes(e, nom);
        return l;
    }
    int compter(QQuickItem *depuis, const QString &prefixe) const
    {
        if (!depuis)
            return 0;
        int n = depuis->objectName().startsWith(prefixe) && depuis->isVisible() ? 1 : 0;
        for (QQuickItem *e : depuis->childItems())
            n += compter(e, prefixe);
        return n;
    }
    QImage garder(const QString &nom)
    {
        const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(artefacts);
        const QImage image = vue->grabWindow();
        EXPECT_TRUE(image.save(artefacts + u'/' + nom));
        return image;
    }
    static GenerativeCardModel pret(CardSpec spec = septBlocs())
    {
        GenerativeCardModel m;
        m.request = QStringLiteral("fais-moi un tableau de bord des agents");
        m.state = std::move(spec);
        return m;
    }
};

} // namespace

// The export's still image: every block in its final form at once, figures as written, and
// neither the share menu, nor the redraw button, nor the window buttons.
TEST_F(CarteGenereeVue, ASnapshotDrawsEveryBlockFinalWithoutItsButtons)
{
    GenerativeCardModel carte = pret();
    carte.pinned = true;
    carte.paused = true;
    montrer(carte, true);
    QQuickItem *blocs = element("blocsCarte");
    ASSERT_NE(blocs, nullptr);
    EXPECT_EQ(compter(blocs, "naissance.solid"), 7);
    EXPECT_EQ(compter(blocs, "naissance.skeleton"), 0);
    for (const char *kind : {"bloc.kpis", "bloc.table", "bloc.bars", "bloc.text", "bloc.buttons", "bloc.form", "bloc.chart"})
        EXPECT_TRUE(montre(kind)) << kind;
    EXPECT_EQ(textes(blocs, "chiffre"), (QStringList{"3,14", "12 %", "42"}));
    EXPECT_EQ(texte("texteBloc"), "*Tout va bien* [ou presque]");
    EXPECT_EQ(texte("titreCarteGeneree"), "Tableau des agents");
    EXPECT_EQ(texte("detailEntete"), "en direct");
    EXPECT_TRUE(montre("pastilleInstrument"));
    EXPECT_EQ(texte("libellePastille"), "en pause");
    EXPECT_TRUE(montre("boutonPause"));
    for (const char *absent : {"boutonPartage", "boutonRedessiner", "bouton.fermer", "bouton.agrandir", "bouton.epingler"})
        EXPECT_FALSE(montre(absent)) << absent;
    EXPECT_FALSE(montre("bordAllume") && element("bordAllume")->opacity() > 0) << "an image is never lit";
    garder("carte-generee-export.png");
}

// On the canvas the blocks are born one after another; once born, a plain number has counted
// up to the figure exactly as written.
TEST_F(CarteGenereeVue, AReadyCardIsBornBlockByBlockAndItsFiguresEndAsWritten)
{
    montrer(pret(), false, {560, 1300});
    QQuickItem *blocs = element("blocsCarte");
    ASSERT_NE(blocs, nullptr);
    EXPECT_EQ(compter(blocs, "naissance.skeleton"), 1);
    EXPECT_EQ(compter(blocs, "naissance."), 1) << "blocks not yet born are not drawn";
    EXPECT_GT(element("bordAllume")->opacity(), 0);
    ASSERT_TRUE(wxtest::attendre([&] { return compter(blocs, "naissance.writing") == 1; }));
    garder("carte-generee-naissance.png");
    ASSERT_TRUE(wxtest::attendre([&] { return compter(blocs, "naissance.solid") == 7; }, 15000));
    ASSERT_TRUE(wxtest::attendre([&] { return textes(blocs, "chiffre") == QStringList{"3,14", "12 %", "42"}; }));
    // The birth over, the border fades out whole: its width goes with its opacity.
    QQuickItem *bord = element("bordAllume");
    const auto largeur = [&] {
        return bord->property("border").value<QObject *>()->property("width").toDouble();
    };
    ASSERT_TRUE(wxtest::attendre([&] { return bord->opacity() > 0 && bord->opacity() < 0.8; }, 15000));
    EXPECT_GT(largeur(), 0) << "the border vanished at once";
    ASSERT_TRUE(wxtest::attendre([&] { return bord->opacity() == 0; }));
    EXPECT_EQ(largeur(), 0);
    EXPECT_TRUE(montre("boutonPartage"));
    EXPECT_TRUE(montre("boutonRedessiner"));
    EXPECT_TRUE(montre("bouton.fermer"));
    EXPECT_TRUE(montre("sparkline"));
    EXPECT_EQ(texte("valeurBarre"), "14");
    garder("carte-generee-prete.png");
}

// The first block's colours through its birth, read at every frame: they leave easing out as it
// starts writing, never below the look's 0.15, and come back inside the spring that makes it
// solid, swinging past their full strength before they settle there.
TEST_F(CarteGenereeVue, ABlockWritesEasingOutAndTurnsSolidInsideASpring)
{
    montrer(pret(), false, {560, 1300});
    QQuickItem *premier = wxtest::trouver(element("blocsCarte"), "naissance.skeleton");
    ASSERT_NE(premier, nullptr);
    QQuickItem *look = wxtest::trouver(premier, "lookEcriture");
    ASSERT_NE(look, nullptr);
    QHash<QString, QList<double>> vues;
    const auto lire = [&] { vues[premier->objectName()].append(look->property("saturation").toDouble()); };
    const QMetaObject::Connection lecture =
        QObject::connect(vue.get(), &QQuickWindow::afterAnimating, look, lire);
    const auto fin = qScopeGuard([&] { QObject::disconnect(lecture); });
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            return premier->objectName() == "naissance.solid" && look->property("saturation").toDouble() == 1;
        },
        15000));
    lire();

    // Writing: down to the look's 0.15 and no further. Solid: past 1 (a spring of damping 0.82
    // swings about 1 % beyond its end) for about 0.2 s, never back below the writing look.
    struct Pas {
        const char *rendu;
        bool ressort;
    };
    for (const Pas &p : {Pas{"naissance.writing", false}, Pas{"naissance.solid", true}}) {
        const QList<double> &l = vues.value(p.rendu);
        ASSERT_GE(l.size(), 3) << p.rendu;
        const auto [bas, haut] = std::minmax_element(l.begin(), l.end());
        EXPECT_GE(*bas, 0.15 - 1e-9) << p.rendu;
        if (p.ressort) {
            EXPECT_GT(*haut, 1.002) << p.rendu << ": no spring";
        } else {
            EXPECT_LE(*bas, 0.2) << p.rendu << ": never wrote";
            EXPECT_LE(*haut, 1) << p.rendu;
        }
    }
    EXPECT_EQ(vues.value("naissance.solid").last(), 1) << "settled at full strength";
}

// A birth started again sets its blocks' looks at once, as the spring and the eases belong to its
// steps alone: a card born whole that gets one block more shows the first one's skeleton at full
// strength and nothing after it; retouched in the middle of its birth, with one block more
// again, it shows every block solid, the one that was writing back at full colour.
TEST_F(CarteGenereeVue, ABirthStartedAgainChangesItsBlocksAtOnce)
{
    CardSpec dessin = septBlocs();
    montrer(pret(dessin), false, {560, 1600});
    QQuickItem *blocs = element("blocsCarte");
    ASSERT_NE(blocs, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return compter(blocs, "naissance.solid") == 7; }, 15000));
    QQuickItem *premier = wxtest::trouver(blocs, "naissance.solid");
    ASSERT_NE(premier, nullptr);
    QQuickItem *squelette = wxtest::trouver(premier, "squeletteNaissance");
    QQuickItem *look = wxtest::trouver(premier, "lookEcriture");
    ASSERT_TRUE(squelette && look);
    QQuickItem *place = look->property("contenu").value<QQuickItem *>();
    ASSERT_NE(place, nullptr);

    dessin.blocks.append(TextBlock{QStringLiteral("Une ligne de plus")});
    modele.setCarte(pret(dessin));
    EXPECT_EQ(premier->objectName(), "naissance.skeleton");
    EXPECT_EQ(compter(blocs, "naissance."), 1) << "the blocks after the first are not drawn";
    EXPECT_TRUE(squelette->isVisible());
    EXPECT_EQ(squelette->opacity(), 1) << "the skeleton faded in";
    garder("carte-generee-relancee.png");

    ASSERT_TRUE(wxtest::attendre([&] { return premier->objectName() == "naissance.writing"; }));
    ASSERT_TRUE(wxtest::attendre([&] {
        return look->property("saturation").toDouble() < 0.5 && !squelette->isVisible();
    }));
    dessin.blocks.append(TextBlock{QStringLiteral("Et une autre")});
    GenerativeCardModel retouchee = pret(dessin);
    retouchee.editing = true;
    modele.setCarte(retouchee);
    EXPECT_EQ(compter(blocs, "naissance.solid"), 9);
    EXPECT_EQ(look->property("saturation").toDouble(), 1) << "the colours came back on the spring";
    EXPECT_EQ(place->opacity(), 1);
    EXPECT_FALSE(squelette->isVisible() && squelette->opacity() > 0);
    for (QQuickItem *entree : blocs->childItems()) {
        if (entree->isVisible()) {
            EXPECT_EQ(entree->opacity(), 1) << "a block faded in";
        }
    }
    // For the eye, once the writing look's picture has gone (a loop of events would delete it).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    garder("carte-generee-retouchee.png");
}

// A building card: the primer until a block streams in, the band with the phase's sentence,
// then the journal's last line; two lines bring the journal's toggle.
TEST_F(CarteGenereeVue, ABuildingCardShowsItsSiteAndTheWorkshopsLatestStep)
{
    GenerativeCardModel carte;
    carte.request = QStringLiteral("fais-moi un tableau de bord des agents");
    BuildSite site;
    site.phase = BuildSite::Phase::courses;
    carte.state = site;
    montrer(carte);
    EXPECT_EQ(texte("titreCarteGeneree"), "Je fais les courses…");
    EXPECT_EQ(texte("bandeChantier"), "Je fais les courses…");
    EXPECT_TRUE(montre("amorce"));
    EXPECT_FALSE(montre("basculeJournal"));
    EXPECT_FALSE(montre("boutonRedessiner"));
    EXPECT_FALSE(montre("boutonPartage"));
    EXPECT_GT(element("bordAllume")->opacity(), 0);

    site.phase = BuildSite::Phase::drawing;
    site.title = QStringLiteral("Agents");
    site.log = {BuildLine{QUuid::createUuid(), QStringLiteral("→"), QStringLiteral("fs.read_file")},
                BuildLine{QUuid::createUuid(), QStringLiteral("✻"), QStringLiteral("le cerveau dessine")}};
    site.blocks = {septBlocs().blocks[0], septBlocs().blocks[2]};
    carte.state = site;
    carte.pinned = true; // no pill while building
    modele.setCarte(carte);
    EXPECT_EQ(texte("titreCarteGeneree"), "Agents");
    // The old title fades out where it stood while the new one comes in.
    QQuickItem *ancien = element("ancienTitreCarteGeneree");
    ASSERT_NE(ancien, nullptr);
    EXPECT_EQ(ancien->property("text").toString(), "Je fais les courses…");
    EXPECT_GT(ancien->opacity(), 0);
    EXPECT_TRUE(wxtest::attendre([&] { return ancien->opacity() == 0; }));
    EXPECT_EQ(texte("bandeChantier"), "✻ le cerveau dessine");
    EXPECT_TRUE(montre("basculeJournal"));
    EXPECT_FALSE(montre("amorce"));
    EXPECT_FALSE(montre("pastilleInstrument"));
    EXPECT_EQ(compter(element("chantier"), "revele.skeleton"), 2);
    ASSERT_TRUE(wxtest::attendre([&] { return compter(element("chantier"), "revele.solid") == 2; }));
    garder("carte-generee-chantier.png");
    // The journal's toggle: a screen reader's Press, then Space and Return once Tab reached it.
    QQuickItem *bascule = element("basculeJournal");
    const auto deplie = [&] { return element("chantier")->property("logExpanded").toBool(); };
    ASSERT_TRUE(wxtest::presserCommeUnLecteur(bascule));
    EXPECT_TRUE(wxtest::attendre(deplie)) << "the Press unfolded nothing";
    ASSERT_TRUE(wxtest::tabJusqua(*vue, bascule));
    QTest::keyClick(vue.get(), Qt::Key_Space);
    EXPECT_TRUE(wxtest::attendre([&] { return !deplie(); })) << "Space folded nothing";
    QTest::keyClick(vue.get(), Qt::Key_Return);
    EXPECT_TRUE(wxtest::attendre(deplie)) << "Return unfolded nothing";

    // The unfolded journal fades in; the band, the seconds and the journal are in the
    // terminal's face in force.
    QQuickItem *journal = element("journalChantier");
    ASSERT_NE(journal, nullptr);
    EXPECT_LT(journal->opacity(), 1);
    EXPECT_TRUE(wxtest::attendre([&] { return journal->opacity() == 1; }));
    for (const QString &nom : {QStringLiteral("bandeChantier"), QStringLiteral("secondesChantier"),
                               QStringLiteral("glypheJournal"), QStringLiteral("ligneJournal")}) {
        QQuickItem *e = element(nom);
        ASSERT_NE(e, nullptr) << nom.toStdString();
        EXPECT_EQ(e->property("font").value<QFont>().family(), PaletteVue::instance().familleMono())
            << nom.toStdString();
    }
    EXPECT_EQ(textes(journal, "ligneJournal"), QStringList({"fs.read_file", "le cerveau dessine"}));
}

TEST_F(CarteGenereeVue, AFailedCardOffersARetryThatRedrawsLikeTheHeaderButton)
{
    GenerativeCardModel carte;
    carte.request = QStringLiteral("fais-moi un tableau");
    carte.state = GenerativeCardModel::Failed{QStringLiteral("Atelier : échec (réponse illisible)")};
    carte.pinned = true;
    montrer(carte, false, {520, 320});
    QSignalSpy redessiner(racine(), SIGNAL(refresh()));
    EXPECT_EQ(texte("titreCarteGeneree"), "Atelier interrompu");
    EXPECT_EQ(texte("detailEntete"), "fais-moi un tableau");
    EXPECT_EQ(texte("messageEchec"), "Atelier : échec (réponse illisible)");
    EXPECT_FALSE(montre("boutonPartage"));
    EXPECT_TRUE(montre("pastilleInstrument"));
    EXPECT_FALSE(element("bordAllume")->opacity() > 0);
    garder("carte-generee-echec.png");
    wxtest::cliquer(*vue, element("reessayer"));
    EXPECT_EQ(redessiner.count(), 1);
    wxtest::cliquer(*vue, element("boutonRedessiner"));
    EXPECT_EQ(redessiner.count(), 2);
}

// Buttons and rows send their sentence, or their direct action with the sentence as fallback;
// the form sends its filled template; the share menu its kind.
TEST_F(CarteGenereeVue, EveryActionOfTheCardGoesOutThroughItsSignals)
{
    GenerativeCardModel carte = pret();
    carte.restored = true; // born at once
    montrer(carte, false, {560, 1300});
    QSignalSpy intents(racine(), SIGNAL(intent(QString)));
    QSignalSpy actions(racine(), SIGNAL(action(QVariant, QString)));
    QSignalSpy partages(racine(), SIGNAL(share(QString)));

    wxtest::cliquer(*vue, element("bouton.0"));
    ASSERT_EQ(intents.count(), 1);
    EXPECT_EQ(intents.at(0).at(0).toString(), "relance l'agent 2");
    EXPECT_EQ(actions.count(), 0);

    wxtest::cliquer(*vue, element("bouton.1"));
    ASSERT_EQ(actions.count(), 1);
    const auto action = ModeleCarteGeneree::actionDepuis(actions.at(0).at(0));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->verb, GenAction::Verb::mcp);
    EXPECT_EQ(action->tool, "fs.write_file");
    EXPECT_EQ(actions.at(0).at(1).toString(), "résume la journée");

    QQuickItem *table = element("bloc.table");
    ASSERT_NE(table, nullptr);
    wxtest::cliquer(*vue, wxtest::trouver(wxtest::trouver(table, "ligne.1"), "actionLigne"));
    ASSERT_EQ(intents.count(), 2);
    EXPECT_EQ(intents.at(1).at(0).toString(), "relance le vérificateur");
    wxtest::cliquer(*vue, wxtest::trouver(wxtest::trouver(table, "ligne.0"), "actionLigne"));
    ASSERT_EQ(actions.count(), 2);
    EXPECT_EQ(ModeleCarteGeneree::actionDepuis(actions.at(1).at(0))->target, "crew");
    EXPECT_FALSE(montre("detailLigne")) << "a press on a row's button does not unfold the row";

    // Every field a picker: ready before any touch, filled with the preset option's value.
    wxtest::cliquer(*vue, element("envoyerFormulaire"));
    ASSERT_EQ(intents.count(), 3);
    EXPECT_EQ(intents.at(2).at(0).toString(), "relance verif maintenant");

    wxtest::cliquer(*vue, element("boutonPartage"));
    ASSERT_TRUE(wxtest::attendre([&] { return montre("partage.image"); }));
    garder("carte-generee-partage.png");
    wxtest::cliquer(*vue, element("partage.image"));
    ASSERT_TRUE(wxtest::attendre([&] { return partages.count() == 1; }));
    EXPECT_EQ(partages.at(0).at(0).toString(), "image");
}

// Clicking a title sorts up, down, then back to the table's order; a filter that matches no row
// of five leaves the footer counting them; closing the field brings them back.
TEST_F(CarteGenereeVue, TheTableSortsFiltersAndUnfoldsItsRows)
{
    TableBlock t{{QStringLiteral("nom"), QStringLiteral("part")}, {}, {}};
    for (const auto &[nom, part] : QList<std::pair<QString, QString>>{
             {"b", "12 %"}, {"a", "3 %"}, {"École", "abc"}, {"d", "1 %"}, {"e", "50 %"}})
        t.rows.append(TableRow{{nom, part}, {}, {}, {}});
    montrer(pret(CardSpec{QStringLiteral("Parts"), std::nullopt, {t}}), true, {520, 420});
    QQuickItem *table = element("tableau");
    ASSERT_NE(table, nullptr);
    const auto ordre = [&] {
        QStringList l;
        for (const QVariant &i : table->property("visibleOrder").toList())
            l << t.rows[i.toInt()].cells[1];
        return l;
    };
    QQuickItem *colonne = element("colonne.1");
    QQuickItem *premiere = element("ligne.0");
    const QList<QStringList> cycle = {{"1 %", "3 %", "12 %", "50 %", "abc"},
                                      {"abc", "50 %", "12 %", "3 %", "1 %"},
                                      {"12 %", "3 %", "abc", "1 %", "50 %"}};
    for (const QStringList &attendu : cycle) {
        wxtest::cliquer(*vue, colonne);
        EXPECT_EQ(ordre(), attendu);
    }
    EXPECT_FALSE(montre("chevron"));
    EXPECT_EQ(element("ligne.0"), premiere) << "a sorted row keeps its view and moves";

    wxtest::cliquer(*vue, element("boutonFiltre"));
    ASSERT_TRUE(montre("champFiltre"));
    table->setProperty("filterText", QStringLiteral("ecole"));
    EXPECT_EQ(ordre(), QStringList{"abc"});
    EXPECT_EQ(texte("lignesMasquees"), "4 lignes masquées");
    table->setProperty("filterText", QStringLiteral("zzz"));
    EXPECT_EQ(texte("lignesMasquees"), "5 lignes masquées");
    garder("carte-generee-tableau-filtre.png");
    wxtest::cliquer(*vue, element("boutonFiltre"));
    EXPECT_EQ(ordre().size(), 5);
    EXPECT_FALSE(montre("lignesMasquees"));

    wxtest::cliquer(*vue, element("ligne.2"));
    EXPECT_TRUE(wxtest::trouver(element("ligne.2"), "detailLigne")->isVisible());
    wxtest::cliquer(*vue, element("ligne.0"));
    EXPECT_FALSE(wxtest::trouver(element("ligne.2"), "detailLigne")->isVisible()) << "one row unfolded at a time";
    EXPECT_TRUE(wxtest::trouver(element("ligne.0"), "detailLigne")->isVisible());
}

// A live refresh that changes a block starts that block's view again from its first state: the
// table's sort, the figure's count from 0, the gauge's growth from its stub; a block left as it
// was keeps its view.
TEST_F(CarteGenereeVue, AChangedBlockStartsAgainAndAnUnchangedOneKeepsItsView)
{
    const auto carte = [](const QString &cellule, const QString &figure, double valeur) {
        TableBlock t{{QStringLiteral("nom"), QStringLiteral("part")}, {}, {}};
        for (const auto &[nom, part] : QList<std::pair<QString, QString>>{{"b", "12 %"}, {"a", "3 %"}, {"c", cellule}})
            t.rows.append(TableRow{{nom, part}, {}, {}, {}});
        GenerativeCardModel m = pret(CardSpec{
            QStringLiteral("Direct"),
            std::nullopt,
            {t, KpisBlock{{KPIItem{QStringLiteral("agents"), figure, Tone::ok, {}, {}, {}}}},
             BarsBlock{{BarItem{QStringLiteral("contexte"), valeur, 30, {}, {}, {}}}}, TextBlock{QStringLiteral("pareil")}}});
        m.restored = true; // every block born at once
        m.pinned = true;
        return m;
    };
    montrer(carte(QStringLiteral("1 %"), QStringLiteral("7"), 10), false, {520, 700});
    QQuickItem *blocs = element("blocsCarte");
    ASSERT_NE(blocs, nullptr);
    const auto ordre = [&] { return element("tableau")->property("visibleOrder").toList(); };
    const QVariantList telQuel{0, 1, 2};
    wxtest::cliquer(*vue, element("colonne.1"));
    ASSERT_NE(ordre(), telQuel);
    QQuickItem *texteAvant = element("texteBloc");
    ASSERT_TRUE(wxtest::attendre([&] { return texte("chiffre") == "7"; }));
    QQuickItem *jauge = element("remplissage");
    ASSERT_TRUE(wxtest::attendre([&] { return std::abs(jauge->width() - jauge->parentItem()->width() / 3) < 1; }));

    modele.setCarte(carte(QStringLiteral("2 %"), QStringLiteral("9"), 20));
    EXPECT_EQ(ordre(), telQuel) << "the changed table is sorted as written again";
    EXPECT_EQ(element("texteBloc"), texteAvant) << "the unchanged block keeps its view";
    EXPECT_NE(texte("chiffre"), "9") << "the new figure counts up again";
    jauge = element("remplissage");
    EXPECT_LT(jauge->width(), jauge->parentItem()->width() / 3) << "the gauge grows again from its stub";
    ASSERT_TRUE(wxtest::attendre([&] { return texte("chiffre") == "9"; }));
    ASSERT_TRUE(wxtest::attendre([&] { return std::abs(jauge->width() - jauge->parentItem()->width() * 2 / 3) < 1; }));
    EXPECT_EQ(textes(blocs, "texteBloc"), QStringList{"pareil"});
}

// The writing look where no shader runs: each colour pulled towards its grey, its alpha kept.
TEST(ImageDesaturee, ColoursArePulledTowardsTheirGreyAndAlphaIsKept)
{
    const struct {
        QRgb entree;
        double saturation;
        QRgb attendu;
    } cas[] = {
        {qRgba(255, 0, 0, 255), 0, qRgba(54, 54, 54, 255)},
        {qRgba(255, 0, 0, 255), 1, qRgba(255, 0, 0, 255)},
        {qRgba(0, 200, 0, 255), 0.15, qRgba(122, 152, 122, 255)},
        {qRgba(0, 100, 0, 128), 0, qRgba(72, 72, 72, 128)}, // premultiplied: no channel above alpha
        {qRgba(0, 0, 0, 0), 0.15, qRgba(0, 0, 0, 0)},
    };
    for (const auto &c : cas) {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, c.entree);
        const QRgb sortie = ImageDesaturee::desaturer(image, c.saturation).pixel(0, 0);
        EXPECT_EQ(QColor::fromRgba(sortie).name(QColor::HexArgb).toStdString(), QColor::fromRgba(c.attendu).name(QColor::HexArgb).toStdString())
            << c.saturation;
    }
}

// Under the software renderer, a block in its writing look has its colours nearly gone, the
// caret still in the accent's colour, and takes them back once the look is over.
TEST_F(CarteGenereeVue, AWritingBlockLosesItsColoursWithoutAShader)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    wxtest::ecrireFichier(dossier.filePath("ecriture.qml"), R"(
import QtQuick
import "qrc:/wexmoor/workshop"
Item {
    width: 200; height: 80
    property alias ecriture: look.ecriture
    Rectangle { id: bloc; width: 160; height: 80; color: "#00c000" }
    LookEcriture { id: look; anchors.fill: bloc; contenu: bloc; ecriture: true }
})");
    TypesQml::enregistrer();
    vue = std::make_unique<QQuickView>();
    TypesQml::equiper(*vue->engine());
    vue->setColor(QColor(20, 20, 24));
    vue->setSource(QUrl::fromLocalFile(dossier.filePath("ecriture.qml")));
    ASSERT_EQ(vue->status(), QQuickView::Ready) << vue->errors().value(0).toString().toStdString();
    vue->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    const auto milieu = [&] { return vue->grabWindow().pixelColor(80, 40); };
    ASSERT_TRUE(wxtest::attendre([&] {
        QQuickItem *grise = element("ecritureGrise");
        return grise && grise->property("prise").toBool();
    }));
    ASSERT_TRUE(wxtest::attendre([&] { return milieu() != QColor("#00c000"); }));
    const QColor ecrit = milieu();
    EXPECT_LT(std::max({ecrit.red(), ecrit.green(), ecrit.blue()}) - std::min({ecrit.red(), ecrit.green(), ecrit.blue()}), 40)
        << ecrit.name().toStdString() << ": nearly grey while writing";
    EXPECT_TRUE(montre("caret"));
    garder("carte-generee-ecriture-grise.png");
    vue->rootObject()->setProperty("ecriture", false);
    ASSERT_TRUE(wxtest::attendre([&] { return element("ecritureGrise") == nullptr; }));
    ASSERT_TRUE(wxtest::attendre([&] { return milieu() == QColor("#00c000"); })) << milieu().name().toStdString();
}

// The card is rounded at its four corners: neither its header band nor the fade of a long body
// fills the square corners around them (on a light window, where the dark card stands out).
TEST_F(CarteGenereeVue, TheHeaderAndTheFadeFollowTheRoundedCorners)
{
    CardSpec longue{QStringLiteral("Longue"), std::nullopt, {}};
    for (int i = 0; i < 30; ++i)
        longue.blocks.append(TextBlock{QStringLiteral("ligne %1").arg(i)});
    GenerativeCardModel carte = pret(longue);
    carte.restored = true;
    montrer(carte, false, {420, 300});
    const QColor fond(200, 200, 200);
    vue->setColor(fond);
    ASSERT_TRUE(wxtest::attendre([&] { return montre("fonduBas"); }));
    const QImage image = vue->grabWindow();
    const auto ecart = [&](QPoint p) {
        const QColor c = image.pixelColor(p);
        return std::abs(c.red() - fond.red()) + std::abs(c.green() - fond.green()) + std::abs(c.blue() - fond.blue());
    };
    const int w = image.width(), h = image.height();
    // The card's own shadow darkens the corners a little.
    for (const QPoint coin : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)})
        EXPECT_LE(ecart(coin), 150) << coin.x() << "," << coin.y() << " " << image.pixelColor(coin).name().toStdString();
    EXPECT_GT(ecart(QPoint(w / 2, 2)), 300) << "the band itself";
    EXPECT_GT(ecart(QPoint(w / 2, h - 3)), 300) << "the fade itself";
    garder("carte-generee-coins.png");
}

// A figure is one element for a screen reader: its label, and its figure as the value, said
// critical for a danger tone; the danger mark is drawn bold.
TEST_F(CarteGenereeVue, AFigureReadsAsOneElementWithItsLabelAndItsValue)
{
    GenerativeCardModel carte = pret();
    carte.restored = true;
    montrer(carte);
    const struct {
        const char *tuile;
        QString nom, valeur;
    } cas[] = {
        {"kpi.0", QStringLiteral("agents actifs"), QStringLiteral("3,14")},
        {"kpi.1", QStringLiteral("erreurs"), QStringLiteral("12 %, critique")},
    };
    for (const auto &c : cas) {
        QQuickItem *tuile = element(c.tuile);
        ASSERT_NE(tuile, nullptr) << c.tuile;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(tuile);
        ASSERT_NE(a, nullptr) << c.tuile;
        EXPECT_EQ(a->role(), QAccessible::StaticText) << c.tuile;
        EXPECT_EQ(a->text(QAccessible::Name), c.nom) << c.tuile;
        EXPECT_EQ(a->text(QAccessible::Description), c.valeur) << c.tuile;
        EXPECT_EQ(a->childCount(), 0) << c.tuile << ": its texts are not read again one by one";
    }
    QQuickItem *marque = element("critiqueKpi");
    ASSERT_NE(marque, nullptr);
    EXPECT_TRUE(marque->property("font").value<QFont>().bold());
}

// A skeleton's bar keeps its sweeping band within its rounded ends: over a whole sweep the
// pixels beyond a pill's rounded corner stay the ground behind it.
TEST(BarreSquelette, TheSweepNeverShowsBeyondTheRoundedEnds)
{
    TypesQml::enregistrer();
    QQuickView vue;
    TypesQml::equiper(*vue.engine());
    vue.setResizeMode(QQuickView::SizeRootObjectToView);
    vue.setInitialProperties({{QStringLiteral("hauteur"), 26}, {QStringLiteral("rayon"), 13}});
    const QColor fond(255, 255, 255);
    vue.setColor(fond);
    vue.setSource(QUrl(QStringLiteral("qrc:/wexmoor/workshop/SkelBar.qml")));
    ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
    vue.resize(96, 26);
    vue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    int vues = 0;
    int balayees = 0;
    QElapsedTimer temps;
    temps.start();
    while (temps.elapsed() < 1200) {
        const QImage image = vue.grabWindow();
        ++vues;
        for (const QPoint coin : {QPoint(1, 1), QPoint(1, 24), QPoint(94, 1), QPoint(94, 24)})
            EXPECT_EQ(image.pixelColor(coin), fond)
                << "at " << coin.x() << "," << coin.y() << " after " << temps.elapsed() << " ms";
        // The band does pass: along the middle line the bar is brighter somewhere than its base.
        if (image.pixelColor(48, 13) != image.pixelColor(2, 13))
            ++balayees;
        QTest::qWait(20);
    }
    EXPECT_GT(vues, 10);
    EXPECT_GT(balayees, 0) << "the band never crossed the bar";
}

// A figure glows in its own colour just beyond its strokes; in zen the glow goes.
TEST_F(CarteGenereeVue, AFigureGlowsInItsToneAndNotInZen)
{
    KPIItem critique{QStringLiteral("erreurs"), QStringLiteral("88"), Tone::danger, {}, {}, {}};
    GenerativeCardModel carte =
        pret(CardSpec{QStringLiteral("Chiffre"), std::nullopt, {KpisBlock{{critique}}}});
    montrer(carte, true, {420, 200});
    QQuickItem *chiffre = element("chiffre");
    ASSERT_NE(chiffre, nullptr);
    QQuickItem *lueur = element("lueurChiffre");
    ASSERT_NE(lueur, nullptr) << "no glow under the figure";
    EXPECT_EQ(lueur->property("texte").toString(), QStringLiteral("88"));
    const QColor ton = lueur->property("couleur").value<QColor>();
    EXPECT_NEAR(ton.alphaF(), 0.5, 0.01);
    // Around the figure the glow tints the tile: drawn with it and without it, the ring
    // around the digits differs in red.
    const QRect autour =
        chiffre->mapRectToScene(QRectF(-6, -6, chiffre->width() + 12, chiffre->height() + 12)).toRect();
    const auto rouge = [&](const QImage &image) {
        qint64 somme = 0;
        for (int y = autour.top(); y <= autour.bottom(); ++y)
            for (int x = autour.left(); x <= autour.right(); ++x)
                somme += image.pixelColor(x, y).red();
        return somme;
    };
    const qint64 avec = rouge(garder("carte-generee-lueur.png"));
    lueur->setVisible(false);
    QTest::qWait(50);
    const qint64 sans = rouge(vue->grabWindow());
    EXPECT_GT(avec - sans, 20 * autour.width()) << avec << " with the glow, " << sans << " without";

    Palette::setZen(true);
    PaletteVue::instance().rafraichir();
    EXPECT_TRUE(wxtest::attendre([&] { return lueur->property("couleur").value<QColor>().alpha() == 0; }))
        << "a glow in zen";
    Palette::setZen(false);
    PaletteVue::instance().rafraichir();
}
