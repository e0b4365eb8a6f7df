#include "kit/companions/AppelVocal.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using ComptesRendusVoix::EtatAgent;

const QString claude = QStringLiteral("harlune-claude");

TEST(AppelVocal, CleansTheCallAsItIsMade)
{
    const AppelVocal long_(QString(100, u'a'), claude, QStringLiteral("  mac \n mini "), EtatAppeau::fini);
    EXPECT_EQ(long_.motif(), QString(64, u'a'));
    EXPECT_EQ(long_.hote(), QStringLiteral("mac mini"));
    EXPECT_EQ(long_.etat(), EtatAppeau::fini);
    EXPECT_TRUE(long_.complet());

    const AppelVocal blanc(QStringLiteral(" \n\t "), std::nullopt, QStringLiteral("   "), EtatAppeau::besoin);
    EXPECT_FALSE(blanc.complet());
    EXPECT_EQ(blanc.hote(), std::nullopt);
    EXPECT_EQ(blanc.etat(), std::nullopt);

    EXPECT_EQ(AppelVocal(QStringLiteral("Tests finis"), claude, QStringLiteral("mac/mini"), EtatAppeau::fini).corpsJSON(),
              QByteArray(R"({"etat":"fini","hote":"mac/mini","motif":"Tests finis","session":"harlune-claude"})"));
    EXPECT_EQ(AppelVocal(QStringLiteral("Harlune"), std::nullopt, std::nullopt, EtatAppeau::besoin).corpsJSON(),
              QByteArray(R"({"motif":"Harlune"})"));
}

TEST(ContratAppel, ReadsTheCallANotificationCarries)
{
    struct Cas {
        const char *nom;
        QVariantMap infos;
        std::optional<AppelVocal> attendu;
    };
    const Cas cas[] = {
        {"a finished agent",
         {{"motif", "Merlin a fini"}, {"session", claude}, {"hote", " banc "}, {"etat", "fini"}},
         AppelVocal("Merlin a fini", claude, QStringLiteral("banc"), EtatAppeau::fini)},
        {"a session with a space keeps neither session nor state",
         {{"motif", "m"}, {"session", "harlune claude"}, {"etat", "besoin"}},
         AppelVocal("m", std::nullopt, std::nullopt, std::nullopt)},
        {"a dotted session", {{"motif", "m"}, {"session", "a.b"}, {"etat", "fini"}},
         AppelVocal("m", std::nullopt, std::nullopt, std::nullopt)},
        {"65 characters", {{"motif", "m"}, {"session", QString(65, u's')}, {"etat", "fini"}},
         AppelVocal("m", std::nullopt, std::nullopt, std::nullopt)},
        {"a state other than the two words", {{"motif", "m"}, {"session", claude}, {"etat", "Fini"}},
         AppelVocal("m", claude, std::nullopt, std::nullopt)},
        {"values that are not texts are dropped",
         {{"motif", "m"}, {"session", 42}, {"hote", QByteArray("banc")}, {"etat", true}},
         AppelVocal("m", std::nullopt, std::nullopt, std::nullopt)},
        {"a blank host", {{"motif", "m"}, {"hote", " \n "}}, AppelVocal("m", std::nullopt, std::nullopt, std::nullopt)},
        {"a blank motif", {{"motif", "  \t "}, {"session", claude}}, std::nullopt},
        {"a motif that is not a text", {{"motif", QByteArray("m")}}, std::nullopt},
        {"no motif", {{"session", claude}}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ContratAppel::appel(c.infos), c.attendu) << c.nom;

    EXPECT_EQ(ContratAppel::nomAffiche(AppelVocal("m", std::nullopt, std::nullopt, std::nullopt)), "Harlune");
    EXPECT_EQ(ContratAppel::nomAffiche(AppelVocal("m", claude, std::nullopt, std::nullopt)), claude);
}

TEST(ContratAppel, ThePreambleSetsTelephoneManners)
{
    const AppelVocal besoin("Feu vert pour le push", claude, std::nullopt, EtatAppeau::besoin);
    const QString entrant = ContratAppel::preambule(besoin, SensAppel::entrant);
    EXPECT_TRUE(entrant.startsWith("TU ES AU TÉLÉPHONE. C'est un APPEL que TU as passé"));
    EXPECT_TRUE(entrant.contains("le motif de l'appel (Feu vert pour le push), rien d'autre."));
    const QString sortant = ContratAppel::preambule(besoin, SensAppel::sortant);
    EXPECT_TRUE(sortant.startsWith("TU ES AU TÉLÉPHONE. C'est L'HUMAIN qui vient de t'appeler"));
    EXPECT_FALSE(sortant.contains("Feu vert"));
    for (const QString &p : {entrant, sortant})
        EXPECT_TRUE(p.contains("\n2. TU ES BREF.") && p.contains("\n3. QUAND C'EST DIT, TU CONCLUS."));

    struct Sujet {
        std::optional<QString> session;
        std::optional<EtatAppeau> etat;
        QString fin;
    };
    const Sujet sujets[] = {
        {claude, EtatAppeau::besoin,
         "\n\nL'APPEL PORTE SUR harlune-claude, qui ATTEND UNE RÉPONSE (un feu vert, un choix). C'est probablement ce "
         "que l'humain veut te donner."},
        {claude, EtatAppeau::fini, "\n\nL'APPEL PORTE SUR harlune-claude, qui a FINI son travail."},
        {claude, std::nullopt, "\n\nL'APPEL PORTE SUR harlune-claude."},
        {QStringLiteral("a b"), EtatAppeau::fini, "se terminer.\n"},
    };
    for (const Sujet &s : sujets) {
        const AppelVocal appel("m", s.session, std::nullopt, s.etat);
        for (SensAppel sens : {SensAppel::entrant, SensAppel::sortant})
            EXPECT_TRUE(ContratAppel::preambule(appel, sens).endsWith(s.fin)) << s.fin.toStdString();
    }
}

TEST(ContratAppel, TheFirstTurnIsWordedByTheAgentsState)
{
    const QString sortant = "La personne vient de T'APPELER — c'est elle qui a composé, pas toi. Dis TROIS MOTS au "
                            "plus (« je t'écoute »), sans te présenter et sans rien annoncer, puis TAIS-TOI et écoute.";
    const QString tete = "La personne vient de décrocher. Adresse-toi directement à elle. Dis en UNE phrase courte : ";
    struct Cas {
        std::optional<QString> session;
        std::optional<EtatAppeau> etat;
        QString entrant;
    };
    const Cas cas[] = {
        {claude, EtatAppeau::besoin,
         tete + "« Votre agent vous demande votre accord pour : Pousser la branche. » Le résumé concerne l'agent "
                "harlune-claude, qui attend une réponse. Puis TAIS-TOI et écoute."},
        // A finished agent asks for nothing: the user must not be told it awaits their approval.
        {claude, EtatAppeau::fini,
         tete + "« Votre agent a fini : Pousser la branche. » Le résumé concerne l'agent harlune-claude, qui a fini. "
                "Puis TAIS-TOI et écoute."},
        {claude, std::nullopt,
         tete + "« Votre agent vous demande votre accord pour : Pousser la branche. » Le résumé concerne l'agent "
                "harlune-claude. Puis TAIS-TOI et écoute."},
        {std::nullopt, EtatAppeau::fini,
         tete + "« Votre agent vous demande votre accord pour : Pousser la branche. » Puis TAIS-TOI et écoute."},
    };
    for (const Cas &c : cas) {
        const AppelVocal appel("Pousser la branche", c.session, std::nullopt, c.etat);
        EXPECT_EQ(ContratAppel::consigneDOuverture(appel, SensAppel::entrant), c.entrant);
        EXPECT_EQ(ContratAppel::consigneDOuverture(appel, SensAppel::sortant), sortant);
    }
}

TEST(ContratAppel, TheContractIsThePhonesWithTheMannersInFront)
{
    const AppelVocal appel(ContratAppel::motifSortant, std::nullopt, std::nullopt, std::nullopt);
    const QList<EtatAgent> sessions = {{"Merlin", "travaille"}};
    PlateauMac mac;
    mac.scene = "Atelier";
    for (const std::optional<PlateauMac> &porte : {std::optional<PlateauMac>{}, std::optional<PlateauMac>{mac}}) {
        const ContratVoix telephone = ContratVoix::ravinel(sessions, porte);
        const ContratVoix c = ContratAppel::contrat(appel, SensAppel::sortant, sessions, porte);
        EXPECT_TRUE(c.instructions.startsWith("TU ES AU TÉLÉPHONE. "));
        EXPECT_EQ(c.instructions, ContratAppel::preambule(appel, SensAppel::sortant) + "\n\n" + telephone.instructions);
        EXPECT_EQ(c.outils, telephone.outils);
    }
}

} // namespace
