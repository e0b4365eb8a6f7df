#include "browser/BrancherNavigateur.h"

#include "../state/EtatDeTest.h"

#include "browser/BrowserStore.h"
#include "orchestrator/WebPilot.h"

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

} // namespace
