#include "kit/companions/ClesHotesConnues.h"
#include "kit/companions/ComposeurAppairage.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using Verdict = ClesHotesConnues::Verdict;

// One SSH wire-format string: a big-endian length, then the bytes.
QByteArray chaine(const QByteArray &octets, quint32 longueur)
{
    QByteArray b(4, '\0');
    qToBigEndian(longueur, b.data());
    return b + octets;
}
QByteArray chaine(const QByteArray &octets)
{
    return chaine(octets, static_cast<quint32>(octets.size()));
}

const QByteArray blobEd25519 = chaine("ssh-ed25519") + chaine(QByteArray(32, '\x5a'));
const QString ed25519 = "ssh-ed25519 " + QString::fromLatin1(blobEd25519.toBase64());
const QByteArray blobAutre = chaine("ssh-ed25519") + chaine(QByteArray(32, '\x07'));
const QString autre = "ssh-ed25519 " + QString::fromLatin1(blobAutre.toBase64());
const QString ecdsa = "ecdsa-sha2-nistp256 " +
                      QString::fromLatin1((chaine("ecdsa-sha2-nistp256") + chaine("nistp256") + chaine(QByteArray(65, 4))).toBase64());

TEST(ComposeurAppairage, WritesAKeyLineInShortForm)
{
    struct Cas {
        QString ligne;
        std::optional<QString> courte;
    };
    const Cas cas[] = {
        {ed25519 + " ana@mac", ed25519},
        {"  " + ed25519 + "   ana@mac  autre chose", ed25519},
        {ecdsa + " root@banc", ecdsa},
        {"ssh-rsa AAAAB3NzaC1yc2E= x", "ssh-rsa AAAAB3NzaC1yc2E="},
        {"ssh-ed25519", std::nullopt},
        {"ssh-ed25519\t" + ed25519.mid(12), std::nullopt},
        {"ssh-ed25519 AAAA*AAA", std::nullopt},
        {"ssh-ed25519 AAAAC3N", std::nullopt},       // not a whole base64 text
        {"ssh-ed25519 AA=AAAAA", std::nullopt},
        {"rsa-sha2-256 AAAAB3NzaC1yc2E=", std::nullopt},
        {"command=\"ls\" " + ed25519, std::nullopt}, // options before the type
        {"", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ComposeurAppairage::clePubliqueCourte(c.ligne), c.courte) << c.ligne.toStdString();
}

TEST(ClesHotesConnues, JudgesThePresentedKey)
{
    ClesHotesConnues cles({{"mac", {ed25519 + " ana@mac", "pas une clé", ecdsa}},
                           {"vide", {"ssh-ed25519", "# commentaire"}},
                           {"banc", {}}});
    EXPECT_EQ(cles.table(), (QMap<QString, QStringList>{{"mac", {ed25519, ecdsa}}}));

    struct Cas {
        const char *hote;
        QString cle;
        Verdict verdict;
    };
    const Cas cas[] = {
        {"mac", ed25519 + " un autre commentaire", Verdict::connue},
        {"mac", ecdsa, Verdict::connue},
        {"mac", autre, Verdict::differente},
        {"mac", "illisible", Verdict::differente},
        {"Mac", ed25519, Verdict::inconnue}, // hosts are compared exactly
        {"banc", "illisible", Verdict::inconnue},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(cles.verdict(c.hote, c.cle), c.verdict) << c.hote << " " << c.cle.toStdString();
}

TEST(ClesHotesConnues, LearnsReplacesAndForgets)
{
    ClesHotesConnues cles({{"mac", {ed25519}}});
    cles.apprendre("mac", ed25519 + " autre commentaire");
    cles.apprendre("mac", "illisible");
    EXPECT_EQ(cles.connues("mac"), QStringList{ed25519});
    cles.apprendre("mac", autre + " x");
    EXPECT_EQ(cles.connues("mac"), (QStringList{ed25519, autre}));
    cles.apprendre("banc", "illisible");
    EXPECT_FALSE(cles.table().contains("banc"));
    cles.apprendre("banc", ecdsa);
    EXPECT_EQ(cles.connues("banc"), QStringList{ecdsa});

    cles.poser("mac", {"illisible", autre});
    EXPECT_EQ(cles.connues("mac"), QStringList{autre});
    cles.poser("mac", {});
    EXPECT_FALSE(cles.table().contains("mac"));
    cles.poser("banc", {"illisible"});
    EXPECT_FALSE(cles.table().contains("banc"));

    cles.apprendre("mac", ed25519);
    cles.oublier("absent");
    cles.oublier("mac");
    EXPECT_EQ(cles, ClesHotesConnues());
}

TEST(ClesHotesConnues, StoresItsTableAsJSON)
{
    const ClesHotesConnues cles({{"mac", {ed25519, ecdsa}}, {"banc", {autre}}});
    const QByteArray stocke = cles.ecrireJSON();
    EXPECT_EQ(stocke, "{\n  \"banc\": [\n    \"" + autre.toLatin1() + "\"\n  ],\n  \"mac\": [\n    \"" +
                          ed25519.toLatin1() + "\",\n    \"" + ecdsa.toLatin1() + "\"\n  ]\n}");
    EXPECT_FALSE(stocke.contains("\\/"));
    EXPECT_EQ(ClesHotesConnues::lireJSON(stocke), cles);
    EXPECT_EQ(ClesHotesConnues().ecrireJSON(), "{}");

    // Any layout reads; comments are dropped and unusable lines skipped, as when made.
    EXPECT_EQ(ClesHotesConnues::lireJSON(("{\"mac\":[\"" + ed25519 + " c\",\"x\"],\"vide\":[]}").toUtf8()),
              ClesHotesConnues({{"mac", {ed25519}}}));
    for (const char *illisible : {"[]", "", "{", "\xff\xfe", "{\"mac\":\"ssh-ed25519 AAAA\"}", "{\"mac\":[1]}",
                                  "{\"mac\":[\"a\"],\"banc\":null}", "null", "\"texte\""}) {
        EXPECT_EQ(ClesHotesConnues::lireJSON(illisible), ClesHotesConnues()) << illisible;
    }
}

TEST(ClesHotesConnues, ReadsTheKeyAServerPresents)
{
    EXPECT_EQ(ClesHotesConnues::ligneDepuisBlob(blobEd25519), ed25519);
    EXPECT_EQ(ComposeurAppairage::clePubliqueCourte(*ClesHotesConnues::ligneDepuisBlob(blobEd25519)), ed25519);
    struct Cas {
        const char *nom;
        QByteArray blob;
    };
    const Cas refuses[] = {
        {"empty", {}},
        {"shorter than its prefix", QByteArray(3, '\0')},
        {"a zero length", chaine("", 0) + chaine(QByteArray(32, 1))},
        {"a length above 64", chaine(QByteArray(65, 's'))},
        {"a length beyond the data", chaine("ssh-ed25519", 40)},
        {"an RSA signature name", chaine("rsa-sha2-256") + chaine("x")},
        {"a type that is not UTF-8", chaine("ssh-\xff\xfe")},
        {"a type that merely contains ssh-", chaine("x-ssh-ed25519")},
    };
    for (const Cas &c : refuses)
        EXPECT_EQ(ClesHotesConnues::ligneDepuisBlob(c.blob), std::nullopt) << c.nom;
    const QByteArray ecdsaBlob = chaine("ecdsa-sha2-nistp256") + chaine("nistp256");
    EXPECT_EQ(ClesHotesConnues::ligneDepuisBlob(ecdsaBlob), "ecdsa-sha2-nistp256 " + QString::fromLatin1(ecdsaBlob.toBase64()));
}

TEST(ClesHotesConnues, ReadsTheKeysOpenSSHMakes)
{
    // What a server presents is the blob of its .pub file: read back, it is that file's short form.
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    for (const char *type : {"ed25519", "ecdsa", "rsa"}) {
        const QString chemin = dossier.filePath(QString::fromLatin1(type));
        QProcess keygen;
        keygen.start("/usr/bin/ssh-keygen", {"-q", "-t", type, "-N", "", "-C", "ana@mac", "-f", chemin});
        ASSERT_TRUE(keygen.waitForFinished(30000)) << type;
        ASSERT_EQ(keygen.exitCode(), 0) << keygen.readAllStandardError().toStdString();
        QFile pub(chemin + ".pub");
        ASSERT_TRUE(pub.open(QIODevice::ReadOnly));
        const QString ligne = QString::fromLatin1(pub.readAll()).trimmed();
        const auto courte = ComposeurAppairage::clePubliqueCourte(ligne);
        ASSERT_TRUE(courte) << ligne.toStdString();
        const QByteArray blob = QByteArray::fromBase64(courte->section(u' ', 1).toLatin1());
        EXPECT_EQ(ClesHotesConnues::ligneDepuisBlob(blob), courte) << type;
        EXPECT_EQ(ClesHotesConnues({{"mac", {ligne}}}).verdict("mac", *ClesHotesConnues::ligneDepuisBlob(blob)),
                  Verdict::connue);
    }
}

} // namespace
