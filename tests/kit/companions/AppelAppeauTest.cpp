#include "kit/companions/AppelAppeau.h"

#include <gtest/gtest.h>

namespace {

TEST(AppelAppeau, CleansEveryFieldAsItIsMade)
{
    const QString e = QStringLiteral("e\u0301"); // one character, two code points
    struct Cas {
        const char *nom;
        AppelAppeau appel;
        QString titre, corps;
        std::optional<QString> session, hote;
        std::optional<EtatAppeau> etat;
    };
    const Cas cas[] = {
        {"white space collapsed",
         AppelAppeau(QStringLiteral("  Merlin\n\ta  besoin\u00a0de\u2028vous "), QStringLiteral("ok"),
                     QStringLiteral("claude-1"), QStringLiteral(" mac  mini "), EtatAppeau::besoin, true),
         QStringLiteral("Merlin a besoin de vous"), QStringLiteral("ok"), QStringLiteral("claude-1"),
         QStringLiteral("mac mini"), EtatAppeau::besoin},
        {"capped by characters",
         AppelAppeau(e.repeated(200), QStringLiteral("x").repeated(181), QStringLiteral("codex_2"),
                     QStringLiteral("h").repeated(70), EtatAppeau::fini, false),
         e.repeated(180), QStringLiteral("x").repeated(180), QStringLiteral("codex_2"),
         QStringLiteral("h").repeated(64), EtatAppeau::fini},
        {"cut right after a space",
         AppelAppeau(QStringLiteral("x").repeated(179) + QStringLiteral("\t\tfin"), QStringLiteral("c"),
                     QStringLiteral("s"), QStringLiteral("h").repeated(63) + QStringLiteral(" mini"),
                     EtatAppeau::fini, false),
         QStringLiteral("x").repeated(179), QStringLiteral("c"), QStringLiteral("s"),
         QStringLiteral("h").repeated(63), EtatAppeau::fini},
        {"a session with a space",
         AppelAppeau(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("wx merlin"),
                     QStringLiteral("hote"), EtatAppeau::besoin, true),
         QStringLiteral("t"), QStringLiteral("c"), std::nullopt, QStringLiteral("hote"), std::nullopt},
        {"a dotted session",
         AppelAppeau(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("a.b"), std::nullopt,
                     EtatAppeau::besoin, true),
         QStringLiteral("t"), QStringLiteral("c"), std::nullopt, std::nullopt, std::nullopt},
        {"an accented session",
         AppelAppeau(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("séance"), std::nullopt,
                     EtatAppeau::besoin, true),
         QStringLiteral("t"), QStringLiteral("c"), std::nullopt, std::nullopt, std::nullopt},
        {"65 characters",
         AppelAppeau(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("s").repeated(65), std::nullopt,
                     EtatAppeau::besoin, true),
         QStringLiteral("t"), QStringLiteral("c"), std::nullopt, std::nullopt, std::nullopt},
        {"64 characters",
         AppelAppeau(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("s").repeated(64), std::nullopt,
                     EtatAppeau::besoin, true),
         QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("s").repeated(64), std::nullopt,
         EtatAppeau::besoin},
        {"an empty session",
         AppelAppeau(QStringLiteral("t"), QStringLiteral("c"), QString(), QStringLiteral("   "),
                     EtatAppeau::fini, true),
         QStringLiteral("t"), QStringLiteral("c"), std::nullopt, std::nullopt, std::nullopt},
        {"a state without a session",
         AppelAppeau(QStringLiteral("t"), QStringLiteral("c"), std::nullopt, std::nullopt, EtatAppeau::fini,
                     true),
         QStringLiteral("t"), QStringLiteral("c"), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(c.appel.titre(), c.titre);
        EXPECT_EQ(c.appel.corps(), c.corps);
        EXPECT_EQ(c.appel.session(), c.session);
        EXPECT_EQ(c.appel.hote(), c.hote);
        EXPECT_EQ(c.appel.etat(), c.etat);
    }
    EXPECT_FALSE(AppelAppeau(QStringLiteral(" \n\t "), QStringLiteral("c"), QStringLiteral("s"),
                             QStringLiteral("h"), EtatAppeau::fini, true)
                     .complet());
    EXPECT_TRUE(
        AppelAppeau(QStringLiteral("t"), QStringLiteral("c"), std::nullopt, std::nullopt, std::nullopt, false)
            .complet());
}

TEST(AppelAppeau, TheBodyListsOnlyWhatThereIsInKeyOrder)
{
    struct Cas {
        AppelAppeau appel;
        QByteArray corps;
    };
    const Cas cas[] = {
        {AppelAppeau(QStringLiteral("Fini"), QStringLiteral("La revue est faite."), std::nullopt,
                     std::nullopt, EtatAppeau::fini, false),
         R"({"corps":"La revue est faite.","titre":"Fini","urgence":false})"},
        {AppelAppeau(QStringLiteral("Merlin a besoin de vous"), QStringLiteral("Réponse / attendue"),
                     QStringLiteral("wx-merlin"), QStringLiteral("banc"), EtatAppeau::besoin, true),
         R"({"corps":"Réponse / attendue","etat":"besoin","hote":"banc","session":"wx-merlin","titre":"Merlin a besoin de vous","urgence":true})"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(c.appel.corpsJSON(), c.corps);
    EXPECT_EQ(etatAppeauFromRaw(QStringLiteral("fini")), EtatAppeau::fini);
    EXPECT_EQ(etatAppeauFromRaw(QStringLiteral("FINI")), std::nullopt);
}

} // namespace

namespace {

// What the phone reads back of a tapped notification.
TEST(ContratAppeau, ReadsTheTargetOfANotification)
{
    const auto infos = [](std::initializer_list<std::pair<const char *, QVariant>> paires) {
        QVariantMap m;
        for (const auto &[cle, valeur] : paires)
            m.insert(QString::fromLatin1(cle), valeur);
        return m;
    };
    const QString longHote(70, u'h');
    const struct {
        const char *cas;
        QVariantMap infos;
        std::optional<CibleAppeau> cible;
    } cas[] = {
        {"all three",
         infos({{"session", "claude-1"}, {"hote", "  build\n box "}, {"etat", "besoin"}, {"autre", 3}}),
         CibleAppeau{QStringLiteral("claude-1"), QStringLiteral("build box"), EtatAppeau::besoin}},
        {"session alone", infos({{"session", "codex_2"}}), CibleAppeau{QStringLiteral("codex_2")}},
        {"no session", infos({{"hote", "build"}, {"etat", "fini"}}), std::nullopt},
        {"a number for a session", infos({{"session", 12}}), std::nullopt},
        {"an invalid session", infos({{"session", "claude 1"}}), std::nullopt},
        {"a state in capitals", infos({{"session", "s"}, {"etat", "FINI"}}),
         CibleAppeau{QStringLiteral("s")}},
        {"a state that is no text", infos({{"session", "s"}, {"etat", true}}),
         CibleAppeau{QStringLiteral("s")}},
        {"a blank host", infos({{"session", "s"}, {"hote", " \t "}}), CibleAppeau{QStringLiteral("s")}},
        {"a host that is no text", infos({{"session", "s"}, {"hote", 7}}), CibleAppeau{QStringLiteral("s")}},
        {"a long host", infos({{"session", "s"}, {"hote", longHote}}),
         CibleAppeau{QStringLiteral("s"), longHote.left(64)}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ContratAppeau::cible(c.infos), c.cible) << c.cas;
}

} // namespace
