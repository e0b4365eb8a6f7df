// The streamed digest against sha256sum on the same bytes, fed in pieces that fall anywhere.
#include "forge/Sha256Flux.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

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
        for (qsizetype i = 0; i < donnees.size(); i += c.morceau)
            flux.ajouter(donnees.constData() + i, std::min(c.morceau, donnees.size() - i));
        EXPECT_EQ(flux.resultat().toHex(), sha256sum(chemin));
    }
}

} // namespace
