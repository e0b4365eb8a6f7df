#include "hermes/CarteChatHermes.h"
#include "hermes/StoreCartesChat.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"

#include <QCoroSignal>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// The probe of a host answers when the test says so. Each probe waits on a gate of its own,
// opened once.
class SondeManuelle {
public:
    QStringList demandes;
    void repondre(const QString &hote, bool absent)
    {
        for (auto &[nom, porte] : portes)
            if (nom == hote && porte->objectName().isEmpty()) {
                porte->setObjectName(absent ? QStringLiteral("1") : QStringLiteral("0"));
                return;
            }
    }
    CarteChatHermes::Sonde sonde()
    {
        return [this](HoteSSH hote) {
            demandes.append(hote.nom);
            portes.emplace_back(hote.nom, std::make_unique<QObject>());
            return attendre(portes.back().second.get());
        };
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<QObject>>> portes;
    static QCoro::Task<bool> attendre(QObject *porte)
    {
        const QString reponse = std::get<0>(co_await qCoro(porte, &QObject::objectNameChanged));
        co_return reponse == QStringLiteral("1");
    }
};

const HoteSSH banc{QStringLiteral("banc"), QStringLiteral("moi@127.0.0.1"), {}, HoteSSH::Origine::fichier};
const HoteSSH atelier{QStringLiteral("atelier"), QStringLiteral("atelier"), {}, HoteSSH::Origine::sshConfig};

class CarteChat : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;
    SondeManuelle sonde;
};

TEST_F(CarteChat, AnIdIsANodeIdWithEightUpperCaseHexDigits)
{
    const QString id = CarteChatHermes::nouvelId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^chat\\.hermes\\.[0-9A-F]{8}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_NE(id, CarteChatHermes::nouvelId());
}

TEST_F(CarteChat, TheProbeFlagsAMissingHermesOnlyForTheHostStillChosen)
{
    CarteChatHermes carte(banc, std::nullopt, QStringLiteral("Juno"), sonde.sonde());
    EXPECT_EQ(carte.vue().hote, QStringLiteral("banc"));
    EXPECT_EQ(sonde.demandes, QStringList{"banc"});

    // The user picks another host before the first probe answers.
    carte.modifierVue([](VueCarteChat &v) {
        v.sessionId = QStringLiteral("s1");
        v.systeme(QStringLiteral("note"), QStringLiteral("n1"), QDateTime::currentDateTime());
    });
    carte.setHote(atelier);
    sonde.repondre(QStringLiteral("banc"), true);
    sonde.repondre(QStringLiteral("atelier"), false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(carte.hermesAbsentSurHote()) << "a late answer for the old host";
    carte.setHote(atelier);
    sonde.repondre(QStringLiteral("atelier"), true);
    EXPECT_TRUE(wxtest::attendre([&] { return carte.hermesAbsentSurHote(); }));
    EXPECT_EQ(carte.vue().hote, QStringLiteral("atelier"));
    EXPECT_EQ(carte.vue().sessionId, QStringLiteral("s1"));
    EXPECT_EQ(carte.vue().messages.size(), 1);

    // A new probe drops the flag at once; no host probes nothing.
    carte.setHote(banc);
    EXPECT_FALSE(carte.hermesAbsentSurHote());
    carte.setHote(std::nullopt);
    EXPECT_FALSE(carte.vue().hote);
    EXPECT_EQ(sonde.demandes, (QStringList{"banc", "atelier", "atelier", "banc"}));
}

TEST_F(CarteChat, AProbeAnsweringAfterTheCardClosedIsDropped)
{
    QPointer<CarteChatHermes> carte = new CarteChatHermes(banc, std::nullopt, QStringLiteral("Juno"), sonde.sonde());
    delete carte.data();
    sonde.repondre(QStringLiteral("banc"), true); // must not touch the freed card
    QCoreApplication::processEvents();
    EXPECT_TRUE(carte.isNull());
}

TEST_F(CarteChat, TheThreadsNameFallsFromTitleToSessionToConversation)
{
    struct Cas {
        std::optional<QString> titre, sid, conversation;
        QString attendu;
    };
    const Cas cas[] = {
        {QStringLiteral("Rangement"), QStringLiteral("20261219_093000_a1b2c3"), QStringLiteral("perso"), "Rangement"},
        {QString(), QStringLiteral("20261219_093000_a1b2c3"), {}, "a1b2c3"},
        {{}, QStringLiteral("abc"), {}, "abc"},
        {{}, QString(), QStringLiteral("perso"), "perso"},
        {{}, {}, {}, "fil neuf"},
    };
    for (const Cas &c : cas) {
        CarteChatHermes carte(std::nullopt, c.conversation, QStringLiteral("Juno"), {});
        carte.setTitre(c.titre);
        carte.modifierVue([&](VueCarteChat &v) { v.sessionId = c.sid; });
        EXPECT_EQ(carte.nomDuFil(), c.attendu);
    }
}

TEST_F(CarteChat, CardsAndTerminalsNeverShareACallSign)
{
    StoreCartesChat store;
    const QStringList roster{"Juno", "Orion"};
    store.poser(new CarteChatHermes(std::nullopt, std::nullopt, QStringLiteral("JUNO"), {}));
    EXPECT_EQ(store.nommer({QStringLiteral("orion")}, roster), QStringLiteral("Hermes"));
    store.poser(new CarteChatHermes(std::nullopt, std::nullopt, QStringLiteral("hermes"), {}));
    EXPECT_EQ(store.nommer({QStringLiteral("orion")}, roster), QStringLiteral("Hermes 2"));
    EXPECT_EQ(store.nommer({}, roster), QStringLiteral("Orion"));
}

TEST_F(CarteChat, ASpokenNameFindsTheFirstCardItDesignates)
{
    StoreCartesChat store;
    auto *a = new CarteChatHermes(std::nullopt, std::nullopt, QStringLiteral("Élise"), {});
    auto *b = new CarteChatHermes(std::nullopt, std::nullopt, QStringLiteral("Élise"), {});
    auto *c = new CarteChatHermes(std::nullopt, std::nullopt, QStringLiteral("Orion"), {});
    for (auto *carte : {a, b, c})
        store.poser(carte);
    EXPECT_EQ(store.noms(), (QStringList{"Élise", "Élise", "Orion"}));
    EXPECT_EQ(store.carteNommee(QStringLiteral("elise")), a);
    EXPECT_EQ(store.carteNommee(QStringLiteral("ori")), c);
    EXPECT_EQ(store.carteNommee(QStringLiteral("zéphyr")), nullptr);
    EXPECT_EQ(store.carteNommee(QString()), nullptr);

    QPointer<CarteChatHermes> parti(a);
    store.retirer(a->id());
    EXPECT_EQ(store.cartes(), (QList<CarteChatHermes *>{b, c}));
    EXPECT_TRUE(wxtest::attendre([&] { return parti.isNull(); }));
}

} // namespace
