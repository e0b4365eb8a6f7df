// The streamed digest against sha256sum on the same bytes, fed in pieces that fall anywhere,
// on the caller's thread or on one of its own.
#include "forge/Sha256Flux.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

namespace {

QByteArray sha256sum(const QString &chemin)
{
    QProcess p;
    p.start(QStringLiteral("sha256sum"), {chemin});
    EXPECT_TRUE(p.waitForFinished(30000));
    return p.readAllStandardOutput().left(64);
}

TEST(Sha256Flux, AnyCutOfTheBytesGivesSha256sumsDigest)
{
    QByteArray octets;
    for (int i = 0; octets.size() < (3 << 20) + 7; ++i)
        octets += QByteArray::number(i * 7919) + ',';
    const struct {
        qsizetype taille;
        qsizetype morceau;
    } cas[] = {
        {0, 1},
        {1, 1},
        {63, 1},   // one byte short of a block, a byte at a time
        {64, 64},
        {65, 13},
        {(1 << 20) - 1, 1 << 20},
        {1 << 20, 4093},
        {(3 << 20) + 7, 1 << 20},
    };
    QTemporaryDir dossier;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.taille);
        const QByteArray donnees = octets.left(c.taille);
        const QString chemin = dossier.filePath(QString::number(c.taille));
        wxtest::ecrireFichier(chemin, donnees);
        Sha256Flux flux;
        // The same pieces hashed on a thread of their own, one waiting at most, through one
        // array the caller overwrites as soon as it has handed it over.
        Sha256EnFond enFond(1);
        QByteArray tampon;
        for (qsizetype i = 0; i < donnees.size(); i += c.morceau) {
            const qsizetype n = std::min(c.morceau, donnees.size() - i);
            flux.ajouter(donnees.constData() + i, n);
            tampon.resize(n);
            std::memcpy(tampon.data(), donnees.constData() + i, size_t(n));
            enFond.ajouter(tampon);
            tampon.fill('\xff');
        }
        const QByteArray attendu = sha256sum(chemin);
        EXPECT_EQ(flux.resultat().toHex(), attendu);
        EXPECT_EQ(enFond.resultat().toHex(), attendu);
    }
}

} // namespace
