#include "hermes/StoreFilsHermes.h"

#include "support/Attente.h"

#include <gtest/gtest.h>

namespace {

const HoteSSH bancFils{QStringLiteral("banc"), QStringLiteral("banc"), {}, HoteSSH::Origine::fichier};
const HoteSSH atelierFils{
    QStringLiteral("atelier"), QStringLiteral("atelier"), {}, HoteSSH::Origine::fichier};

QString tableFils(const QString &id)
{
    return QStringLiteral("Title      Last Active  ID\n---------- ------------ ----\nFil        now          %1\n").arg(id);
}

// Each host answers its listing at once; a host whose answer is none fails.
struct Hotes {
    QHash<QString, std::optional<QString>> sorties;
    QStringList listes;
    ListeFilsCarte::Executer executer()
    {
        return [this](HoteSSH hote, QString) -> QCoro::Task<std::optional<QString>> {
            listes.append(hote.nom);
            co_return sorties.value(hote.nom);
        };
    }
};

QStringList idsFils(const StoreFilsHermes &s)
{
    QStringList l;
    for (const FilHermesDistant &f : s.fils())
        l.append(f.id);
    return l;
}

TEST(StoreFilsHermes, UnforcedTheListKeepsTheHostThatFilledItAndAFailedListingEmptiesIt)
{
    Hotes hotes;
    hotes.sorties = {{"banc", tableFils("s-banc")}, {"atelier", tableFils("s-atelier")}};
    StoreFilsHermes store(hotes.executer());
    store.rafraichir(bancFils, false);
    ASSERT_TRUE(wxtest::attendre([&] { return !store.fils().isEmpty(); }));
    EXPECT_EQ(store.pourHote()->nom, QStringLiteral("banc"));

    store.rafraichir(atelierFils, false);
    store.rafraichir(bancFils, false);
    EXPECT_EQ(hotes.listes, QStringList{"banc"}) << "another host unforced, and the same host with threads, list nothing";

    store.rafraichir(atelierFils, true);
    ASSERT_TRUE(wxtest::attendre([&] { return store.pourHote()->nom == u"atelier"; }));
    EXPECT_EQ(idsFils(store), QStringList{"s-atelier"})
        << "the threads always come with the host they were listed on";

    hotes.sorties["atelier"] = std::nullopt;
    store.rafraichir(atelierFils, true);
    ASSERT_TRUE(wxtest::attendre([&] { return !store.enCours(); }));
    EXPECT_TRUE(store.fils().isEmpty());

    store.rafraichir(std::nullopt, false);
    EXPECT_EQ(store.pourHote(), std::nullopt);
}

} // namespace
