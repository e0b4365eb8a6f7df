#include "kit/hermes/CommandeHermes.h"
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
