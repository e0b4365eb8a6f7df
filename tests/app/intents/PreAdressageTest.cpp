#include "intents/PreAdressage.h"

#include <gtest/gtest.h>

namespace {

using PreAdressage::Adressable;

const QList<Adressable> fenetres{
    {"term.1", {"Merlin"}},
    {"term.2", {"Milan"}},
    {"term.3", {"Pic"}},
    {"doc.1", {"note"}},
    {"fen.codeur", {"codeur", "forge"}},
    {"term.4", {"Harfang"}},
    {"term.5", {"Harfang Blanc"}},
    {"web", {"Grand Duc", "Duc"}},
};

} // namespace

TEST(PreAdressage, FindsTheWindowTheWordsSoFarAddress)
{
    struct Cas {
        QString texte;
        std::optional<QString> id;
    };
    const QList<Cas> cas{
        {"dis à Merlin de relancer", "term.1"},
        {"dis à Mer", "term.1"}, // cut off by the partial transcript, after an addressing phrase
        {"Mer", std::nullopt},   // the same fragment alone lights nothing
        {"Merlin relance les tests", "term.1"},
        {"dis à Merlin, non, plutôt Milan", "term.2"}, // the last name heard wins
        {"Pic relance", std::nullopt},                 // three letters: only after an addressing phrase
        {"dis au Pic", "term.3"},
        {"ferme la note", std::nullopt}, // a common word after an action verb
        {"tell note to stop", "doc.1"},
        {"que fait la forge", "fen.codeur"},
        {"merlinn", "term.1"}, // one letter off a six-letter name
        {"mrln", std::nullopt},
        {"montre Harfang Blanc", std::nullopt}, // two windows answer equally well: ambiguous
        {"dis au grand duc bonjour", "web"},    // the window's longer name covers both words
        {"", std::nullopt},
        {"l'agent", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PreAdressage::cible(c.texte, fenetres), c.id) << c.texte.toStdString();
}

TEST(PreAdressage, AmbiguousNamesLightNothing)
{
    const QList<Adressable> jumelles{{"a", {"Merlin"}}, {"b", {"Merlin"}}, {"c", {"Marlin"}}};
    EXPECT_EQ(PreAdressage::cible("dis à Merlin", jumelles), std::nullopt);
    // Exact beats approximate: "marlin" is one letter off Merlin, but Marlin itself is there.
    EXPECT_EQ(PreAdressage::cible("dis à Marlin", jumelles), "c");
    EXPECT_EQ(PreAdressage::cible("dis à Merlin", {}), std::nullopt);
}

TEST(PreAdressage, MarkersAndCandidates)
{
    const QStringList mots = PreAdressage::mots("Fais faire à l’Aiglon, demande-lui");
    EXPECT_EQ(mots, (QStringList{"fais", "faire", "a", "l", "aiglon", "demande", "lui"}));
    EXPECT_EQ(PreAdressage::longueurMarqueur(mots, 0, PreAdressage::marqueursForts()), 3);
    EXPECT_EQ(PreAdressage::longueurMarqueur(mots, 1, PreAdressage::marqueursForts()), std::nullopt);
    EXPECT_EQ(PreAdressage::longueurMarqueur({"send", "to"}, 0, PreAdressage::marqueursForts()), 2);

    const QList<PreAdressage::EntreeNom> entrees{{"x", {"aiglon"}}};
    EXPECT_EQ(PreAdressage::candidat(mots, 4, entrees, false, true), (PreAdressage::Correspondance{"x", 1}));
    EXPECT_EQ(PreAdressage::candidat({"aig"}, 0, entrees, true, false),
              (PreAdressage::Correspondance{"x", 1}));
    EXPECT_EQ(PreAdressage::candidat({"ai"}, 0, entrees, true, false), std::nullopt);
    EXPECT_EQ(PreAdressage::candidat({"aig"}, 0, entrees, false, false), std::nullopt);
    EXPECT_EQ(PreAdressage::candidat({"aig"}, 1, entrees, true, false), std::nullopt);
}
