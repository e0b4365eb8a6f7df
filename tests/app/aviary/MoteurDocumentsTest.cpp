#include "aviary/MoteurDocuments.h"

#include "support/ImpressionQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QUrl poser(const QTemporaryDir &dir, const QString &nom, const QByteArray &octets)
{
    QFile f(dir.filePath(nom));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    return QUrl::fromLocalFile(f.fileName());
}

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// What opening reads of each file, and whether the window may write it back without losing any.
TEST(MoteurDocuments, AFileCutAtTheCapOrNotUtf8IsNotWhole)
{
    QTemporaryDir dir;
    QByteArray grand(600000, 'a');
    QByteArray coupeDansUnCaractere(MoteurDocuments::plafond - 1, 'a');
    coupeDansUnCaractere += "é et la suite";
    struct Cas {
        const char *nom;
        QByteArray octets;
        std::optional<QString> lu;
        bool entier;
    };
    const Cas cas[] = {
        {"notes.md", "# Notes\n- [ ] é\n", QString::fromUtf8("# Notes\n- [ ] é\n"), true},
        {"windows.md", "# Notes\r\n- [ ] é\r\n\r\nfin", QString::fromUtf8("# Notes\n- [ ] é\n\nfin"), true},
        {"vide.md", "", QString(), true},
        {"grand.md", grand, QString(MoteurDocuments::plafond, u'a'), false},
        {"coupe.md", coupeDansUnCaractere, std::nullopt, false},
        {"latin1.txt", "caf\xe9\n", std::nullopt, false},
    };
    for (const Cas &c : cas) {
        const QUrl url = poser(dir, c.nom, c.octets);
        EXPECT_EQ(MoteurDocuments::lire(url), c.lu) << c.nom;
        const auto lecture = MoteurDocuments::lireDocument(url);
        EXPECT_EQ(lecture.entier, c.entier) << c.nom;
        EXPECT_EQ(lecture.texte, c.lu.value_or(QString())) << c.nom;
    }
    const QUrl absent = QUrl::fromLocalFile(dir.filePath("absent.md"));
    EXPECT_EQ(MoteurDocuments::lire(absent), std::nullopt);
    EXPECT_TRUE(MoteurDocuments::lireDocument(absent).entier) << "writing a missing file loses nothing";
}

TEST(MoteurDocuments, AWriteReplacesTheFileWholeKeepingItsModeButNeverThroughALink)
{
    QTemporaryDir dir;
    const QUrl url = poser(dir, "plan.md", "ancien texte bien plus long\n");
    QFile::setPermissions(url.toLocalFile(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QString texte = QString::fromUtf8("# Plan\n- [x] é\n");
    ASSERT_TRUE(MoteurDocuments::ecrire(url, texte));
    EXPECT_EQ(contenu(url.toLocalFile()), texte.toUtf8());
    // The owner's bits are the process's view of them; the user, group and others' say the mode.
    EXPECT_EQ(QFileInfo(url.toLocalFile()).permissions() & 0x0fff,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup)
        << "the file stays rw-r-----";

    ASSERT_TRUE(QDir().mkdir(dir.filePath("vrai")));
    const QUrl cible = poser(dir, "vrai/cible.md", "avant");
    const QString lien = dir.filePath("lien.md");
    ASSERT_TRUE(QFile::link(cible.toLocalFile(), lien));
    const auto parLeLien = MoteurDocuments::ecrire(QUrl::fromLocalFile(lien), "après");
    ASSERT_FALSE(parLeLien);
    EXPECT_EQ(parLeLien.error(), EcritureSansLien::Refus::lien);
    EXPECT_TRUE(QFileInfo(lien).isSymLink()) << "the link stays a link";
    EXPECT_EQ(contenu(cible.toLocalFile()), QByteArray("avant")) << "nothing written where it points";

    // A new document is its owner's alone.
    const QString neuf = dir.filePath("neuf.md");
    ASSERT_TRUE(MoteurDocuments::ecrire(QUrl::fromLocalFile(neuf), "# Neuf\n"));
    EXPECT_EQ(QFileInfo(neuf).permissions() & 0x0fff, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// The editor hands back lines ending in "\n": the file keeps the endings it had, a new file
// takes "\n".
TEST(MoteurDocuments, AWriteKeepsTheLineEndingsOfTheFileItReplaces)
{
    QTemporaryDir dir;
    const struct {
        const char *nom;
        std::optional<QByteArray> avant; // none: no file yet
        QString texte;
        QByteArray apres;
    } cas[] = {
        {"crlf.md", QByteArray("# Plan\r\n- [ ] un\r\n"), "# Plan\n- [ ] un\n- [ ] deux\n",
         "# Plan\r\n- [ ] un\r\n- [ ] deux\r\n"},
        {"crlf-sans-fin.md", QByteArray("# Plan\r\nune ligne"), "# Plan\nune ligne\nune autre",
         "# Plan\r\nune ligne\r\nune autre"},
        // A text still holding the file's own endings gets no second "\r".
        {"crlf-deja.md", QByteArray("a\r\nb\r\n"), "a\r\nb\nc\n", "a\r\nb\r\nc\r\n"},
        {"lf.md", QByteArray("# Plan\n"), "# Plan\nsuite\n", "# Plan\nsuite\n"},
        {"une-ligne.md", QByteArray("sans fin de ligne"), "deux\nlignes", "deux\nlignes"},
        {"neuf.md", std::nullopt, "# Neuf\n\n", "# Neuf\n\n"},
    };
    for (const auto &c : cas) {
        const QUrl url = QUrl::fromLocalFile(dir.filePath(c.nom));
        if (c.avant)
            poser(dir, c.nom, *c.avant);
        ASSERT_TRUE(MoteurDocuments::ecrire(url, c.texte)) << c.nom;
        EXPECT_EQ(contenu(url.toLocalFile()), c.apres) << c.nom;
        EXPECT_EQ(MoteurDocuments::lire(url), QString(c.texte).replace("\r\n", "\n"))
            << c.nom << ": read back as written";
    }
}

// A folder the cockpit may not write in: the write is refused and the file stays as it was.
// Root writes in a folder whatever its mode, so there a folder of the read-only /proc serves.
TEST(MoteurDocuments, AFolderThatRefusesWritesKeepsTheFile)
{
    QTemporaryDir dir;
    const QUrl url = poser(dir, "garde.md", "intact");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool ecrit = MoteurDocuments::ecrire(url, "perdu ?").has_value();
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_FALSE(ecrit);
        EXPECT_EQ(contenu(url.toLocalFile()), QByteArray("intact"));
    }
    EXPECT_FALSE(MoteurDocuments::ecrire(QUrl::fromLocalFile("/proc/self/notes.md"), "rien"));
}

} // namespace
