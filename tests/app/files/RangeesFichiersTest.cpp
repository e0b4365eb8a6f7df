#include "files/RangeesFichiers.h"

#include "support/EnFrancais.h"

namespace {

using G = RangeeFichier::Genre;

ToucheFichier touche(const char *chemin, NatureTouche nature, std::optional<qint64> ajouts = {},
                     std::optional<qint64> retraits = {})
{
    return {QString::fromUtf8(chemin), nature, ajouts, retraits, std::nullopt, std::nullopt};
}

// A store holding a terminal agent's tree of two folders and a read file, rooted at /p.
class RangeesFichiersTest : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;
    FichiersStore store;

    void SetUp() override
    {
        store.poserArbre(ArbreTouche::fusionner({SourceTouches{
                                                    "/p",
                                                    {touche("src/app/a.cpp", NatureTouche::modifie, 3, 5),
                                                     touche("src/app/b.cpp", NatureTouche::cree, 12, 0),
                                                     touche("doc/lisez.md", NatureTouche::lu)},
                                                    true}},
                                                QString("/p")),
                         true, "/p");
    }
    // Each line as "genre:profondeur:texte[:marks]".
    QStringList lignes()
    {
        static const char *const genres[] = {"titre", "noeud", "disque", "vide"};
        QStringList l;
        for (const RangeeFichier &r : RangeesFichiers::pour(store, NatureSourceFichiers::terminal)) {
            QString t = QString::fromLatin1(genres[int(r.genre)]) + u':' + QString::number(r.profondeur) + u':' + r.texte;
            if (r.genre == G::titre)
                t += u':' + QString::number(r.compte);
            const QStringList m = RangeesFichiers::marques(r);
            if (!m.isEmpty())
                t += u':' + m.join(u' ');
            if (r.choisi)
                t += QStringLiteral(":choisi");
            l << t;
        }
        return l;
    }
};

TEST_F(RangeesFichiersTest, OpenFoldersShowTheirChildrenAndEachRowItsMarks)
{
    EXPECT_EQ(lignes(), (QStringList{"titre:0:TOUCHÉ:2", "noeud:0:src/app:+15 −5", "titre:0:LU:1", "noeud:0:doc"}))
        << lignes().join(" | ").toStdString();

    store.setDeplies({"src/app"});
    store.setYeux({{"src/app/b.cpp", MarqueurOeil{"src/app/b.cpp", {RaisonOeil::creeNonTest}, 12}}});
    store.setSelection(QString("/p/src/app/a.cpp"));
    EXPECT_EQ(lignes(), (QStringList{"titre:0:TOUCHÉ:2", "noeud:0:src/app:+15 −5", "noeud:1:a.cpp:+3 −5:choisi",
                                     "noeud:1:b.cpp:◉ neuf +12", "titre:0:LU:1", "noeud:0:doc"}));
}

TEST_F(RangeesFichiersTest, TheDiskTabListsTheRootAndAnEmptyTreeSaysWhy)
{
    store.setOnglet(OngletFichiers::dossier);
    store.setDisque({{"/p", {{"/p/src", "src", true}, {"/p/Makefile", "Makefile", false}}},
                     {"/p/src", {{"/p/src/x.c", "x.c", false}}}});
    EXPECT_EQ(lignes(), (QStringList{"titre:0:P:2", "disque:0:src", "disque:0:Makefile"}));
    store.setDeplies({"/p/src"});
    store.setSelection(QString("/p/src/x.c"));
    EXPECT_EQ(lignes(), (QStringList{"titre:0:P:2", "disque:0:src", "disque:1:x.c:choisi", "disque:0:Makefile"}));

    store.poserArbre(std::nullopt, false, QString());
    EXPECT_EQ(lignes(), (QStringList{"vide:0:Aucun chantier connu pour cet agent."}));
    store.setOnglet(OngletFichiers::parTour);
    EXPECT_TRUE(lignes().isEmpty()) << "the by-turn tab has no empty-state text";
}

} // namespace
