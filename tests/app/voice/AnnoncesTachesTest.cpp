#include "voice/AnnoncesTaches.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

using G = EvenementAnnonce::Genre;

EvenementAnnonce fini(const QString &agent, std::optional<QString> titre = std::nullopt, QString scene = {},
                      bool aLEcran = true)
{
    return {agent, G::fini, std::move(titre), std::move(scene), aLEcran};
}

EvenementAnnonce besoin(const QString &agent, std::optional<QString> titre = std::nullopt)
{
    return {agent, G::besoin, std::move(titre), {}, true};
}

} // namespace

TEST(AnnoncesTaches, BuildsTheLineAndTheSpokenParagraph)
{
    const wxtest::EnFrancais enFrancais;
    struct Cas {
        QList<EvenementAnnonce> evenements;
        QString ligne;
        QString phrase;
    };
    const QList<Cas> cas{
        {{}, "", ""},
        {{fini("Ada")}, "Ada a fini.", "Ada a fini."},
        {{fini("Ada", "Tests verts", "Backend", false), besoin("Bob"), besoin("Cy")},
         "Ada a fini — Tests verts, sur la scène Backend · Bob et Cy ont besoin de vous.",
         "Ada a fini — Tests verts, sur la scène Backend. Bob et Cy ont besoin de vous."},
        {{fini("Ada", std::nullopt, "", false)}, "Ada a fini.", "Ada a fini."},
        {{fini("Ada", "Un"), fini("Bob", "Deux", "Front", false)}, "Ada et Bob ont fini.", "Ada et Bob ont fini."},
        {{besoin("Ada", "Titre")}, "Ada a besoin de vous.", "Ada a besoin de vous."},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(AnnoncesTaches::ligne(c.evenements), c.ligne);
        EXPECT_EQ(PhrasesRepli::phrase(c.evenements), c.phrase);
    }
    EXPECT_TRUE(PhrasesRepli::bouts({}).isEmpty());
    EXPECT_EQ(AnnoncesTaches::enumerer({"A", "B", "C", "D"}), "A, B, C et D");
}

TEST(AnnoncesTaches, SpeaksTheInterfaceLanguage)
{
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(AnnoncesTaches::ligne({fini("Ada", std::nullopt, "Backend", false), besoin("Bob"), besoin("Cy")}),
              "Ada has finished, on the Backend scene · Bob and Cy need you.");
    Langue::setOverride(avant);
}
