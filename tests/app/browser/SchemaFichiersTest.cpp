#include "browser/SchemaFichiers.h"

#include "support/ImpressionQt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void ecrire(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// A local page reads its own folder and nothing above it, however the request is written.
TEST(SchemaFichiers, ALocalPageReadsItsFolderAndNothingAbove)
{
    QTemporaryDir racine;
    const QString site = racine.path() + QStringLiteral("/site");
    ecrire(site + QStringLiteral("/index.html"), "<img src=logo.png>");
    ecrire(site + QStringLiteral("/logo.png"), "png");
    ecrire(site + QStringLiteral("/css/style.css"), "body{}");
    ecrire(racine.path() + QStringLiteral("/secret.txt"), "secret");
    QFile::link(racine.path() + QStringLiteral("/secret.txt"), site + QStringLiteral("/lien.txt"));

    const QUrl page = SchemaFichiers::adresse(QUrl::fromLocalFile(site + QStringLiteral("/index.html")));
    EXPECT_EQ(page.scheme(), QStringLiteral("wx-fichier"));
    EXPECT_EQ(SchemaFichiers::fichierDe(page), QUrl::fromLocalFile(QDir(site).canonicalPath() + "/index.html"));

    const QString reel = QDir(site).canonicalPath();
    struct Cas {
        const char *nom;
        QUrl requete;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"the page itself", page, reel + QStringLiteral("/index.html")},
        {"its neighbour", page.resolved(QUrl("logo.png")), reel + QStringLiteral("/logo.png")},
        {"a sub-folder", page.resolved(QUrl("css/style.css")), reel + QStringLiteral("/css/style.css")},
        {"the folder above, as the page resolves it", page.resolved(QUrl("../secret.txt")), std::nullopt},
        {"the folder above, dots escaped", QUrl(page.toString(QUrl::RemovePath) + "/%2E%2E/secret.txt"), std::nullopt},
        {"a link that leads out", page.resolved(QUrl("lien.txt")), std::nullopt},
        {"a missing file", page.resolved(QUrl("absent.html")), std::nullopt},
        {"the folder itself", page.resolved(QUrl("css/")), std::nullopt},
        {"a folder we never served", QUrl("wx-fichier://inconnu/index.html"), std::nullopt},
        {"another scheme", QUrl::fromLocalFile(reel + QStringLiteral("/index.html")), std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(SchemaFichiers::cheminPermis(c.requete), c.attendu) << c.nom;
}

} // namespace
