#include "intents/TableIntents.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Sortie {
    int code = -1;
    QString sortie;
    QString erreurs;
};

Sortie lancer(const QStringList &arguments, const QByteArray &entree = {})
{
    QProcess p;
    p.start(wxtest::builtProgram("wexmoor-intents"), arguments);
    p.write(entree);
    p.closeWriteChannel();
    p.waitForFinished(60'000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(TableIntents, ChecksTagsSplitsAndLists)
{
    const QString table =
        QStringLiteral("# comment\n"
                       "\n"
                       "lance claude\tterminal:ouvrir:claude\n"
                       "claude\n"
                       "lance codex\tterminal:ouvrir:claude\n"
                       "@sessions Atlas, , Bravo\n"
                       "atlas, relance\tterminal:envoyer:atlas\n"
                       "@sessions\n"
                       "atlas, relance\n"
                       "@roster Zoé\n"
                       "Zoé, go\tterminal:envoyer:zoe\r\n"
                       "> ouvre claude, codex\touvre un agent claude\touvre un agent codex\n"
                       "> ouvre claude\n"
                       "> ouvre claude puis ouvre codex\n");
    const TableIntents::Bilan bilan = TableIntents::verifier(table);
    EXPECT_FALSE(bilan.erreur);
    EXPECT_EQ(bilan.cas, 9);
    EXPECT_EQ(bilan.ecarts, (QList<TableIntents::Ecart>{
                                {5, "lance codex", "terminal:ouvrir:claude", "terminal:ouvrir:codex"},
                                {14, "ouvre claude puis ouvre codex", "", "ouvre claude\touvre codex"},
                            }));
    EXPECT_EQ(
        TableIntents::decrire(bilan.ecarts.last()),
        "ligne 14 : « ouvre claude puis ouvre codex » — attendu «  », obtenu « ouvre claude | ouvre codex »");

    const TableIntents::Bilan inconnue =
        TableIntents::verifier("lance claude\tterminal:ouvrir:claude\n@fenetres a\n");
    ASSERT_TRUE(inconnue.erreur);
    EXPECT_EQ(*inconnue.erreur, "Ligne 2 : je ne connais pas la liste « fenetres ».");
}

TEST(WexmoorIntents, PrintsOneLinePerPhrase)
{
    ASSERT_FALSE(wxtest::builtProgram("wexmoor-intents").isEmpty());
    EXPECT_EQ(lancer({"lance claude", "claude", "--sessions", "Atlas", "atlas, relance"}).sortie,
              "terminal:ouvrir:claude\n\nterminal:envoyer:atlas\n");
    EXPECT_EQ(lancer({"--roster=Zoé"}, "Zoé, relance\nMerlin, relance\r\nva dormir").sortie,
              "terminal:envoyer:zoe\n\nveille:dormir\n");
    EXPECT_EQ(lancer({"--decouper", "ouvre claude, codex et gemini", "ouvre claude"}).sortie,
              "ouvre un agent claude\touvre un agent codex\touvre un agent gemini\n\n");
    EXPECT_EQ(lancer({"--hotes", "atlas", "ouvre codex sur atlas"}).sortie, "terminal:distant:codex@atlas\n");
}

TEST(WexmoorIntents, ChecksATableAndRefusesWhatItCannotRead)
{
    QTemporaryDir dossier;
    const QString bonne = dossier.filePath("bonne.tsv");
    const QString mauvaise = dossier.filePath("mauvaise.tsv");
    {
        QFile f(bonne);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("lance claude\tterminal:ouvrir:claude\n");
    }
    {
        QFile f(mauvaise);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("lance claude\n\nva dormir\tveille:dormir\n");
    }
    const Sortie ok = lancer({"--table", bonne});
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.sortie, "1 cas, 0 écart(s).\n");

    const Sortie ecart = lancer({"--table", mauvaise});
    EXPECT_EQ(ecart.code, 1);
    EXPECT_EQ(ecart.sortie, "ligne 1 : « lance claude » — attendu «  », obtenu « terminal:ouvrir:claude »\n"
                            "2 cas, 1 écart(s).\n");

    for (const QStringList &arguments : {QStringList{"--table", dossier.filePath("absente.tsv")},
                                         QStringList{"--bavard"}, QStringList{"--sessions"}}) {
        const Sortie refus = lancer(arguments);
        EXPECT_EQ(refus.code, 2) << arguments.join(u' ').toStdString();
        EXPECT_EQ(refus.sortie, "");
        EXPECT_EQ(refus.erreurs.count(u'\n'), 1) << refus.erreurs.toStdString();
    }
}
