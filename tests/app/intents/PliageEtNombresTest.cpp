#include "intents/Intents.h"
#include "intents/Resolve.h"

#include <gtest/gtest.h>

namespace {

struct CasTexte {
    QString entree;
    QString attendu;
};

} // namespace

TEST(IntentsPlier, FoldsCaseAccentsPunctuationAndSpaces)
{
    const QList<CasTexte> cas{
        {"Ouvre l’agent Claude-Code, s'il te plaît !", "ouvre l agent claude code s il te plait"},
        {"« Scène : Démo »", "scene demo"},
        {"  C'EST   ÇA  ", "c est ca"},
        {"l’île d’Yeu", "l ile d yeu"},
        {"a—b", "a—b"}, // only the hyphen-minus parts words
        {"terminal_2-bis", "terminal 2 bis"},
        {"œuvre ‘cité’ ′", "œuvre ‘cite ′"},      // ligatures, the opening quote and the prime stay
        {"ouvre… claude", "ouvre… claude"},       // the ellipsis is no period: it stays
        {"Monte le son ½ 3", "monte le son ½ 3"}, // numbers that are no ASCII digits stay whole
        {"mp³ ① Ⅻ", "mp³ ① ⅻ"},
        {"a/b + c#1 @d (e)", "a/b + c#1 @d (e)"},
        {"tab\tet\nligne\u00a0insécable", "tab et ligne insecable"},
        {"?!.,;:«»\"", ""},
        {"", ""},
    };
    for (const CasTexte &c : cas)
        EXPECT_EQ(Intents::plier(c.entree), c.attendu) << c.entree.toStdString();
}

TEST(Resolve, ReadsNumbersFromDigitsOnly)
{
    struct Cas {
        QString texte;
        std::optional<qint64> seul;
        QList<qint64> candidats;
        std::optional<qint64> premier;
    };
    const QList<Cas> cas{
        {"ouvre claude2 puis 3", 3, {2, 3, 23}, 2},
        {"version 2.5", 2, {2, 5, 25}, 2},
        {"abc", std::nullopt, {}, std::nullopt},
        {"mp3 et gpt4o", std::nullopt, {3, 4, 34}, 3},
        {"issue 56", 56, {56}, 56},
        {"n°7", 7, {7}, 7},
        {"(12)", 12, {12}, 12},
        {"issue 1 2 3", 1, {1, 2, 3, 12, 23}, 1},
        {"numéro 156", 156, {156, 56}, 156},
        {"KTR-56", 56, {56}, 56},
        {"42", 42, {42}, 42},
        {"½ 3", 3, {3}, std::nullopt}, // "½" is a numeric run that reads as no integer
        {"99999999999999999999 7", 7, {7, 99}, std::nullopt}, // too big to read, yet its last two digits are
        {"٣ 4", 4, {4}, std::nullopt},                        // digits but not ASCII ones
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(Resolve::standaloneNumber(c.texte), c.seul) << c.texte.toStdString();
        EXPECT_EQ(Resolve::numberCandidates(c.texte), c.candidats) << c.texte.toStdString();
        EXPECT_EQ(Resolve::firstInt(c.texte), c.premier) << c.texte.toStdString();
    }
}

TEST(Resolve, EditDistanceIsBoundedAndCountsWhatTheUserSees)
{
    struct Cas {
        QString a;
        QString b;
        int borne;
        bool attendu;
    };
    const QList<Cas> cas{
        {"claude", "clode", 2, true},
        {"codex", "codex-cli", 2, false},
        {"merlin", "merlinn", 1, true},
        {"milan", "merlin", 2, false},
        {"", "abc", 3, true},
        {"abc", "", 2, false},
        {"Claude", "claude", 0, false},                // case counts
        {QStringLiteral("e\u0301te"), "ete", 1, true}, // an accent written in two code points is one letter
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Resolve::editDistance(c.a, c.b, c.borne), c.attendu)
            << c.a.toStdString() << " / " << c.b.toStdString();
}
