#include "browser/BrancherNavigateur.h"

#include "../state/EtatDeTest.h"

#include "browser/BrowserStore.h"
#include "orchestrator/WebPilot.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

class OuvrirWebTest : public wxtest::EtatDeTest {};

// Only web addresses open, and only plain words are searched: a target naming something else
// (a file, a script, inline data, a browser's own page) or a path to a missing file is refused
// with a sentence in the history, and no page loads.
TEST_F(OuvrirWebTest, OtherSchemesAndMissingPathsAreRefusedNeverSearched)
{
    const QString refusSchema = QStringLiteral("Je n'ouvre que les adresses web (http ou https) : un lien « %1: » "
                                               "n'est ni ouvert ni cherché.");
    const struct {
        const char *cible;
        const char *schema; // refused with this scheme
        bool cheminAbsent = false;
        const char *page = nullptr; // the page opened otherwise
        const char *recherche = nullptr; // or the words searched
    } cas[] = {
        {"file:///home/u/.local/share/Harlune/porte-commande.json", "file"},
        {"FILE:/etc/passwd", "file"},
        {"javascript:alert(document.cookie)", "javascript"},
        {"data:text/html;base64,PHNjcmlwdD4=", "data"},
        {"view-source:https://exemple.fr", "view-source"},
        {"chrome://settings", "chrome"},
        {"about:blank", "about"},
        {"  mailto:moi@exemple.fr", "mailto"},
        {"/nulle/part/porte-commande.json", nullptr, true},
        {"~/pas-la/secret.txt", nullptr, true},
        {"https://exemple.fr/a?b=1", nullptr, false, "https://exemple.fr/a?b=1"},
        {"exemple.fr", nullptr, false, "https://exemple.fr"},
        {"localhost:3000/etat", nullptr, false, nullptr, nullptr},
        {"recettes de crêpes", nullptr, false, nullptr, "recettes de crêpes"},
        {"note: chats", nullptr, false, nullptr, "note: chats"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cible);
        AppState &app = construire();
        BrowserStore &navigateur = BrancherNavigateur::browser(app);
        const std::optional<QUrl> avant = navigateur.currentURL();
        const QString reponse = BrancherNavigateur::ouvrirWeb(app, QString::fromUtf8(c.cible), false);
        const QString premiere = app.history().isEmpty() ? QString() : app.history().first().text;
        if (c.schema || c.cheminAbsent) {
            const QString attendu =
                c.schema ? refusSchema.arg(QString::fromUtf8(c.schema))
                         : QStringLiteral("Fichier introuvable : « %1 ». Un chemin n'est pas envoyé au moteur de "
                                          "recherche.")
                               .arg(QString::fromUtf8(c.cible).trimmed());
            EXPECT_EQ(reponse, attendu);
            EXPECT_EQ(premiere, attendu);
            EXPECT_EQ(app.history().first().glyph, QStringLiteral("✕"));
            EXPECT_EQ(navigateur.currentURL(), avant);
            continue;
        }
        const QUrl ouverte = navigateur.currentURL().value_or(QUrl());
        EXPECT_EQ(ouverte.scheme().startsWith(u"http"), true) << ouverte.toString().toStdString();
        if (c.page) {
            EXPECT_EQ(ouverte, QUrl(QString::fromUtf8(c.page)));
        }
        if (c.recherche) {
            EXPECT_EQ(ouverte.host(), QStringLiteral("www.google.com"));
            EXPECT_EQ(QUrlQuery(ouverte).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                      QString::fromUtf8(c.recherche));
        }
    }
}

// A local file shows in the card only as a page: any other, a folder included, is refused with a
// sentence and nothing opens; asked for outside, it goes to the system's application.
TEST_F(OuvrirWebTest, ALocalFileThatIsNoPageIsRefused)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString page = d.filePath(QStringLiteral("rapport.html"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<!doctype html><title>Rapport</title>");
    f.close();
    const struct {
        QString cible, nom;
    } refus[] = {{QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
                 {d.path(), QFileInfo(d.path()).fileName()}};
    for (const auto &c : refus) {
        SCOPED_TRACE(c.cible.toStdString());
        AppState &app = construire();
        BrowserStore &navigateur = BrancherNavigateur::browser(app);
        const std::optional<QUrl> avant = navigateur.currentURL();
        const QString attendu =
            QStringLiteral("« %1 » n'est pas une page web : la carte navigateur ne montre que les "
                           "pages html et svg. Avec externe, il s'ouvre dans l'application du système.")
                .arg(c.nom);
        EXPECT_EQ(BrancherNavigateur::ouvrirWeb(app, c.cible, false), attendu);
        EXPECT_EQ(app.history().first().text, attendu);
        EXPECT_EQ(navigateur.currentURL(), avant);
        EXPECT_EQ(BrancherNavigateur::refusOuvrirWeb(c.cible, true), std::nullopt);
    }
    AppState &app = construire();
    EXPECT_EQ(BrancherNavigateur::ouvrirWeb(app, page, false), QStringLiteral("J'ouvre rapport.html."));
    EXPECT_EQ(BrancherNavigateur::browser(app).currentURL(), QUrl::fromLocalFile(page));
}

} // namespace
