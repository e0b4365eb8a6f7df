#include "kit/hermes/CommandeHermes.h"
#include "kit/hermes/ComptesRendusVoix.h"
#include "kit/hermes/MetaHermes.h"
#include "kit/ssh/CommandeSSH.h"
#include "support/ServeurSSH.h"
#include "support/SurServeurSSH.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QHostInfo>
#include <gtest/gtest.h>

namespace {

class HermesSurHote : public wxtest::SurServeurSSH {
protected:
    void installerHermes() const
    {
        QFile faux(wxtest::fixture("ssh/hermes"));
        ASSERT_TRUE(faux.open(QIODevice::ReadOnly));
        ASSERT_TRUE(serveur.installer("hermes", faux.readAll(), serveur.home() + "/.local/bin"));
    }
    // Each call's arguments, as the tool received them.
    QList<QStringList> appels() const
    {
        QFile f(serveur.home() + "/hermes-appels");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QStringList> liste;
        for (const QString &ligne : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            if (ligne == QLatin1String("--"))
                liste.append(QStringList());
            else if (!liste.isEmpty())
                liste.last().append(ligne);
        }
        return liste;
    }
};

const QString texteRetors = QStringLiteral("l'idée d'\"Ana\" $HOME `id` \\ ; fin");

} // namespace

TEST_F(HermesSurHote, TurnInNamedConversationEndsWithTheSentinel)
{
    installerHermes();
    struct Cas {
        QString conversation;
        QByteArray sortie;
    };
    const Cas cas[] = {
        {QStringLiteral("rav'inel"), ("réponse à " + texteRetors +
                                      "\n__HARLUNE__ec=0;sid=rav'inel;"
                                      "err=avertissement 1|avertissement 2|\n")
                                         .toUtf8()},
        {QStringLiteral("inconnue"), QByteArray("No session found: inconnue\n__HARLUNE__ec=1;sid=;err=\n")},
    };
    for (const Cas &c : cas) {
        const auto r =
            wxtest::ServeurSSH::ssh(*CommandeSSH::argumentsHermes(hote(), texteRetors, c.conversation, 10));
        EXPECT_EQ(r.code, 0) << r.erreurs.constData();
        EXPECT_EQ(r.sortie, c.sortie);
    }
    EXPECT_EQ(appels().first(), (QStringList{"chat", "-Q", "--continue", "rav'inel", "-q", texteRetors}));
}

TEST_F(HermesSurHote, CreatesThenNamesTheThreadOnlyWhenTheChatWorked)
{
    installerHermes();
    auto r = wxtest::ServeurSSH::ssh(
        *CommandeSSH::argumentsBaptemeHermes(hote(), texteRetors, "Mon fil 'à moi'", 10));
    EXPECT_EQ(r.code, 0) << r.erreurs.constData();
    EXPECT_EQ(r.sortie, ("réponse à " + texteRetors +
                         "\n__HARLUNE__ec=0;sid=sid-neuf;err=avertissement 1|avertissement 2|\n"
                         "Session sid-neuf renamed to Mon fil 'à moi'\n__HARLUNE__ec=0;sid=sid-neuf;err=\n")
                            .toUtf8());
    EXPECT_EQ(appels(), (QList<QStringList>{{"chat", "-Q", "-q", texteRetors},
                                            {"sessions", "rename", "sid-neuf", "Mon fil 'à moi'"}}));

    // A failed chat reports its error tail and stops before any rename.
    r = wxtest::ServeurSSH::ssh(*CommandeSSH::argumentsBaptemeHermes(hote(), "échoue", "x", 10));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.sortie, QByteArray("__HARLUNE__ec=3;sid=;err=quota dépassé|\n"));
    EXPECT_EQ(appels().size(), 3);
}

TEST_F(HermesSurHote, MissingToolIsReportedWithTheHostName)
{
    const auto r = wxtest::ServeurSSH::ssh(*CommandeSSH::argumentsHermes(hote(), "bonjour", "ravinel", 10));
    EXPECT_EQ(r.code, 0) << r.erreurs.constData();
    EXPECT_EQ(
        r.sortie,
        ("__HARLUNE__ec=127;sid=;err=hermes introuvable sur " + QHostInfo::localHostName() + "\n").toUtf8());
}

TEST(CommandeHermes, RunsUnderShWithTheExtendedPath)
{
    const QString commande = CommandeHermes::distanteAvecMeta("t", "c");
    const QString attendu =
        QStringLiteral("sh -c 'PATH=\"$PATH:$HOME/.local/bin:/opt/homebrew/bin:/usr/local/bin\" H=\n");
    EXPECT_TRUE(commande.startsWith(attendu)) << commande.toStdString();
    EXPECT_TRUE(commande.endsWith(QStringLiteral("\nexit 0'")));
}

namespace {

const QString texteEte = QString::fromUtf8("l'été \"x\" $(id)");

} // namespace

TEST_F(HermesSurHote, EveryBuilderReachesHermesByteForByteAndEndsWithItsSentinel)
{
    installerHermes();
    struct Cas {
        const char *quoi;
        QString corps;
        QStringList appel; // the first call the tool received
        QByteArray sortie;
    };
    const QString tourOk = "\n__HARLUNE__ec=0;sid=%1;err=avertissement 1|avertissement 2|\n";
    const Cas cas[] = {
        {"new thread", CommandeHermes::ouvrirFilNeuf(texteEte), {"chat", "-Q", "-q", texteEte},
         ("réponse à " + texteEte + tourOk.arg("sid-neuf")).toUtf8()},
        {"resume by id", CommandeHermes::reprendreParId(texteEte, "sid-connu"),
         {"chat", "-Q", "-r", "sid-connu", "-q", texteEte},
         ("réponse à " + texteEte + tourOk.arg("sid-connu")).toUtf8()},
        {"resume unknown id", CommandeHermes::reprendreParId("t", "sid'perdu"),
         {"chat", "-Q", "-r", "sid'perdu", "-q", "t"},
         "No session found: sid'perdu\n__HARLUNE__ec=1;sid=;err=\n"},
        {"list, limit raised to 1", CommandeHermes::listerSessions(0, "c'li"),
         {"sessions", "list", "--source", "c'li", "--limit", "1"},
         "Title            Last Active   ID\n"
         "───────────────────────────────────────\n"
         "Premier fil      2h ago        sid-connu\n__HARLUNE__ec=0;sid=;err=\n"},
        {"export", CommandeHermes::exporterSession("s'1"),
         {"sessions", "export", "--session-id", "s'1", "--format", "jsonl", "-"},
         "{\"id\":\"s'1\",\"title\":\"Fil\",\"messages\":[{\"role\":\"user\",\"content\":\"q\",\"id\":1}]}\n"
         "__HARLUNE__ec=0;sid=;err=\n"},
        {"delete", CommandeHermes::supprimerSession("s1"), {"sessions", "delete", "s1", "--yes"},
         "Deleted session s1\n__HARLUNE__ec=0;sid=;err=\n"},
        {"title", CommandeHermes::nommerParHermes("sid-connu"),
         {"chat", "-Q", "-r", "sid-connu", "-q", CommandeHermes::consigneTitre},
         "__HARLUNE__ec=0;sid=;err=\nTitre du fil\n"},
        {"title of a thread the host does not know: its refusal is no title",
         CommandeHermes::nommerParHermes("sid-neuf"), {"chat", "-Q", "-r", "sid-neuf", "-q", CommandeHermes::consigneTitre},
         "__HARLUNE__ec=1;sid=;err=titre refusé\n"},
        {"title taken, retried with the id's tail", CommandeHermes::nommerParHermes("sid-pris-1234567"),
         {"chat", "-Q", "-r", "sid-pris-1234567", "-q", CommandeHermes::consigneTitre},
         "__HARLUNE__ec=0;sid=;err=\nTitre du fil 1234567\n"},
    };
    for (const Cas &c : cas) {
        QFile::remove(serveur.home() + "/hermes-appels");
        const auto r = wxtest::ServeurSSH::ssh(*CommandeSSH::argumentsCorpsHermes(hote(), c.corps, 10));
        EXPECT_EQ(r.code, 0) << c.quoi << r.erreurs.constData();
        EXPECT_EQ(r.sortie, c.sortie) << c.quoi;
        ASSERT_FALSE(appels().isEmpty()) << c.quoi;
        EXPECT_EQ(appels().first(), c.appel) << c.quoi;
    }
    EXPECT_EQ(appels().last(), (QStringList{"sessions", "rename", "sid-pris-1234567", "Titre du fil 1234567"}));

    const auto r = wxtest::ServeurSSH::ssh(
        *CommandeSSH::argumentsCorpsHermes(hote(), CommandeHermes::nommerParHermes("sid-connu"), 10));
    EXPECT_EQ(MetaHermes::lire(QString::fromUtf8(r.sortie)),
              (MetaHermes::Lecture{"Titre du fil", true, 0, std::nullopt, ""}));
}

TEST_F(HermesSurHote, AnyCommandGetsASentinelWithItsCodeAndErrorTail)
{
    const auto r = wxtest::ServeurSSH::ssh(*CommandeSSH::argumentsCorpsHermes(
        hote(), CommandeHermes::corpsSentinelle("echo dehors; printf 'a\\nb\\nc\\nd\\ne\\n' >&2; exit 4"), 10));
    EXPECT_EQ(r.sortie, QByteArray("dehors\n__HARLUNE__ec=4;sid=;err=b|c|d|e|\n")) << r.erreurs.constData();
}

TEST_F(HermesSurHote, WithoutAPrivateTemporaryFileNothingRuns)
{
    installerHermes();
    ASSERT_TRUE(serveur.installer("mktemp", "#!/bin/sh\nexit 1\n"));
    const QString corps[] = {
        CommandeHermes::ouvrirFilNeuf("t"),
        CommandeHermes::distanteAvecMeta("t", "ravinel"),
        CommandeHermes::creerEtBaptiser("t", "ravinel"),
        CommandeHermes::supprimerSession("s1"),
        CommandeHermes::corpsSentinelle("touch \"$HOME/a-tourne\""),
    };
    for (const QString &c : corps) {
        const auto r = wxtest::ServeurSSH::ssh(*CommandeSSH::argumentsCorpsHermes(hote(), c, 10));
        EXPECT_EQ(r.sortie, QByteArray("__HARLUNE__ec=1;sid=;err=mktemp impossible\n")) << r.erreurs.constData();
    }
    EXPECT_TRUE(appels().isEmpty());
    EXPECT_FALSE(QFile::exists(serveur.home() + "/a-tourne"));
}

TEST(MetaHermes, TheLastSentinelLineTellsWhatHermesDid)
{
    using L = MetaHermes::Lecture;
    struct Cas {
        const char *sortie;
        L attendu;
    };
    const Cas cas[] = {
        {"réponse\n__HARLUNE__ec=0;sid=s-1;err=\n", L{"réponse", true, 0, QString("s-1"), ""}},
        {"avant\n__HARLUNE__ec=0;sid=;err=\ntitre\n", L{"avant\ntitre", true, 0, std::nullopt, ""}},
        {"a\n__HARLUNE__ec=0;sid=s1;err=\nb\n__HARLUNE__ec=2;sid=s1;err=x;y||\n",
         L{"a\n__HARLUNE__ec=0;sid=s1;err=\nb", true, 2, QString("s1"), "x;y"}},
        {"__HARLUNE__ec=1;sid= ;err=|||", L{"", true, 1, std::nullopt, ""}},
        {"__HARLUNE__ec=abc;sid=s;err=e", L{"", true, std::nullopt, QString("s"), "e"}},
        {"__HARLUNE__ec=-3", L{"", true, -3, std::nullopt, ""}},
        {"__HARLUNE__sid=s;ec=0;err=e", L{"", true, std::nullopt, std::nullopt, "e"}},
        {"  session_id: s9\nbonjour\n\n", L{"bonjour", false, std::nullopt, std::nullopt, ""}},
        {"", L{"", false, std::nullopt, std::nullopt, ""}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(MetaHermes::lire(QString::fromUtf8(c.sortie)), c.attendu) << c.sortie;
}

TEST(CommandeHermes, ConversationNameAndSpokenReports)
{
    EXPECT_EQ(CommandeHermes::conversationChoisie(std::nullopt), "ravinel");
    EXPECT_EQ(CommandeHermes::conversationChoisie(QString(" \n ")), "ravinel");
    EXPECT_EQ(CommandeHermes::conversationChoisie(QString(" projet\n")), "projet");
    EXPECT_EQ(CommandeHermes::reponse("\n a\nsession_id: x\n\nb \n"), "a\n\nb");

    EXPECT_EQ(ComptesRendusVoix::hermesDit(" \n\t"), ComptesRendusVoix::hermesReponseVide());
    EXPECT_EQ(ComptesRendusVoix::hermesDit(" oui \n"), QString::fromUtf8("Ridaru répond :\noui"));
}
