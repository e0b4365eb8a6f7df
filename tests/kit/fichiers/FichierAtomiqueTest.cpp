#include "kit/fichiers/FichierAtomique.h"

#include "support/DisquePlein.h"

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
