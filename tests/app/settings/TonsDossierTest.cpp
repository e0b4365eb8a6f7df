#include "settings/TonsDossier.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TonsDossier, ReadsTheRegisterOutOfTheMarkdown)
{
    const struct {
        const char *texte;
        const char *registre;
    } cas[] = {
        {"# Titre\n\nUne phrase.", "Une phrase."},
        {"Avant <!-- jamais fermé\nsuite", "Avant <!-- jamais fermé\nsuite"},
        {"a <!-- x --> b <!-- y --> c", "a  b  c"},
        {"---\nvoix: eve\n---\nCorps", "Corps"},
        {"  \t# indentée\nla # reste", "la # reste"},
        {"<!--\n# dedans\n-->\n# Ton\n", ""},
        // Every line break ends a line, not only a line feed.
        {"Un\r# deux\u2028trois", "Un\ntrois"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(TonsDossier::registre(QString::fromUtf8(c.texte)), QString::fromUtf8(c.registre))
            << c.texte;
    EXPECT_EQ(TonsDossier::registre(TonsDossier::entete("Déjanté")), "");
}

TEST(TonsDossier, PreparesOnceAndTheActiveToneTakesTheFile)
{
    QTemporaryDir dossier;
    const TonsDossier tons{dossier.filePath("Tons")};
    QSettings defaults(dossier.filePath("reglages.ini"), QSettings::IniFormat);

    const QString chemin = tons.preparer(TonVoix::dejante());
    EXPECT_EQ(chemin, dossier.filePath("Tons/dejante.md"));
    defaults.setValue("realtimeTon", "dejante");
    EXPECT_EQ(TonReglage::actif(defaults, tons), TonVoix::dejante());

    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# Mon ton\n\nParle en alexandrins.\n");
    f.close();
    EXPECT_EQ(tons.preparer(TonVoix::dejante()), chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("alexandrins"));
    f.close();
    EXPECT_EQ(TonReglage::actif(defaults, tons).bloc, "Parle en alexandrins.");

    // An unknown id is the sober tone, read from the sober file.
    defaults.setValue("realtimeTon", "inconnu");
    EXPECT_EQ(TonReglage::actif(defaults, tons).id, "sobre");
}
