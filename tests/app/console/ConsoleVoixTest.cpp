#include "console/ConsoleVoix.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

TEST(ToastTexte, BoundsToLinesAndCharacters)
{
    struct Cas {
        const char *nom;
        QString texte;
        int lignes;
        QString attendu;
    };
    const QString centSansEspace(100, QLatin1Char('x'));
    const QString virgule = QString(60, QLatin1Char('a')) + QStringLiteral(", motlongquidepasse la limite");
    const std::vector<Cas> cas = {
        {"two lines joined", QStringLiteral("Fait.\n  Trois agents relancés  "), 1,
         QStringLiteral("Fait. · Trois agents relancés")},
        {"every kind of line break", QStringLiteral("a\rb\u2028c\u2029d\u0085e\vf\fg"), 1,
         QStringLiteral("a · b · c · d · e · f · g")},
        {"blank lines only", QStringLiteral("\n  \n\t\n"), 1, QString()},
        {"no space: cut at the limit", centSansEspace, 1, QString(70, QLatin1Char('x')) + QStringLiteral("…")},
        {"cut before the word after a comma", virgule, 1, QString(60, QLatin1Char('a')) + QStringLiteral("…")},
        {"four lines hold more", virgule, 4, virgule},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ToastTexte::borner(c.texte, c.lignes, 70), c.attendu) << c.nom;

    // Graphemes, not code units: 70 flags (four code units each) fit in one line.
    QString drapeaux;
    for (int i = 0; i < 70; ++i)
        drapeaux += QStringLiteral("🇫🇷");
    EXPECT_EQ(ToastTexte::borner(drapeaux, 1, 70), drapeaux);
    EXPECT_EQ(ToastTexte::borner(drapeaux + QStringLiteral("🇫🇷"), 1, 70), drapeaux + QStringLiteral("…"));
}

TEST(ConsoleVoix, ListeningStatusByPriority)
{
    wxtest::EnFrancais fr;
    struct Cas {
        QString partiel;
        bool enregistre, dictee, conversation, affut;
        std::optional<QString> attendu;
    };
    const std::vector<Cas> cas = {
        {QStringLiteral("  ouvre un terminal \n"), true, false, false, false, QStringLiteral("ouvre un terminal")},
        {QStringLiteral("reste à l'écran"), false, false, false, false, QStringLiteral("reste à l'écran")},
        {QStringLiteral(" \n"), true, false, false, false, QStringLiteral("À l'écoute…")},
        {{}, true, true, false, false, QStringLiteral("Dictée en cours…")},
        {{}, false, false, true, false, QStringLiteral("À l'écoute…")},
        {{}, false, false, false, true, QStringLiteral("À l'affût de « Harlune »")},
        {{}, false, true, false, false, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ConsoleVoix::etatEcoute(c.partiel, c.enregistre, c.dictee, c.conversation, c.affut), c.attendu)
            << c.partiel.toStdString();
}

TEST(ConsoleVoix, TheToastGoesInTheBarOnlyWhenItIsIdle)
{
    const QString long_ = QString(80, QLatin1Char('y'));
    struct Cas {
        const char *nom;
        std::optional<QString> toast;
        bool ecoute;
        QString champ;
        bool annulable;
        std::optional<QString> attendu;
    };
    const std::vector<Cas> cas = {
        {"idle", QStringLiteral("Scène rangée"), false, {}, false, QStringLiteral("Scène rangée")},
        {"bounded to one line", long_, false, {}, false, QString(70, QLatin1Char('y')) + QStringLiteral("…")},
        {"no toast", std::nullopt, false, {}, false, std::nullopt},
        {"listening", QStringLiteral("Fait"), true, {}, false, std::nullopt},
        {"typed text", QStringLiteral("Fait"), false, QStringLiteral("o"), false, std::nullopt},
        {"an undo keeps it on its line", QStringLiteral("Fait"), false, {}, true, std::nullopt},
        {"blank", QStringLiteral(" \n "), false, {}, false, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ConsoleVoix::toastDansLaBarre(c.toast, c.ecoute, c.champ, c.annulable), c.attendu) << c.nom;
}

TEST(ConsoleVoix, WaveformBarHeights)
{
    struct Cas {
        double phase, niveau, hauteur;
    };
    for (const Cas &c : std::vector<Cas>{{0, 0.9, 4}, {1, 0, 10}, {1, 12.0 / 34, 22}, {1, 1, 22}, {0.5, 0, 7},
                                         {0.5, 15.0 / 17, 22}})
        EXPECT_DOUBLE_EQ(ConsoleVoix::hauteurBarre(c.phase, c.niveau), c.hauteur) << c.phase << " " << c.niveau;
}
