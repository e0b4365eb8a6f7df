#include "canvas/KindNoeud.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

TEST(KindNoeud, IsReadFromTheIdByPrefixThenByWholeId)
{
    using K = KindNoeud;
    const std::pair<const char *, std::optional<K>> cas[] = {
        {"fen.chef", K::flux},
        {"fen.nimporte", K::flux},
        {"fenchef", std::nullopt},
        {"doc.3", K::document},
        {"term.12", K::terminal},
        {"chat.1", K::conversation},
        {"acp.2", K::conversation},
        {"codex.x", K::conversation},
        {"claude.y", K::conversation},
        {"headless-4", K::headless},
        {"headless.4", std::nullopt},
        {"mission.M1", K::mission},
        {"note.N1", K::note},
        {"mem.ABC", K::memoire},
        {"tool.ABC", K::resultatOutil},
        {"gen.ABC", K::carteGeneree},
        {"classeur.ABC", K::classeur},
        {"classeur", std::nullopt},
        {"agent.codeur", K::agent},
        {"fichiers.fenetre", K::fichiers},
        {"fichiers", std::nullopt},
        {"card.pagereading", K::pageLue},
        {"card.soute", K::soute},
        {"card.soutex", std::nullopt},
        {"card.jobs", K::jobs},
        {"card.jobs.", std::nullopt},
        {"card.focus", K::utilitaire},
        {"card.browser", K::utilitaire},
        {"card.forge.mission", std::nullopt},
        {"Term.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[id, kind] : cas)
        EXPECT_EQ(KindsNoeud::pour(QString::fromLatin1(id)), kind) << id;
}

TEST(KindNoeud, RawValuesAutoKindsAndWishedSizes)
{
    int automatiques = 0;
    for (KindNoeud k : KindsNoeud::tous) {
        EXPECT_EQ(KindsNoeud::fromRaw(KindsNoeud::toRaw(k)), k);
        automatiques += KindsNoeud::estAuto(k);
    }
    EXPECT_EQ(std::size(KindsNoeud::tous), 17u);
    EXPECT_EQ(automatiques, 13);
    for (KindNoeud k : {KindNoeud::flux, KindNoeud::terminal, KindNoeud::utilitaire, KindNoeud::fichiers})
        EXPECT_FALSE(KindsNoeud::estAuto(k)) << KindsNoeud::toRaw(k).toStdString();
    EXPECT_EQ(KindsNoeud::fromRaw("Flux"), std::nullopt);
    EXPECT_EQ(KindsNoeud::toRaw(KindNoeud::pageLue), "pageLue");
    EXPECT_EQ(KindsNoeud::tailleSouhaitee(KindNoeud::conversation), QSizeF(700, 450));
    EXPECT_EQ(KindsNoeud::tailleSouhaitee(KindNoeud::classeur), QSizeF(560, 320));
    EXPECT_EQ(KindsNoeud::tailleSouhaitee(KindNoeud::agent), QSizeF(300, 220));
}

} // namespace
