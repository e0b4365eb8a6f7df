#include "platform/UserDefaults.h"
#include "support/DisquePlein.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>

// The cheap read must never serve a stale value: whatever rewrites the file, through a
// handle of this process or from outside, is seen at the next read.
TEST(UserDefaults, TheCheapReadFollowsEveryWrite)
{
    const QString cle = QStringLiteral("wx.test.lecture");
    const auto ecrire = [&](const QVariant &v) {
        auto reglages = UserDefaults::ouvrir();
        if (v.isValid())
            reglages->setValue(cle, v);
        else
            reglages->remove(cle);
    };
    ecrire(QVariant());
    EXPECT_FALSE(UserDefaults::valeur(cle).isValid());
    for (const QVariant &v : {QVariant(QStringLiteral("un")), QVariant(QStringLiteral("uN")), QVariant(true)}) {
        ecrire(v);
        EXPECT_EQ(UserDefaults::valeur(cle), v);
    }

    // Another process rewrites the file in place.
    const QString chemin = UserDefaults::ouvrir()->fileName();
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(R"({"wx.test.lecture": "dehors"})");
    fichier.close();
    EXPECT_EQ(UserDefaults::valeur(cle), QVariant(QStringLiteral("dehors")));
    // ... or replaces it whole with a text of the same size.
    QSaveFile remplacant(chemin);
    ASSERT_TRUE(remplacant.open(QIODevice::WriteOnly));
    remplacant.write(R"({"wx.test.lecture": "DEHORS"})");
    ASSERT_TRUE(remplacant.commit());
    EXPECT_EQ(UserDefaults::valeur(cle), QVariant(QStringLiteral("DEHORS")));
    ecrire(QVariant());
    EXPECT_FALSE(UserDefaults::valeur(cle).isValid());
}

namespace {

QByteArray profond(int n)
{
    return QByteArray(n, '[') + QByteArray(n, ']');
}

QByteArray enUtf16(const QString &texte)
{
    QByteArray octets("\xff\xfe");
    octets.append(reinterpret_cast<const char *>(texte.utf16()), texte.size() * 2);
    return octets;
}

} // namespace

// An unreadable settings file is moved aside before the first write, which then starts from
// the defaults: the original bytes stay whole under their new name, and a French sentence
// names that copy.
TEST(UserDefaults, AnUnreadableFileIsKeptAsideAndTheFirstWriteLeavesItWhole)
{
    const QByteArray francais = R"({"appLanguage": "fr", "nommage": "Merlin"})";
    QByteArray gros(int(UserDefaults::tailleMax) + 1, ' ');
    gros.replace(0, francais.size(), francais);
    const struct {
        const char *nom;
        QByteArray octets;
    } cas[] = {
        {"tronque", francais.left(20)},
        {"charabia", "\x93\x01garbage\xff{{"},
        {"tableau", "[1,2,3]"},
        {"null", "null"},
        {"profond", profond(100000)},
        {"utf16", enUtf16(QString::fromUtf8(francais))},
        {"nuls", francais + QByteArray(64, '\0')},
        {"geant", gros},
        {"utf8Invalide", "{\"appLanguage\": \"f\xc3\x28\"}"},
    };
    const QDateTime quand(QDate(2026, 12, 29), QTime(23, 5, 3), Qt::UTC);
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        const QString chemin = dossier.filePath(QStringLiteral("Wexmoor.json"));
        {
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.octets);
        }
        const auto phrase = UserDefaults::mettreDeCoteSiIllisible(chemin, quand);
        ASSERT_TRUE(phrase.has_value());
        const QString aCote = QStringLiteral("Wexmoor.json.illisible-20261229T230503Z");
        EXPECT_TRUE(phrase->contains(aCote)) << phrase->toStdString();
        EXPECT_TRUE(phrase->contains(QStringLiteral("valeurs par défaut"))) << phrase->toStdString();

        {
            QSettings reglages(chemin, UserDefaults::format());
            EXPECT_FALSE(reglages.value(QStringLiteral("appLanguage")).isValid());
            reglages.setValue(QStringLiteral("ambiance"), QStringLiteral("nuit"));
        }
        QFile garde(dossier.filePath(aCote));
        ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
        EXPECT_TRUE(garde.readAll() == c.octets);
        EXPECT_EQ(garde.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QSettings relus(chemin, UserDefaults::format());
        EXPECT_EQ(relus.value(QStringLiteral("ambiance")), QVariant(QStringLiteral("nuit")));
        EXPECT_EQ(relus.allKeys(), QStringList{QStringLiteral("ambiance")});
    }
}

// What reads is left in place, and a second unreadable file set aside in the same second does
// not replace the first copy.
TEST(UserDefaults, AReadableFileStaysAndCopiesNeverReplaceEachOther)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("Wexmoor.json"));
    const QDateTime quand(QDate(2026, 12, 29), QTime(23, 5, 3), Qt::UTC);
    const auto poser = [&](const QByteArray &octets) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    };
    for (const QByteArray &bon : {QByteArray(R"({"appLanguage": "fr"})"), QByteArray("  \n"), QByteArray()}) {
        poser(bon);
        EXPECT_FALSE(UserDefaults::mettreDeCoteSiIllisible(chemin, quand));
        EXPECT_TRUE(QFile::exists(chemin));
    }
    EXPECT_FALSE(UserDefaults::mettreDeCoteSiIllisible(dossier.filePath(QStringLiteral("absent.json")), quand));

    poser("premier {");
    ASSERT_TRUE(UserDefaults::mettreDeCoteSiIllisible(chemin, quand));
    poser("second {");
    const auto phrase = UserDefaults::mettreDeCoteSiIllisible(chemin, quand);
    ASSERT_TRUE(phrase);
    EXPECT_TRUE(phrase->contains(QStringLiteral("Wexmoor.json.illisible-20261229T230503Z-2")));
    QFile premier(dossier.filePath(QStringLiteral("Wexmoor.json.illisible-20261229T230503Z")));
    ASSERT_TRUE(premier.open(QIODevice::ReadOnly));
    EXPECT_EQ(premier.readAll(), QByteArray("premier {"));
}

// What Qt creates when it writes the settings (the file where there was none, and its lock
// file, both under the process's umask) is owner-only even under a permissive umask.
TEST(UserDefaults, WritesCreateOwnerOnlyFilesWhateverTheUmask)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("Wexmoor.json"));
    const mode_t avant = ::umask(S_IWGRP | S_IWOTH);
    {
        auto reglages = UserDefaults::ouvrirFichier(chemin);
        reglages->setValue(QStringLiteral("ambiance"), QStringLiteral("nuit"));
    }
    ::umask(avant);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(chemin).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    EXPECT_FALSE(QFile::exists(chemin + QStringLiteral(".lock")));
    // The process's own umask is given back.
    const mode_t apres = ::umask(avant);
    EXPECT_EQ(apres, avant);
}

// A settings change made while the disk is full is kept by the process: each handle reads it
// back, the file is left as it was (never emptied, never created empty), the change is said to
// be waiting once, and it is written with the next write once there is room again.
TEST(UserDefaults, AChangeOnAFullDiskWaitsAndIsWrittenWhenThereIsRoom)
{
    struct Cas {
        const char *nom;
        // The file before the disk fills; none when empty.
        QByteArray avant;
    };
    const QList<Cas> cas{{"no settings file yet", {}},
                         {"a settings file already there", "{\"langue\": \"fr\"}"}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        DisquePlein disque;
        if (!disque.erreur().isEmpty())
            GTEST_SKIP() << disque.erreur().toStdString();
        const QString chemin = disque.chemin(QStringLiteral("Wexmoor.json"));
        if (!c.avant.isEmpty()) {
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.avant);
        }
        QList<QPair<QString, bool>> annonces;
        UserDefaults::surAttente([&](const QString &fichier, bool attend) {
            annonces.append({fichier, attend});
        });
        const auto surDisque = [&] {
            QFile f(chemin);
            return f.open(QIODevice::ReadOnly) ? std::optional(f.readAll()) : std::nullopt;
        };

        disque.remplir();
        UserDefaults::ouvrirFichier(chemin)->setValue(QStringLiteral("noms"), QStringList{"Zoe", "Wash"});
        EXPECT_TRUE(UserDefaults::enAttente(chemin));
        if (c.avant.isEmpty()) {
            EXPECT_FALSE(surDisque().has_value()) << surDisque()->toStdString();
        } else {
            EXPECT_EQ(surDisque(), c.avant);
        }
        // A second change while full: both are read back, and the first is said only once.
        UserDefaults::ouvrirFichier(chemin)->setValue(QStringLiteral("ambiance"), QStringLiteral("nuit"));
        EXPECT_EQ(UserDefaults::ouvrirFichier(chemin)->value(QStringLiteral("noms")).toStringList(),
                  (QStringList{"Zoe", "Wash"}));
        EXPECT_EQ(annonces, (QList<QPair<QString, bool>>{{chemin, true}}));
        EXPECT_FALSE(UserDefaults::reessayer(chemin));

        disque.liberer();
        EXPECT_TRUE(UserDefaults::reessayer(chemin));
        EXPECT_FALSE(UserDefaults::enAttente(chemin));
        EXPECT_EQ(annonces, (QList<QPair<QString, bool>>{{chemin, true}, {chemin, false}}));
        const QJsonObject ecrit = QJsonDocument::fromJson(surDisque().value_or(QByteArray())).object();
        EXPECT_EQ(ecrit.value(QStringLiteral("noms")).toVariant().toStringList(),
                  (QStringList{"Zoe", "Wash"}));
        EXPECT_EQ(ecrit.value(QStringLiteral("ambiance")).toString(), QStringLiteral("nuit"));
        EXPECT_EQ(ecrit.contains(QStringLiteral("langue")), !c.avant.isEmpty());
        // A file it made is owner-only.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(chemin).constData(), &st), 0);
        if (c.avant.isEmpty()) {
            EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
        }
        UserDefaults::surAttente(nullptr);
    }
}
