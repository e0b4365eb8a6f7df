#include "hosts/PorteurBecquee.h"

#include "support/Attente.h"
#include "support/SurServeurSSH.h"

#include <QCoroTask>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const PorteurBecquee::Causes causes{QStringLiteral("illisible"), QStringLiteral("pas démarré")};

QString ecrire(const QTemporaryDir &dossier, const QString &nom, const QByteArray &octets,
               QFileDevice::Permissions droits = {})
{
    QFile f(dossier.filePath(nom));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
    f.close();
    if (droits)
        f.setPermissions(droits);
    return f.fileName();
}

class PorteurSurHote : public wxtest::SurServeurSSH {
protected:
    QTemporaryDir ici;
};

TEST_F(PorteurSurHote, ALargeFileArrivesWholeAndItsPathComesBack)
{
    // Larger than what is ever held in ssh's input at once.
    QByteArray octets(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator graine(7);
    for (char &c : octets)
        c = char(graine.generate() & 0xff);
    const QString fichier = ecrire(ici, QStringLiteral("film.mov"), octets);

    const ResultatBecquee r = PorteurBecquee::envoyerBloquant(
        fichier, hote(), QStringLiteral("20260314-090503-000-film.mov"), 30, causes);
    const QString attendu = serveur.home() + QStringLiteral("/.harlune/becquee/20260314-090503-000-film.mov");
    ASSERT_EQ(r, ResultatBecquee(ResultatsBecquee::Pose{attendu}));
    QFile depose(attendu);
    ASSERT_TRUE(depose.open(QIODevice::ReadOnly));
    EXPECT_EQ(depose.readAll(), octets);
}

TEST_F(PorteurSurHote, TheCoroutineGivesTheHostsRefusal)
{
    {
        QFile bouchon(serveur.home() + QStringLiteral("/.harlune"));
        ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }
    const QString fichier = ecrire(ici, QStringLiteral("a.png"), "abc");
    std::optional<ResultatBecquee> r;
    // The coroutine outlives this statement: it keeps what it needs, and `r` outlives it.
    const auto attendreLeDepot = [](QString f, HoteSSH h,
                                    std::optional<ResultatBecquee> *cible) -> QCoro::Task<void> {
        *cible = co_await PorteurBecquee::envoyer(f, h, QStringLiteral("a.png"));
    };
    attendreLeDepot(fichier, hote(), &r);
    ASSERT_TRUE(wxtest::attendre([&] { return r.has_value(); }, 20000));
    EXPECT_EQ(*r, ResultatBecquee(ResultatsBecquee::Rate{
                      QStringLiteral("impossible de créer ~/.harlune/becquee sur l'hôte (droits ?)")}));
}

// Failures on this side, and what the transfer says of a client that misbehaves.
TEST(PorteurBecquee, FailuresGiveOneCause)
{
    QTemporaryDir ici;
    const QString fichier = ecrire(ici, QStringLiteral("a.png"), "abc");
    const auto programme = [&](const QString &nom, const QByteArray &script) {
        return ecrire(ici, nom, "#!/bin/sh\n" + script + '\n',
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    const HoteSSH hote{QStringLiteral("h"), QStringLiteral("u@m"), {}, HoteSSH::Origine::fichier};
    // Nothing listens on port 1 of this machine: ssh itself fails.
    const HoteSSH ferme{
        QStringLiteral("f"),
        QStringLiteral("127.0.0.1"),
        {QStringLiteral("-F"), QStringLiteral("/dev/null"), QStringLiteral("-p"), QStringLiteral("1")},
        HoteSSH::Origine::fichier};
    const HoteSSH piege{
        QStringLiteral("p"), QStringLiteral("-oProxyCommand=touch /tmp/x"), {}, HoteSSH::Origine::fichier};
    struct Cas {
        const char *quoi;
        QString fichier;
        HoteSSH hote;
        QString ssh;
        int delai;
        QString cause;
    };
    const Cas cas[] = {
        {"unreadable", ici.filePath(QStringLiteral("absent.png")), hote, QStringLiteral("/bin/true"), 5,
         QStringLiteral("illisible")},
        {"no client", fichier, hote, ici.filePath(QStringLiteral("pas-de-ssh")), 5,
         QStringLiteral("pas démarré")},
        {"refused", fichier, ferme, CommandeSSH::binaire, 20,
         QStringLiteral("connexion SSH refusée — une clé sans phrase dans votre agent ssh ?")},
        {"no path", fichier, hote, programme(QStringLiteral("muet"), "cat >/dev/null; echo ok"), 5,
         QStringLiteral("l'hôte a refusé le dépôt (code 0)")},
        // Ended at the deadline by SIGTERM.
        {"deadline", fichier, hote, programme(QStringLiteral("dort"), "exec sleep 30"), 1,
         QStringLiteral("l'hôte a refusé le dépôt (code 15)")},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PorteurBecquee::envoyerBloquant(c.fichier, c.hote, QStringLiteral("a.png"), c.delai, causes,
                                                  c.ssh),
                  ResultatBecquee(ResultatsBecquee::Rate{c.cause}))
            << c.quoi;
    EXPECT_TRUE(std::holds_alternative<ResultatsBecquee::Rate>(PorteurBecquee::envoyerBloquant(
        fichier, piege, QStringLiteral("a.png"), 5, causes, QStringLiteral("/bin/true"))));
}

} // namespace
