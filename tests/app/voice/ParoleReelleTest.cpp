#include "voice/ParoleReelle.h"

#include <gtest/gtest.h>

namespace {

struct Cas {
    QString entree;
    QString attendu;
};

} // namespace

TEST(ParoleReelle, DropsFillersFalseStartsAndRepeats)
{
    const QList<Cas> cas{
        {"euh ouvre claude", "ouvre claude"},
        {"ouvre claude euh", "ouvre claude"},
        {"euh", "euh"}, // every segment empty: the text comes back
        {"alors", "alors"},
        {"alors ouvre claude", "ouvre claude"},
        {"Vas-y !", "Vas-y !"}, // an opener before punctuation alone is the whole answer
        {"bon alors euh ouvre claude", "ouvre claude"},
        {"ouv, ouvre claude", "ouvre claude"},
        {"ouvre, ouvre claude", "ouvre claude"},
        {"ouvre le, le terminal", "ouvre, le terminal"},
        {"lance un, codex", "lance, codex"},
        {"ouvre claude, enfin codex", "ouvre claude, enfin codex"},
        {"ouvre claude… non codex", "ouvre claude, non codex"},
        {"ouvre claude... non codex", "ouvre claude, non codex"},
        {"ouvre claude là", "ouvre claude"},
        {"ouvre le terminal là?", "ouvre le terminal?"},
        {"claude là", "claude là"},
        {"ouvre claude là ?", "ouvre claude là ?"},
        {"ouvre   claude", "ouvre claude"},
        {"a,b", "a, b"},
        {"ferme la fenêtre de, de la fenêtre de Merlin", "ferme la fenêtre, de la fenêtre de Merlin"},
        {"", ""},
        {",,,", ",,,"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ParoleReelle::sansDisfluences(c.entree), c.attendu) << c.entree.toStdString();
}

TEST(ParoleReelle, RewritesKnownMishearingsInContext)
{
    const QList<Cas> cas{
        {"lance cloud", "lance claude"},
        {"ouvre-moi cloud", "ouvre-moi claude"},
        {"cloud agent", "claude agent"},
        {"cloud", "cloud"},
        {"lance cloud, vite", "lance claude, vite"},
        {"mais en grand", "Mets en grand"},
        {"oui mais en grand", "oui mais en grand"},
        {"a grandi la fenêtre", "Agrandis la fenêtre"},
        {"Suspend tout", "Suspends tout"},
        {"tout suspend", "tout suspend"},
        {"tout suspas", "tout Suspends"},
        {"npm builds", "npm build"},
        {"builds", "builds"},
        {"approuve le commis", "approuve le commit"},
        {"ouvre objectif du jour", "ouvre Objectifs du jour"},
        {"ouvre dans source", "ouvre dans Sources"},
        {"rien  à\nchanger", "rien  à\nchanger"}, // untouched, spacing and all
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ParoleReelle::homophonesCuits(c.entree), c.attendu) << c.entree.toStdString();
}

TEST(ParoleReelle, WordHelpers)
{
    EXPECT_EQ(ParoleReelle::pli("Voilà,"), "voila");
    EXPECT_EQ(ParoleReelle::pli("vas-y"), "vasy");
    EXPECT_EQ(ParoleReelle::pli("l'agent"), "lagent");
    EXPECT_EQ(ParoleReelle::queuePonctuation("claude?!"), "?!");
    EXPECT_EQ(ParoleReelle::queuePonctuation("claude"), "");
    EXPECT_EQ(ParoleReelle::briques("ouvre-moi"), (QSet<QString>{"ouvremoi", "ouvre", "moi"}));
    EXPECT_EQ(ParoleReelle::decouperEnSegments("a…b...c,"), (QStringList{"a", "b", "c", ""}));
    EXPECT_EQ(ParoleReelle::amorcesPolies().size(), 14);
}
