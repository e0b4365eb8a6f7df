// What the card view reads of a card: its blocks kept by identity on a ready card (an unchanged
// block keeps its row, so its view and state) and by position on a build site, and the clock
// that moves the site's seconds and the pill's age.
#include "workshop/LignesTableau.h"
#include "workshop/ModeleCarteGeneree.h"

#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

CardBlock texte(const char *t) { return TextBlock{QString::fromUtf8(t)}; }

GenerativeCardModel pret(QList<CardBlock> blocs)
{
    GenerativeCardModel m;
    m.state = CardSpec{QStringLiteral("Carte"), std::nullopt, std::move(blocs)};
    return m;
}

QStringList textes(const ModeleBlocsGeneres &blocs)
{
    QStringList l;
    for (int i = 0; i < blocs.rowCount(); ++i)
        l << blocs.data(blocs.index(i), ModeleBlocsGeneres::RoleBloc).toMap().value("text").toString();
    return l;
}

} // namespace

TEST(ModeleCarteGeneree, AReadyCardKeepsTheRowsOfUnchangedBlocksAndReplacesChangedOnes)
{
    ModeleCarteGeneree m;
    GenerativeCardModel carte = pret({texte("a"), texte("b"), texte("c")});
    m.setCarte(carte);
    auto &blocs = *static_cast<ModeleBlocsGeneres *>(m.blocs());
    QSignalSpy entrees(&blocs, &QAbstractItemModel::rowsInserted);
    QSignalSpy sorties(&blocs, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&blocs, &QAbstractItemModel::dataChanged);
    QSignalSpy remise(&blocs, &QAbstractItemModel::modelReset);
    const auto cles = [&] {
        QStringList l;
        for (int i = 0; i < blocs.rowCount(); ++i)
            l << blocs.data(blocs.index(i), ModeleBlocsGeneres::RoleCle).toString();
        return l;
    };

    // A changed block takes the row of the block of its kind it replaces, under a new key (its
    // view starts again there); otherwise it comes in as a new row.
    struct Cas {
        QList<CardBlock> blocs;
        QStringList attendu;
        int entrees, renouvelees, sorties;
    };
    const QList<Cas> cas = {
        {{texte("a"), texte("b"), texte("c")}, {"a", "b", "c"}, 0, 0, 0},
        {{texte("a"), texte("B"), texte("c")}, {"a", "B", "c"}, 0, 1, 0}, // only the changed block is new
        {{texte("a"), texte("B"), texte("c"), texte("d")}, {"a", "B", "c", "d"}, 1, 0, 0},
        {{texte("c"), texte("a")}, {"c", "a"}, 1, 0, 3},
        {{texte("x"), texte("x")}, {"x", "x"}, 0, 2, 0}, // twins are two blocks
        {{texte("x"), KpisBlock{{KPIItem{QStringLiteral("n"), QStringLiteral("1"), Tone::ok, {}, {}, {}}}}}, {"x", ""}, 1, 0, 1},
    };
    for (const Cas &c : cas) {
        entrees.clear();
        sorties.clear();
        changes.clear();
        const QStringList avant = cles();
        carte.state = CardSpec{QStringLiteral("Carte"), std::nullopt, c.blocs};
        m.setCarte(carte);
        const QString nom = c.attendu.join(',');
        EXPECT_EQ(textes(blocs), c.attendu);
        EXPECT_EQ(entrees.count(), c.entrees) << nom.toStdString();
        EXPECT_EQ(changes.count(), c.renouvelees) << nom.toStdString();
        EXPECT_EQ(sorties.count(), c.sorties) << nom.toStdString();
        for (const QList<QVariant> &signal : changes) {
            const int rang = signal.at(0).toModelIndex().row();
            EXPECT_NE(cles().at(rang), avant.value(rang)) << nom.toStdString() << ": a renewed row has a new key";
        }
        const QStringList apres = cles();
        EXPECT_EQ(QSet<QString>(apres.begin(), apres.end()).size(), apres.size()) << nom.toStdString();
        for (int i = 0; i < blocs.rowCount(); ++i)
            EXPECT_EQ(blocs.data(blocs.index(i), ModeleBlocsGeneres::RoleBloc).toMap().value("cle"), cles().at(i))
                << "the view reads the key with the block";
    }
    EXPECT_EQ(remise.count(), 0);
    EXPECT_EQ(m.nombreBlocs(), 2);

    // Turning building empties the ready list.
    carte.state = BuildSite{};
    m.setCarte(carte);
    EXPECT_EQ(blocs.rowCount(), 0);
    EXPECT_EQ(m.nombreBlocs(), 0);
}

TEST(ModeleCarteGeneree, ABuildSiteKeepsItsRowsByPosition)
{
    ModeleCarteGeneree m;
    GenerativeCardModel carte;
    BuildSite site;
    site.blocks = {texte("a")};
    carte.state = site;
    m.setCarte(carte);
    auto &blocs = *static_cast<ModeleBlocsGeneres *>(m.blocsSite());
    QSignalSpy entrees(&blocs, &QAbstractItemModel::rowsInserted);
    QSignalSpy change(&blocs, &QAbstractItemModel::dataChanged);

    site.blocks = {texte("a2"), texte("b")};
    carte.state = site;
    m.setCarte(carte);
    EXPECT_EQ(textes(blocs), (QStringList{"a2", "b"}));
    EXPECT_EQ(entrees.count(), 1) << "the block replaced in place keeps its row";
    EXPECT_EQ(change.count(), 1);

    site.blocks.clear();
    carte.state = site;
    m.setCarte(carte);
    EXPECT_EQ(blocs.rowCount(), 0);
}

TEST(ModeleCarteGeneree, TheSitesSecondsAndThePillsAgeMoveWithTheClockAlone)
{
    wxtest::EnFrancais fr;
    wxtest::HorlogeSimulee horloge;
    ModeleCarteGeneree m;
    m.setHorloge(&horloge);
    GenerativeCardModel carte;
    carte.startedAt = horloge.maintenant();
    m.setCarte(carte);
    horloge.avancer(3500ms);
    EXPECT_EQ(m.secondes(), 3);

    carte = pret({texte("a")});
    carte.pinned = true;
    carte.lastRefreshed = horloge.maintenant();
    m.setCarte(carte);
    EXPECT_EQ(m.pastille().value("libelle").toString(), "à jour · à l'instant");
    QSignalSpy temps(&m, &ModeleCarteGeneree::tempsChanged);
    horloge.avancer(61s);
    EXPECT_EQ(m.pastille().value("libelle").toString(), "à jour · il y a 1 min");
    EXPECT_GE(temps.count(), 1);

    // A card neither building nor live asks the clock for nothing.
    carte.pinned = false;
    m.setCarte(carte);
    EXPECT_EQ(horloge.enAttente(), 0);
}

// A list model hands the card over as a QVariant: the card is read, anything else ignored.
TEST(ModeleCarteGeneree, TheCardComesInThroughAVariantAndNothingElseReplacesIt)
{
    ModeleCarteGeneree m;
    m.setCarteVariant(QVariant::fromValue(pret({texte("a"), texte("b")})));
    EXPECT_EQ(m.nombreBlocs(), 2);
    m.setCarteVariant(QVariant(QStringLiteral("pas une carte")));
    m.setCarteVariant(QVariant());
    EXPECT_EQ(m.nombreBlocs(), 2);
    EXPECT_EQ(m.etat(), "ready");
}

TEST(ModeleCarteGeneree, ADirectActionSurvivesTheTripThroughTheView)
{
    const GenAction a{GenAction::Verb::linearState, QStringLiteral("ENG-4"), std::nullopt, QStringLiteral("Done"),
                      std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(ModeleCarteGeneree::actionDepuis(ModeleCarteGeneree::enVariant(a)), a);
    EXPECT_EQ(ModeleCarteGeneree::actionDepuis(QVariantMap{{"verb", "rm -rf"}}), std::nullopt);
    EXPECT_EQ(ModeleCarteGeneree::actionDepuis(QVariant()), std::nullopt);
}

// Sorting moves the rows that stay; the filter takes rows out and brings them back as new ones.
TEST(LignesTableau, ANewOrderMovesKeptRowsAndOnlyHiddenOnesLeave)
{
    LignesTableau lignes;
    lignes.ordonner({0, 1, 2, 3, 4});
    QSignalSpy entrees(&lignes, &QAbstractItemModel::rowsInserted);
    QSignalSpy sorties(&lignes, &QAbstractItemModel::rowsRemoved);
    QSignalSpy deplacements(&lignes, &QAbstractItemModel::rowsMoved);
    struct Cas {
        QList<int> ordre;
        int entrees, sorties;
    };
    for (const Cas &c : {Cas{{4, 3, 2, 1, 0}, 0, 0}, Cas{{2, 0}, 0, 3}, Cas{{0, 1, 2, 3, 4}, 3, 0}, Cas{{}, 0, 5}}) {
        entrees.clear();
        sorties.clear();
        lignes.ordonner(c.ordre);
        EXPECT_EQ(lignes.lignes(), c.ordre);
        EXPECT_EQ(entrees.count(), c.entrees);
        EXPECT_EQ(sorties.count(), c.sorties);
    }
    EXPECT_GT(deplacements.count(), 0);
}
