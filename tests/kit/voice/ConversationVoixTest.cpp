#include "kit/voice/AnnonceVoix.h"
#include "kit/voice/ContratVoix.h"
#include "kit/voice/FenetreHautParleur.h"
#include "kit/voice/FileAnnoncesVoix.h"
#include "kit/voice/InactiviteConversation.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/PhraseDeSommeil.h"
#include "kit/voice/TonVoix.h"
#include "support/TestSupport.h"

#include "support/ImpressionQt.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QByteArray lireFixture(const QString &nom)
{
    QFile f(wxtest::fixture(QStringLiteral("voice/") + nom));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
    return f.readAll();
}

TEST(FileAnnoncesVoix, KeepsTheFiveNewestNotesAndSaysARepeatOnce)
{
    FileAnnoncesVoix file;
    file.enfiler(QStringLiteral(" A "));
    file.enfiler(QStringLiteral("A"));
    file.enfiler(QStringLiteral("  "));
    EXPECT_EQ(file.attente, QStringList{"A"});
    file.enfiler(QStringLiteral("B"));
    file.enfiler(QStringLiteral("A"));
    EXPECT_EQ(file.compte(), 3);

    FileAnnoncesVoix sept;
    for (const char *n : {"1", "2", "3", "4", "5", "6", "7"})
        sept.enfiler(QString::fromLatin1(n));
    EXPECT_EQ(sept.attente, (QStringList{"3", "4", "5", "6", "7"}));
    sept.remettre(QStringLiteral(" 2 "));
    EXPECT_EQ(sept.attente, (QStringList{" 2 ", "3", "4", "5", "6"}));

    const FileAnnoncesVoix avant = sept;
    EXPECT_EQ(sept.prochaine(true, true, false, false), std::nullopt);
    EXPECT_EQ(sept.prochaine(false, false, false, false), std::nullopt);
    EXPECT_EQ(sept.prochaine(true, false, true, false), std::nullopt);
    EXPECT_EQ(sept.prochaine(true, false, false, true), std::nullopt);
    EXPECT_EQ(sept, avant);
    EXPECT_EQ(sept.prochaine(true, false, false, false), QStringLiteral(" 2 "));
    EXPECT_EQ(sept.compte(), 4);
    sept.vider();
    EXPECT_TRUE(sept.vide());
    EXPECT_EQ(sept.prochaine(true, false, false, false), std::nullopt);
}

TEST(InactiviteConversation, ForgetsTheHistoryThenHangsUpUnlessBusy)
{
    using G = InactiviteConversation::Geste;
    const struct {
        double silence;
        bool historiqueVide, reponse, appel;
        G attendu;
    } cas[] = {
        {899, true, false, false, G::rien},    {300, false, false, false, G::viderHistorique},
        {299.9, false, false, false, G::rien}, {900, true, false, false, G::raccrocher},
        {1000, false, false, true, G::rien},   {1000, false, true, false, G::rien},
    };
    for (const auto &c : cas)
        EXPECT_EQ(InactiviteConversation::geste(c.silence, c.historiqueVide, c.reponse, c.appel), c.attendu)
            << c.silence;
}

TEST(PhraseDeSommeil, MatchesOnlyWholeSleepPhrases)
{
    const struct {
        const char *transcript;
        bool dort;
    } cas[] = {
        {"Bonne nuit, Harlune !", true},
        {"bonne nuit harlune merci", false},
        {"C'EST TOUT, MERCI", true},
        {"arrete d'ecouter", true},
        {"  Raccroche.  ", true},
        {"That’s all, Harlune.", true},
        {"raccroche pas", false},
        {"", false},
        {" ?! ", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PhraseDeSommeil::correspond(QString::fromUtf8(c.transcript)), c.dort) << c.transcript;
    EXPECT_EQ(PhraseDeSommeil::corpus().size(), 15);
}

TEST(FenetreLecture, QueuesAudioBehindWhatStillPlays)
{
    FenetreLecture f;
    EXPECT_FALSE(f.audible(0));
    f.planifier(24000, 10, 24000);
    EXPECT_DOUBLE_EQ(f.finDeLecture, 11);
    f.planifier(12000, 10.5, 24000);
    EXPECT_DOUBLE_EQ(f.finDeLecture, 11.5);
    EXPECT_TRUE(f.audible(11.8));
    EXPECT_FALSE(f.audible(11.85));
    EXPECT_DOUBLE_EQ(f.restantSecondes(12), -0.5);
    f.planifier(0, 20, 24000);
    f.planifier(24000, 20, 0);
    EXPECT_DOUBLE_EQ(f.finDeLecture, 11.5);
    f.planifier(24000, 20, 24000); // after a pause, audio starts now
    EXPECT_DOUBLE_EQ(f.finDeLecture, 21);
    f.vider();
    EXPECT_FALSE(f.audible(0));

    FenetreHautParleur hp;
    EXPECT_FALSE(hp.parleEncore());
    hp.planifier(24000 * 60);
    EXPECT_TRUE(hp.parleEncore());
    EXPECT_GT(hp.restantSecondes(), 50);
    hp.vider();
    EXPECT_FALSE(hp.parleEncore());
}

TEST(TonVoix, ResolvesOffersAndComposesRegisters)
{
    for (const std::optional<QString> &id :
         {std::optional<QString>(), std::optional(QString()), std::optional(QStringLiteral("Sobre"))})
        EXPECT_EQ(TonVoix::actif(id), TonVoix::sobre());
    EXPECT_EQ(TonVoix::actif(QStringLiteral("dejante")), TonVoix::dejante());
    EXPECT_EQ(TonVoix::offre(true), (QList<TonVoix>{TonVoix::sobre(), TonVoix::dejante()}));
    EXPECT_EQ(TonVoix::offre(false), TonVoix::tous());

    EXPECT_TRUE(TonVoix::sulfureux().muet());
    EXPECT_FALSE(TonVoix::dejante().muet());
    const TonVoix ecrit = TonVoix::sulfureux().avecBloc(QStringLiteral("\n\n  Registre adulte.\n\n"));
    EXPECT_EQ(ecrit.bloc, QStringLiteral("Registre adulte."));
    EXPECT_EQ(ecrit.id, QStringLiteral("sulfureux"));
    EXPECT_EQ(ecrit.voixSuggeree, QStringLiteral("ara"));

    EXPECT_EQ(TonVoix::composer(QStringLiteral("Consigne."), TonVoix::sobre()), QStringLiteral("Consigne."));
    EXPECT_EQ(
        TonVoix::composer(QStringLiteral("Consigne."), TonVoix::sobre().avecBloc(QStringLiteral(" \n "))),
        QStringLiteral("Consigne."));
    EXPECT_EQ(TonVoix::composer(QStringLiteral("Consigne."), TonVoix::dejante()),
              QStringLiteral("Consigne.\n\n") + TonVoix::dejante().bloc + u' ' + TonVoix::gardeFou());
}

const MondeVoix plateau{QStringLiteral("Prod"),
                        {{QStringLiteral("Merlin"), QStringLiteral("travaille")},
                         {QStringLiteral("Milan"), QStringLiteral("au repos")}},
                        {QStringLiteral("API")},
                        {{QStringLiteral("Harfang"), QStringLiteral("API")}},
                        {QStringLiteral("Forge")},
                        {QStringLiteral("atelier")}};

TEST(ContratVoix, MatchesTheTypedInstructionsAndTools)
{
    const ContratVoix contrat = ContratVoix::harluneV2(plateau, TonVoix::dejante(), true);
    EXPECT_EQ(contrat.instructions,
              QString::fromUtf8(lireFixture(QStringLiteral("instructions-v2-dejante.txt"))));
    const QJsonArray outils = QJsonDocument::fromJson(lireFixture(QStringLiteral("outils-v2.json"))).array();
    ASSERT_EQ(contrat.outilsJSON().size(), outils.size());
    for (int i = 0; i < outils.size(); ++i)
        EXPECT_EQ(contrat.outilsJSON().at(i), outils.at(i))
            << qPrintable(outils.at(i).toObject().value("name").toString());
    EXPECT_TRUE(contrat.instructions.contains(AnnonceVoix::contratAnnonces()));
}

TEST(ContratVoix, ConversationKeepsTheBoardLastAfterAStablePrefix)
{
    const TonVoix sobre = TonVoix::sobre();
    const QString ouvert = ContratVoix::instructionsHarluneV2(MondeVoix{}, sobre, true);
    const QString touche = ContratVoix::instructionsHarluneV2(MondeVoix{}, sobre, false);
    EXPECT_TRUE(ouvert.contains(ContratVoix::regleMicroOuvert()));
    EXPECT_FALSE(ouvert.contains(ContratVoix::reglePressionTouche()));
    EXPECT_TRUE(touche.contains(ContratVoix::reglePressionTouche()));
    EXPECT_FALSE(touche.contains(ContratVoix::regleMicroOuvert()));
    EXPECT_FALSE(touche.contains(QStringLiteral("VOICI LE PLATEAU")));
    EXPECT_TRUE(touche.contains(QStringLiteral("Les agents ouverts portent des noms PROPRES")));
    EXPECT_TRUE(touche.endsWith(QStringLiteral("énonce seulement le résultat.")));

    EXPECT_EQ(ContratVoix::prefixeStableHarlune(), touche);
    EXPECT_EQ(ContratVoix::instructionsConversation(MondeVoix{}, sobre, true), ouvert);
    const ContratVoix conversation = ContratVoix::harluneConversation(plateau, TonVoix::dejante(), true);
    EXPECT_EQ(conversation.instructions, ContratVoix::prefixeStableHarlune(TonVoix::dejante(), true) +
                                             QStringLiteral("\n\nVOICI LE PLATEAU, MAINTENANT. ") +
                                             plateau.recit());
    EXPECT_EQ(conversation.outils, ContratVoix::outilsHarluneV2());

    const auto &outils = ContratVoix::outilsHarluneV2();
    ASSERT_EQ(outils.size(), 10);
    EXPECT_TRUE(outils.at(7).parametres.isEmpty());
    EXPECT_EQ(outils.at(9).parametres,
              (QList<ParamVoix>{{QStringLiteral("verdict"), ParamVoix::Genre::booleen, QString(), true}}));
}

} // namespace
