#include "hermes/ListeFilsCarte.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"

#include <QCoroSignal>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using F = FilHermesDistant;

const HoteSSH hoteA{QStringLiteral("alpha"), QStringLiteral("alpha"), {}, HoteSSH::Origine::fichier};
const HoteSSH hoteB{QStringLiteral("beta"), QStringLiteral("beta"), {}, HoteSSH::Origine::fichier};

QString table(const QStringList &ids)
{
    QString t = QStringLiteral("Title      Last Active  ID\n---------- ------------ ----\n");
    for (const QString &id : ids)
        t += QStringLiteral("Fil %1     now          %1\n").arg(id);
    return t;
}

// Each host's listing waits for the test's word; a host absent from `sorties` fails.
struct HoteScripte {
    QHash<QString, QStringList> sorties;
    QStringList corps;
    QList<QString> hotes;
    // One gate per run, opened once, in the order the runs started.
    std::vector<std::unique_ptr<QObject>> portes;
    size_t ouvertes = 0;
    void repondre() { portes.at(ouvertes++)->setObjectName(QStringLiteral("ouverte")); }

    ListeFilsCarte::Executer executer()
    {
        return [this](HoteSSH hote, QString c) {
            corps.append(c);
            hotes.append(hote.nom);
            portes.push_back(std::make_unique<QObject>());
            return attendre(portes.back().get(), sorties.contains(hote.nom) ? std::optional<QString>(table(sorties[hote.nom]))
                                                               : std::nullopt);
        };
    }
    static QCoro::Task<std::optional<QString>> attendre(QObject *porte, std::optional<QString> sortie)
    {
        co_await qCoro(porte, &QObject::objectNameChanged);
        co_return sortie;
    }
};

QStringList ids(const QList<F> &fils)
{
    QStringList l;
    for (const F &f : fils)
        l.append(f.id);
    return l;
}

TEST(LignesFils, TheCurrentThreadComesFirstAndGatewayThreadsNeverShow)
{
    wxtest::EnFrancais francais;
    const QList<F> fils{F{"s1", QStringLiteral("Rangement"), {}, "2h ago"}, F{"api-77", {}, {}, "now"},
                        F{"20261219_abcdef", {}, {}, "yesterday"}};
    struct Cas {
        const char *nom;
        std::optional<QString> courant, titre;
        QList<LigneFil> attendu;
    };
    const QList<Cas> cas{
        {"fresh thread",
         {},
         {},
         {{LigneFil::neuf, "fil neuf", "", true}, {"s1", "Rangement", "2h ago", false},
          {"20261219_abcdef", "abcdef", "yesterday", false}}},
        {"current and listed, its own title wins",
         QStringLiteral("s1"),
         QStringLiteral("Grand ménage"),
         {{"s1", "Grand ménage", "2h ago", true}, {"20261219_abcdef", "abcdef", "yesterday", false}}},
        {"current, not listed yet, untitled",
         QStringLiteral("20261220_123456789"),
         {},
         {{"20261220_123456789", "456789", "à l'instant", true}, {"s1", "Rangement", "2h ago", false},
          {"20261219_abcdef", "abcdef", "yesterday", false}}},
        {"a gateway thread is current: searched, still hidden",
         QStringLiteral("api-77"),
         {},
         {{"s1", "Rangement", "2h ago", false}, {"20261219_abcdef", "abcdef", "yesterday", false}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(LignesFils::batir(fils, c.courant, c.titre), c.attendu) << c.nom;
}

TEST(ListeFilsCarte, OneListingAtATimeAndAFailureEmptiesTheList)
{
    HoteScripte h;
    h.sorties.insert(hoteA.nom, {"s1", "s2"});
    ListeFilsCarte liste(h.executer());
    liste.charger(hoteA, false);
    EXPECT_TRUE(liste.enCours());
    liste.charger(hoteA, true); // ignored while one runs
    EXPECT_EQ(h.corps.size(), 1);
    EXPECT_TRUE(h.corps[0].contains(QStringLiteral("sessions list"))) << h.corps[0].toStdString();
    h.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return !liste.enCours(); }));
    EXPECT_EQ(ids(liste.fils()), (QStringList{"s1", "s2"}));
    EXPECT_EQ(liste.pourHote(), hoteA.nom);

    liste.charger(hoteA, false); // cached
    EXPECT_EQ(h.corps.size(), 1);

    h.sorties.remove(hoteA.nom);
    liste.charger(hoteA, true);
    h.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return !liste.enCours(); }));
    EXPECT_TRUE(liste.fils().isEmpty()) << "a failed listing does not keep the previous threads";

    liste.charger(std::nullopt, false);
    EXPECT_FALSE(liste.pourHote());
}

TEST(ListeFilsCarte, AListingThatEndsAfterTheHostChangedIsDroppedAndTheNewHostLoaded)
{
    HoteScripte h;
    h.sorties.insert(hoteA.nom, {"a1"});
    h.sorties.insert(hoteB.nom, {"b1"});
    ListeFilsCarte liste(h.executer());
    liste.charger(hoteA, true);
    liste.charger(hoteB, true); // ignored for now: alpha's listing runs
    h.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return h.hotes.size() == 2; }));
    EXPECT_TRUE(liste.fils().isEmpty()) << "alpha's threads never show on a card now on beta";
    h.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return !liste.enCours() && !liste.fils().isEmpty(); }));
    EXPECT_EQ(ids(liste.fils()), QStringList{"b1"});
    EXPECT_EQ(liste.pourHote(), hoteB.nom);
    EXPECT_EQ(h.hotes, (QStringList{"alpha", "beta"}));
}

TEST(ListeFilsCarte, ADeletedRowGoesAtOnceAndTheAnswerSaysWhetherTheHostDeletedIt)
{
    HoteScripte h;
    h.sorties.insert(hoteA.nom, {"s1", "s2"});
    ListeFilsCarte liste(h.executer());
    liste.charger(hoteA, true);
    h.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return !liste.enCours(); }));

    std::optional<bool> reponse;
    auto suppression = [&](const QString &sid, std::optional<HoteSSH> hote) -> QCoro::Task<void> {
        reponse = co_await liste.supprimer(sid, hote);
    };
    suppression(QStringLiteral("s1"), hoteA);
    EXPECT_EQ(ids(liste.fils()), QStringList{"s2"}) << "before the host answers";
    EXPECT_TRUE(h.corps.last().contains(QStringLiteral("s1"))) << h.corps.last().toStdString();
    h.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return reponse.has_value(); }));
    EXPECT_TRUE(*reponse);
    h.repondre(); // the reload after the deletion brings back what the host still lists
    ASSERT_TRUE(wxtest::attendre([&] { return !liste.enCours(); }));
    EXPECT_EQ(ids(liste.fils()), (QStringList{"s1", "s2"}));

    reponse.reset();
    suppression(QStringLiteral("s2"), std::nullopt);
    ASSERT_TRUE(reponse.has_value());
    EXPECT_FALSE(*reponse);
}

} // namespace
