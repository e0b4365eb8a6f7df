#include "hermes/TexteCarteChat.h"
#include "kit/hermes/ComptesRendusVoix.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

class Textes : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;

    static MessageChat msg(RoleChat role, const QString &texte, EtatMessage etat = EtatMessage::recu)
    {
        return MessageChat{QStringLiteral("m"), role, texte, QDateTime(), etat, {}, {}, {}};
    }
};

TEST_F(Textes, TheFieldsPlaceholderFollowsTheFirstMatchingState)
{
    struct Cas {
        std::optional<QString> hote;
        bool enVol;
        std::optional<QString> sid;
        QString attendu;
    };
    const Cas cas[] = {
        {{}, true, QStringLiteral("s"), QStringLiteral("Choisissez un hôte, en haut de la carte…")},
        {QStringLiteral("banc"), true, QStringLiteral("s"), QStringLiteral("Ridaru réfléchit — une demande à la fois.")},
        {QStringLiteral("banc"), false, QStringLiteral("s"), QStringLiteral("La suite…")},
        {QStringLiteral("banc"), false, {}, QStringLiteral("Votre demande à Ridaru…")},
    };
    for (const Cas &c : cas) {
        VueCarteChat v;
        v.hote = c.hote;
        v.enVol = c.enVol;
        v.sessionId = c.sid;
        EXPECT_EQ(TexteCarteChat::invite(v), c.attendu);
    }
}

TEST_F(Textes, TheHeaderPreviewTakesTheLastExchangedMessagesFirstLine)
{
    struct Cas {
        const char *nom;
        QList<MessageChat> messages;
        bool enVol;
        std::optional<QString> activite;
        std::optional<QString> attendu;
    };
    const QList<Cas> cas{
        {"in flight, tool", {msg(RoleChat::moi, "x")}, true, QStringLiteral("terminal"), QStringLiteral("terminal")},
        {"in flight", {msg(RoleChat::moi, "x")}, true, {}, QStringLiteral("réfléchit")},
        {"user, trimmed first line", {msg(RoleChat::moi, "\n \t\n  range le dossier \nsuite")}, false, {},
         QStringLiteral("\u203A range le dossier")},
        {"notes are skipped",
         {msg(RoleChat::lui, "C'est fait."), msg(RoleChat::systeme, "note"), msg(RoleChat::approbation, "rm")}, false,
         {}, QStringLiteral("C'est fait.")},
        {"a blank last message gives none", {msg(RoleChat::lui, "réponse"), msg(RoleChat::moi, " \t\n")}, false, {},
         std::nullopt},
        {"empty answer shows the kit's sentence", {msg(RoleChat::lui, "")}, false, {},
         TexteCarteChat::premiereLigne(ComptesRendusVoix::hermesReponseVide())},
        {"nothing exchanged", {msg(RoleChat::systeme, "note")}, false, {}, std::nullopt},
    };
    for (const Cas &c : cas) {
        VueCarteChat v;
        v.messages = c.messages;
        v.enVol = c.enVol;
        v.activite = c.activite;
        EXPECT_EQ(TexteCarteChat::apercu(v), c.attendu) << c.nom;
    }
}

TEST_F(Textes, AnEmptyAnswerReadsAsTheKitsSentenceOnlyOnceItStoppedStreaming)
{
    EXPECT_EQ(TexteCarteChat::corps(msg(RoleChat::lui, "")), ComptesRendusVoix::hermesReponseVide());
    EXPECT_EQ(TexteCarteChat::corps(msg(RoleChat::lui, "", EtatMessage::streaming)), QString());
    EXPECT_EQ(TexteCarteChat::corps(msg(RoleChat::moi, "")), QString());
    EXPECT_EQ(TexteCarteChat::corps(msg(RoleChat::lui, "oui")), QStringLiteral("oui"));
}

TEST_F(Textes, SentencesWithACountOrAHostPickTheirForm)
{
    EXPECT_EQ(TexteCarteChat::avisFeuxVertsCaduques(1, QStringLiteral("banc")),
              QStringLiteral("Le feu vert en attente ne peut plus repartir chez banc — Ridaru attend toujours sa "
                             "réponse là-bas."));
    for (int n : {0, 2, 11})
        EXPECT_EQ(TexteCarteChat::avisFeuxVertsCaduques(n, QStringLiteral("banc")),
                  QStringLiteral("Les %1 feux verts en attente ne peuvent plus repartir chez banc — Ridaru attend "
                                 "toujours leurs réponses là-bas.")
                      .arg(n));

    EXPECT_EQ(TexteCarteChat::initiativeJournal(QStringLiteral("banc")),
              QStringLiteral("Ridaru a pris l'initiative depuis banc."));
    for (const std::optional<QString> &h : {std::optional<QString>(), std::optional<QString>(QString())})
        EXPECT_EQ(TexteCarteChat::initiativeJournal(h), QStringLiteral("Ridaru a pris l'initiative."));

    EXPECT_EQ(TexteCarteChat::videDetail(QString()),
              QStringLiteral("Il répondra depuis  — la conversation continue d'un jour à l'autre."));
    EXPECT_EQ(TexteCarteChat::videDetail(std::nullopt),
              QStringLiteral("Aucun hôte choisi — Ridaru vit sur une machine, pas ici."));

    EXPECT_EQ(TexteCarteChat::libelleSonde(true), QStringLiteral("répond"));
    EXPECT_EQ(TexteCarteChat::libelleSonde(false), QStringLiteral("ne répond pas"));
    EXPECT_EQ(TexteCarteChat::libelleSonde(std::nullopt), QStringLiteral("non sondé"));
}

TEST_F(Textes, AnApprovalTitleNamesItsToolOnceAndItsVerdictCarriesTheTime)
{
    struct Cas {
        QString outil, titre, attendu;
    };
    const Cas cas[] = {
        {"terminal", "Lancer make", "Lancer make — terminal"},
        {"Terminal", "Le terminal veut lancer make", "Le terminal veut lancer make"},
        {"", "Lancer make", "Lancer make"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(TexteCarteChat::feuVertTitre(DemandeApprobationHermes{"a1", c.outil, c.titre, {}, {}}), c.attendu);

    MessageChat m = msg(RoleChat::approbation, "Lancer make");
    m.date = QDateTime(QDate(2026, 12, 19), QTime(9, 5));
    EXPECT_EQ(TexteCarteChat::feuVertVerdict(m), std::nullopt);
    m.verdict = DecisionApprobation::Approuver;
    EXPECT_EQ(TexteCarteChat::feuVertVerdict(m), QStringLiteral("approuvé · 09:05"));
    m.verdict = DecisionApprobation::Refuser;
    EXPECT_EQ(TexteCarteChat::feuVertVerdict(m), QStringLiteral("refusé · 09:05"));
}

TEST_F(Textes, EveryFailureAndRoadChangeNamesItsHostAndItsWay)
{
    namespace EH = EchecHermes;
    namespace EG = ReveilGateway::Echec;
    namespace B = BasculeHermes;
    const QString longue = QString(300, u'x');
    struct CasEchec {
        EH::Echec echec;
        QString attendu;
    };
    const QList<CasEchec> echecs{
        {EH::Injoignable{"banc"}, ComptesRendusVoix::hermesInjoignable("banc")},
        {EH::BinaireAbsent{"sh: hermes"}, "Ridaru n'est pas installé sur banc — « Installer Ridaru » l'y pose."},
        {EH::Hermes{2, "  \n "}, "Ridaru a refusé la demande sur banc (code 2)."},
        {EH::Hermes{1, "\n " + longue + "\n"}, "Ridaru a refusé la demande sur banc (code 1) : " + longue.left(240)},
        // Cut by whole characters: the emoji that straddles the 240th unit stays whole.
        {EH::Hermes{3, QString(239, u'y') + QString::fromUtf8("\U0001F600") + "z"},
         "Ridaru a refusé la demande sur banc (code 3) : " + QString(239, u'y') + QString::fromUtf8("\U0001F600")},
        {EH::TropLong{}, ComptesRendusVoix::hermesTropLong()},
        {EH::SessionAbsente{},
         "La conversation n'a pas pu s'ouvrir sur banc — réessayez, ou vérifiez « hermes sessions list » là-bas."},
    };
    for (const CasEchec &c : echecs)
        EXPECT_EQ(TexteCarteChat::avis(c.echec, "banc"), c.attendu);

    struct CasBascule {
        B::Bascule bascule;
        QString attendu;
    };
    const QList<CasBascule> bascules{
        {B::GatewayIndisponible{EG::Liaison{"banc"}, "banc"},
         "La liaison directe avec banc n'a pas pu s'ouvrir — reprise en mode CLI, plus lent et sans mot-à-mot."},
        {B::GatewayIndisponible{EG::TourneMaisMuette{}, "banc"},
         "Ridaru tourne sur banc mais son serveur d'API ne répond pas — reprise en mode CLI, plus lent et sans "
         "mot-à-mot."},
        {B::GatewayIndisponible{EG::CleIntrouvable{}, "banc"},
         "Aucune clé d'API n'est posée sur banc (API_SERVER_KEY dans ~/.hermes/.env) — reprise en mode CLI, plus "
         "lent et sans mot-à-mot."},
        {B::LiaisonCoupee{true, "banc"},
         "La liaison s'est coupée pendant qu'Ridaru travaillait sur banc — sa demande continue là-bas. Renvoyez-la si "
         "vous voulez la suite."},
        {B::LiaisonCoupee{false, "banc"}, "La liaison directe avec banc s'est coupée — reprise en mode CLI, plus lent."},
        {B::FilNonReconnu{"banc"},
         "banc n'a pas reconnu le fil en cours — la conversation repart d'une session neuve de son côté."},
        {B::OuvertureEnCLI{}, "J'ouvre un fil neuf — cette réponse-ci arrivera d'un bloc, les suivantes en direct. "
                              "Ridaru le nommera ensuite."},
        {B::OuvertureEnCLI{"ravinel"},
         "Je retrouve le fil « ravinel » — cette réponse-ci arrivera d'un bloc, les suivantes en direct."},
    };
    for (const CasBascule &c : bascules)
        EXPECT_EQ(TexteCarteChat::avisBascule(c.bascule), c.attendu);
}

} // namespace
