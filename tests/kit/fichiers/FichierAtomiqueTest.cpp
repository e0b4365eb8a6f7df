#include "kit/fichiers/FichierAtomique.h"

#include "support/DisquePlein.h"

#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

// On a full disk a file is never replaced by a partial one, nor made empty where there was
// none: the write says it failed and the file keeps what it held. With room again it goes
// through.
TEST(FichierAtomique, AFullDiskLeavesTheFileAsItWas)
{
    struct Cas {
        const char *nom;
        QByteArray avant; // none when empty
        qsizetype taille;
    };
    const QList<Cas> cas{{"a small text over a file", "ancien\n", 40},
                         {"a small text where there was none", {}, 40},
                         {"a text larger than the buffer", "ancien\n", 200 * 1024}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        DisquePlein disque;
        if (!disque.erreur().isEmpty())
            GTEST_SKIP() << disque.erreur().toStdString();
        const QString chemin = disque.chemin(QStringLiteral("fichier.json"));
        if (!c.avant.isEmpty()) {
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.avant);
        }
        const auto ecrire = [&] {
            QSaveFile f(chemin);
            return FichierAtomique::ouvrir(f) && f.write(QByteArray(c.taille, 'n')) == c.taille && f.commit();
        };
        disque.remplir();
        EXPECT_FALSE(ecrire());
        QFile f(chemin);
        if (c.avant.isEmpty()) {
            EXPECT_FALSE(f.exists());
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.avant);
            f.close();
        }
        EXPECT_EQ(QDir(disque.racine()).entryList(QDir::Files | QDir::Hidden).size(),
                  c.avant.isEmpty() ? 1 : 2)
            << "no temporary file left";

        disque.liberer();
        EXPECT_TRUE(ecrire());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(c.taille, 'n'));
    }
}

// A kept file the disk refuses waits in the process: its receiver hears once that it waits,
// a newer state replaces the one waiting, what the file holds for the process is that state,
// the retry fails while the disk is full and writes the latest once there is room; a later
// write that goes through says the wait is over.
TEST(FichierAtomique, AKeptFileTheDiskRefusesWaitsAndIsWrittenOnceThereIsRoom)
{
    DisquePlein disque;
    if (!disque.erreur().isEmpty())
        GTEST_SKIP() << disque.erreur().toStdString();
    QList<std::pair<QString, bool>> dits;
    FichierAtomique::surAttente([&](const QString &chemin, bool attend) { dits.append({chemin, attend}); });
    const QString chemin = disque.chemin(QStringLiteral("liste.json"));
    const QString autre = disque.chemin(QStringLiteral("autre.json"));
    ASSERT_TRUE(FichierAtomique::enregistrer(chemin, "un\n"));
    EXPECT_TRUE(dits.isEmpty()) << "a write that goes through is not said";

    disque.remplir();
    EXPECT_FALSE(FichierAtomique::enregistrer(chemin, "deux\n"));
    EXPECT_FALSE(FichierAtomique::enregistrer(chemin, "trois\n"));
    EXPECT_FALSE(
        FichierAtomique::enregistrer(autre, "autre\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(dits, (QList<std::pair<QString, bool>>{{chemin, true}, {autre, true}}));
    EXPECT_EQ(FichierAtomique::enAttente(chemin), QByteArray("trois\n"));
    EXPECT_EQ(FichierAtomique::lire(chemin), QByteArray("trois\n"));
    EXPECT_FALSE(FichierAtomique::reessayer(chemin));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "un\n") << "the file keeps what it held";
    f.close();

    disque.liberer();
    EXPECT_TRUE(FichierAtomique::reessayer(chemin));
    EXPECT_FALSE(FichierAtomique::enAttente(chemin));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "trois\n");
    EXPECT_TRUE(FichierAtomique::reessayer(chemin)) << "nothing waits any more";
    EXPECT_TRUE(FichierAtomique::enregistrer(autre, "autre, plus tard\n"));
    EXPECT_EQ(dits.last(), (std::pair<QString, bool>{autre, false}));
    EXPECT_FALSE(FichierAtomique::enAttente(autre));
    FichierAtomique::surAttente(nullptr);
}
