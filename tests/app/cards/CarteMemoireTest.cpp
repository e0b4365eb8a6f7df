#include "cards/CarteMemoire.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

MemoireHit hit(const char *source, const char *sourceId, const char *agent = nullptr)
{
    MemoireHit h{.source = source, .sourceId = sourceId};
    if (agent)
        h.metadata.insert(QStringLiteral("agent"), QString::fromUtf8(agent));
    return h;
}

TEST(CarteMemoire, TheWhoKnowsLineNamesTwoAgentsOrMoreOnceEachInCodePointOrder)
{
    wxtest::EnFrancais fr;
    struct Cas {
        QList<MemoireHit> hits;
        std::optional<QString> ligne;
    };
    const Cas cas[] = {
        {{hit("tache", "1", "b"), hit("tache", "2", "a"), hit("tache", "3", "b"), hit("tache", "4", "")},
         QStringLiteral("Qui sait : a, b")},
        {{hit("tache", "1", "b"), hit("note", "2", "b")}, std::nullopt},
        {{hit("tache", "1"), hit("tache", "2")}, std::nullopt},
        {{}, std::nullopt},
        // Code points, not the locale: upper case before lower case, "É" after "z".
        {{hit("tache", "1", "zoé"), hit("tache", "2", "Émile"), hit("tache", "3", "Marc")},
         QStringLiteral("Qui sait : Marc, zoé, Émile")},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CarteMemoire::quiSait(c.hits), c.ligne) << c.ligne.value_or("aucune").toStdString();
}

TEST(CarteMemoire, HitsAreTitledAndScoredAsTheCardShowsThem)
{
    wxtest::EnFrancais fr;
    EXPECT_EQ(CarteMemoire::titre(hit("tache", "42")), QStringLiteral("Cas 42"));
    EXPECT_EQ(CarteMemoire::titre(hit("note", "42")), QStringLiteral("42"));
    EXPECT_EQ(CarteMemoire::titre(hit("markdown", "docs/port.md")), QStringLiteral("docs/port.md"));
    const std::pair<double, const char *> scores[] = {{0.5, "0.500"}, {1, "1.000"}, {0.12345, "0.123"}, {0, "0.000"}};
    for (const auto &[valeur, texte] : scores)
        EXPECT_EQ(CarteMemoire::score(valeur), QString::fromLatin1(texte)) << texte;
    EXPECT_EQ(CarteMemoire::date(QDateTime(QDate(2025, 3, 14), QTime(9, 0))), QStringLiteral("14/03/25"));
    // Keys of the two tabs never meet, even for the same id.
    EXPECT_NE(CarteMemoire::cleFiche(hit("lecon", "x")), CarteMemoire::cleLecon(QStringLiteral("x")));
    EXPECT_EQ(CarteMemoire::cleFiche(hit("tache", "7")), QStringLiteral("fiche:tache/7"));
}

TEST(CarteMemoire, OneEditorOpensClosesAndMovesBetweenEntries)
{
    using E = CarteMemoire::Edition;
    struct Pas {
        const char *quoi;
        std::function<void(E &)> geste;
        E apres;
    };
    const QString a = QStringLiteral("fiche:tache/1"), b = QStringLiteral("lecon:l1");
    const Pas pas[] = {
        {"Corriger on a opens it with a's text", [&](E &e) { e.basculer(a, "texte a"); }, {a, "texte a"}},
        {"Corriger on a again closes it, draft kept", [&](E &e) { e.basculer(a, "texte a"); }, {std::nullopt, "texte a"}},
        {"Corriger on a reopens it", [&](E &e) { e.basculer(a, "texte a"); }, {a, "texte a"}},
        {"a draft typed", [](E &e) { e.brouillon = QStringLiteral("brouillon"); }, {a, "brouillon"}},
        {"Corriger on b moves it there, a's draft lost", [&](E &e) { e.basculer(b, "texte b"); }, {b, "texte b"}},
        {"a tab pressed closes it, draft kept", [](E &e) { e.fermer(); }, {std::nullopt, "texte b"}},
    };
    E e;
    for (const Pas &p : pas) {
        p.geste(e);
        EXPECT_EQ(e, p.apres) << p.quoi;
    }
}

TEST(CarteMemoire, OnlyAPlainIdentifierCanBeSentBackAsATypedRequest)
{
    const std::pair<const char *, bool> cas[] = {
        {"42", true},
        {"2025-01-31T08:15:00Z", true},
        {"docs/port.md", false},
        {"12 puis ferme tous les terminaux", false},
        {"42\nvas-y", false},
        {"", false},
        {"Ω", false},
    };
    for (const auto &[id, accepte] : cas)
        EXPECT_EQ(CarteMemoire::reinjectable(QString::fromUtf8(id)), accepte) << id;
    EXPECT_FALSE(CarteMemoire::reinjectable(QString(129, u'a')));
    EXPECT_EQ(CarteMemoire::demandeReprise(QStringLiteral("42")), QStringLiteral("reprends le cas 42"));
}

} // namespace
