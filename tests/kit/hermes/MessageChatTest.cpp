#include "kit/hermes/HoteHermes.h"
#include "kit/hermes/MessageChat.h"

#include <gtest/gtest.h>

namespace {

MessageChat approbation(EtatMessage etat, std::optional<DecisionApprobation> verdict = std::nullopt)
{
    return MessageChat{.id = "m",
                       .role = RoleChat::approbation,
                       .texte = "x",
                       .date = QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC),
                       .etat = etat,
                       .verdict = verdict};
}

HoteSSH hote(const QString &nom)
{
    return HoteSSH{nom, nom + ".example", {}, HoteSSH::Origine::fichier};
}

} // namespace

TEST(MessageChat, OnlyAnUndecidedApprovalStillInFlightAwaitsTheUser)
{
    struct Cas {
        MessageChat message;
        bool actionnable;
    };
    MessageChat reponse = approbation(EtatMessage::recu);
    reponse.role = RoleChat::lui;
    const Cas cas[] = {
        {approbation(EtatMessage::envoi), true},
        {approbation(EtatMessage::recu), true},
        {approbation(EtatMessage::streaming), true},
        {approbation(EtatMessage::echec), false},
        {approbation(EtatMessage::recu, DecisionApprobation::Refuser), false},
        {approbation(EtatMessage::envoi, DecisionApprobation::Approuver), false},
        {reponse, false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(c.message.feuVertActionnable(), c.actionnable) << toRaw(c.message.etat).toStdString();

    MessageChat pousse = reponse;
    pousse.initiative = InitiativeHermes{.idNtfy = "n1"};
    EXPECT_TRUE(pousse.estProactif());
    EXPECT_FALSE(reponse.estProactif());

    MessageChat plusTard = reponse;
    plusTard.date = reponse.date.addMSecs(1);
    EXPECT_NE(plusTard, reponse);
}

TEST(MessageChat, RawNamesAreExactAndCaseSensitive)
{
    for (RoleChat r : {RoleChat::moi, RoleChat::lui, RoleChat::systeme, RoleChat::approbation})
        EXPECT_EQ(roleChatFromRaw(toRaw(r)), r);
    for (EtatMessage e : {EtatMessage::envoi, EtatMessage::recu, EtatMessage::echec, EtatMessage::streaming})
        EXPECT_EQ(etatMessageFromRaw(toRaw(e)), e);
    for (const char *brut : {"Moi", "", "lui ", "RECU"}) {
        EXPECT_FALSE(roleChatFromRaw(brut)) << brut;
        EXPECT_FALSE(etatMessageFromRaw(brut)) << brut;
    }
}

TEST(HoteHermes, ChoosesTheRunningTerminalThenTheStoredNameThenTheFirstReachable)
{
    const HoteSSH a = hote("alpha"), b = hote("beta"), c = hote("gamma");
    auto saufAlpha = [](const HoteSSH &h) { return h.nom != u"alpha"; };
    struct Cas {
        const char *quoi;
        QList<HoteSSH> terminaux;
        std::optional<QString> reglage;
        QList<HoteSSH> hotes;
        std::optional<HoteSSH> attendu;
    };
    const Cas cas[] = {
        {"terminal wins over the stored name", {c}, QString("beta"), {a, b, c}, c},
        {"stored name, spaces around", {}, QString(" \tbeta "), {a, b, c}, b},
        {"stored host taken although refused", {}, QString("alpha"), {a, b, c}, a},
        {"unknown stored name falls through", {}, QString("delta"), {a, b, c}, b},
        {"blank stored name falls through", {}, QString("  "), {a, b}, b},
        {"nothing known", {}, std::nullopt, {}, std::nullopt},
        {"nobody eligible", {}, std::nullopt, {a}, std::nullopt},
    };
    for (const Cas &k : cas)
        EXPECT_EQ(HoteHermes::choisir(k.terminaux, k.reglage, k.hotes, saufAlpha), k.attendu) << k.quoi;
}
