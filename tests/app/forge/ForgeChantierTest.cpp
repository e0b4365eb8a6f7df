#include "forge/ForgeArtefact.h"
#include "forge/ForgeChantier.h"

#include "kit/fichiers/FichierAtomique.h"

#include "ForgeEssais.h"
#include "support/DisquePlein.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using wxtest::u8;

struct Chantier : ::testing::Test {
    QTemporaryDir base;
    ForgeChantier c = *ForgeChantier::creer(base.path(), QUuid::createUuid(), std::nullopt);
    QString reel(const QString &relatif) const
    {
        return QDir::cleanPath(QFileInfo(c.racine).canonicalFilePath() + u'/' + relatif);
    }
    QList<QJsonObject> journal() const { return forgeessais::journal(c); }
};

TEST_F(Chantier, TheGuardKeepsEveryPathInsideTheRoot)
{
    for (const char *refuse : {"", "  ", "\t", "/tmp/x", "~/x", "../x", "a/../../x", "a/..", "sortants/../../x"})
        EXPECT_FALSE(ForgeGarde::resoudre(QString::fromUtf8(refuse), c.racine).has_value()) << refuse;
    const struct {
        const char *chemin;
        const char *attendu;
    } acceptes[] = {{"x.csv", "x.csv"},         {"./x.csv", "x.csv"},
                    {"a//b.csv", "a/b.csv"},    {" sortants/x.csv ", "sortants/x.csv"},
                    {".", ""},                  {"sortants/a/b/neuf.csv", "sortants/a/b/neuf.csv"},
                    {"entrants/é ü.txt", "entrants/é ü.txt"}};
    for (const auto &a : acceptes)
        EXPECT_EQ(ForgeGarde::resoudre(u8(a.chemin), c.racine), reel(u8(a.attendu))) << a.chemin;
}

TEST_F(Chantier, ALinkOutOfTheRootIsRefusedEvenForAFileNotYetThere)
{
    QTemporaryDir dehors;
    ASSERT_TRUE(QDir(c.sortants()).removeRecursively());
    ASSERT_TRUE(QFile::link(dehors.path(), c.sortants()));
    ASSERT_TRUE(QFile::link(dehors.filePath("pas-encore"), QDir(c.racine).filePath("entrants/pendant")));
    ASSERT_TRUE(QFile::link(QDir(c.racine).filePath("entrants"), QDir(c.racine).filePath("raccourci")));
    for (const char *refuse : {"sortants/neuf.csv", "sortants", "sortants/a/b.csv", "entrants/pendant"})
        EXPECT_FALSE(ForgeGarde::resoudre(QString::fromUtf8(refuse), c.racine).has_value()) << refuse;
    // A link that stays inside is followed, and the answer keeps the name asked for.
    EXPECT_EQ(ForgeGarde::resoudre("raccourci/x.csv", c.racine), reel("raccourci/x.csv"));
}

TEST(ForgeGarde, ARootReachedThroughALinkAnswersUnderItsRealPath)
{
    QTemporaryDir vrai;
    QTemporaryDir liens;
    const QString lien = liens.filePath("etat");
    ASSERT_TRUE(QFile::link(vrai.path(), lien));
    const auto c = ForgeChantier::creer(lien, QUuid::createUuid(), std::nullopt);
    ASSERT_TRUE(c.has_value());
    const QString racineReelle = QDir(QFileInfo(vrai.path()).canonicalFilePath()).filePath(
        "forge/" + ForgeChantier::texteId(c->id));
    EXPECT_EQ(ForgeGarde::resoudre("sortants/x.csv", c->racine), racineReelle + "/sortants/x.csv");
    EXPECT_EQ(ForgeGarde::resoudre("neuf/y.md", c->racine), racineReelle + "/neuf/y.md");
}

TEST_F(Chantier, InputsAreCopiedUnderTheirCleanedNameAndJournalledWithTheirDigest)
{
    const struct {
        const char *nom;
        const char *ecrit;
    } cas[] = {{"rapport final.csv", "rapport final.csv"}, {"../../etc/passwd", "passwd"}, {"a\\b.csv", "a-b.csv"},
               {"   ", "piece-jointe"},                     {"", "piece-jointe"},           {"dossier/", "dossier"}};
    for (const auto &k : cas) {
        const auto ou = c.copierEntrant(QString::fromUtf8(k.nom), QByteArray("x;y\n") + k.nom);
        ASSERT_TRUE(ou.has_value()) << k.nom;
        EXPECT_EQ(*ou, reel(u8("entrants/") + u8(k.ecrit))) << k.nom;
        EXPECT_EQ(wxtest::lireFichier(*ou), QByteArray("x;y\n") + k.nom);
    }
    const auto refus = c.copierEntrant("..", "z");
    ASSERT_FALSE(refus.has_value());
    EXPECT_EQ(std::get<ForgeErreur>(refus.error()), ForgeErreur::cheminRejete(".."));
    // A folder where the input should go: the copy fails with a sentence naming it.
    ASSERT_TRUE(QDir(c.racine).mkpath("entrants/pris.csv"));
    wxtest::EnFrancais fr;
    const auto echec = c.copierEntrant("pris.csv", "z");
    ASSERT_FALSE(echec.has_value());
    EXPECT_TRUE(description(echec.error()).startsWith(u8("Copie de « pris.csv » impossible : ")))
        << description(echec.error()).toStdString();

    // The same name again replaces the file; the journal keeps both digests, as sha256sum gives them.
    const auto ou = c.copierEntrant("rapport final.csv", "neuf");
    ASSERT_TRUE(ou.has_value());
    EXPECT_EQ(wxtest::lireFichier(*ou), QByteArray("neuf"));
    QProcess somme;
    somme.start("sha256sum", {*ou});
    ASSERT_TRUE(somme.waitForFinished());
    const QString attendu = QString::fromLatin1(somme.readAllStandardOutput().left(64));
    const QList<QJsonObject> lignes = journal();
    ASSERT_EQ(lignes.size(), std::size(cas) + 1);
    EXPECT_EQ(lignes.last().value("type"), "entrant");
    EXPECT_EQ(lignes.last().value("detail"), "rapport final.csv");
    EXPECT_EQ(lignes.last().value("hash").toString(), attendu);
    EXPECT_NE(lignes.first().value("hash"), lignes.last().value("hash"));
    EXPECT_EQ(ForgeHash::hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ForgeChantierCreation, AFolderThatCannotBeMadeSaysWhatTheSystemAnswered)
{
    QTemporaryDir base;
    // A file stands where the forge folder goes.
    QFile pris(base.filePath("forge"));
    ASSERT_TRUE(pris.open(QIODevice::WriteOnly));
    pris.close();
    const auto echec = ForgeChantier::creer(base.path(), QUuid::createUuid(), u8("rapport"));
    ASSERT_FALSE(echec.has_value());
    EXPECT_EQ(echec.error(), base.filePath("forge") + u8(" : ") + qt_error_string(ENOTDIR));
}

TEST(ForgePurge, WorkSitesGoAfterExactlyTheirDaysAndNothingBeyondTheForgeFolder)
{
    QTemporaryDir base;
    QTemporaryDir ailleurs;
    wxtest::ecrireFichier(ailleurs.filePath("garde.txt"), "à garder");
    const auto vieux = ForgeChantier::creer(base.path(), QUuid::createUuid(), QString("vieux"));
    ASSERT_TRUE(vieux.has_value());
    const QString forge = base.filePath("forge");
    wxtest::ecrireFichier(forge + "/egare.txt", "x");
    wxtest::ecrireFichier(forge + "/.cache/y", "y");
    ASSERT_TRUE(QFile::link(ailleurs.path(), forge + "/lien"));
    const auto ne = ForgeChantier::dateCreation(vieux->racine);
    ASSERT_TRUE(ne.has_value());
    const QDateTime quatorze = ne->addSecs(14 * 86400);

    ForgeChantier::purger(base.path(), 14, quatorze);
    EXPECT_TRUE(QFileInfo::exists(vieux->racine));
    ForgeChantier::purger(base.path(), 14, quatorze.addSecs(1).addSecs(3600));
    EXPECT_FALSE(QFileInfo::exists(vieux->racine));
    EXPECT_FALSE(QFileInfo::exists(forge + "/egare.txt"));
    EXPECT_FALSE(QFileInfo(forge + "/lien").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(forge + "/.cache/y"));
    // A link in the forge folder goes, not what it leads to.
    EXPECT_EQ(wxtest::lireFichier(ailleurs.filePath("garde.txt")), QByteArray("à garder"));
    // No forge folder at all: nothing to do, nothing said.
    QTemporaryDir vide;
    ForgeChantier::purger(vide.path(), 14, quatorze);
}

TEST(ForgePurge, TheBoundaryIsStrict)
{
    QTemporaryDir base;
    const auto c = ForgeChantier::creer(base.path(), QUuid::createUuid(), std::nullopt);
    ASSERT_TRUE(c.has_value());
    const QDateTime ne = *ForgeChantier::dateCreation(c->racine);
    for (const auto &[ecart, reste] : {std::pair{0, true}, std::pair{1, false}}) {
        ForgeChantier::purger(base.path(), 14, ne.addSecs(14 * 86400 + ecart));
        EXPECT_EQ(QFileInfo::exists(c->racine), reste) << ecart;
    }
}

TEST(ForgeBrief, TheMissionAndItsContextTrimmed)
{
    const struct {
        const char *mission;
        const char *contexte;
        const char *texte;
    } cas[] = {{"  Fais un CSV\n", "", "# Mission\n\nFais un CSV\n"},
               {"Fais un CSV", " \n ", "# Mission\n\nFais un CSV\n"},
               {"Fais un CSV", "\nVentes 2025\n", "# Mission\n\nFais un CSV\n\nVentes 2025\n"}};
    for (const auto &k : cas) {
        const ForgeEntrant e = ForgeBriefEntrant::entrant(u8(k.mission), u8(k.contexte));
        EXPECT_EQ(e.nom, "mission.md");
        EXPECT_EQ(e.data, QByteArray(k.texte)) << k.mission;
    }
}

TEST(ForgeArtefact, DeliverablesAreReadTolerantlyFromAModelsAnswer)
{
    const struct {
        const char *json;
        std::optional<ForgeArtefact> attendu;
    } cas[] = {
        {R"({"name":" x.xlsx "})", ForgeArtefact{ForgeArtefactKind::tableur, "x.xlsx"}},
        {R"({"nom":3,"fichier":"b.csv","kind":"CSV","lignes":12.9})", ForgeArtefact{ForgeArtefactKind::csv, "b.csv", 12}},
        {R"({"nom":"c.txt","kind":"pdf"})", ForgeArtefact{ForgeArtefactKind::rapport, "c.txt"}},
        {R"({"kind":"csv"})", std::nullopt},
        {R"({"nom":"  "})", std::nullopt},
        {R"({"nom":"d","lignes":"4","lignesAnnoncees":true,"description":"un"})",
         ForgeArtefact{ForgeArtefactKind::fichier, "d", 1, QString("un")}},
        {R"({"nom":"e.html","lignes":false,"resume":"r","description":"d"})",
         ForgeArtefact{ForgeArtefactKind::html, "e.html", 0, QString("r")}},
    };
    for (const auto &k : cas)
        EXPECT_EQ(ForgeArtefact::fromJSON(QJsonDocument::fromJson(k.json).object()), k.attendu) << k.json;

    for (const auto &[nom, kind] : {std::pair{"Export.CSV", ForgeArtefactKind::csv},
                                    std::pair{"notes", ForgeArtefactKind::fichier},
                                    std::pair{"archive.tar.gz", ForgeArtefactKind::fichier},
                                    std::pair{"a.b/notes", ForgeArtefactKind::fichier},
                                    std::pair{"x.ODS", ForgeArtefactKind::tableur},
                                    std::pair{"run.sh", ForgeArtefactKind::script}})
        EXPECT_EQ(ForgeArtefactKinds::fromExtension(nom), kind) << nom;

    // The stored form round-trips and leaves out what is not known.
    const ForgeArtefact a{ForgeArtefactKind::csv, "sortants/v.csv", 3, QString("ventes")};
    EXPECT_EQ(ForgeArtefact::depuisJSON(a.versJSON()), a);
    EXPECT_EQ((ForgeArtefact{ForgeArtefactKind::html, "p.html"}.versJSON().keys()), (QStringList{"kind", "nom"}));
    EXPECT_FALSE(ForgeArtefact::depuisJSON(QJsonObject{{"nom", "x"}}).has_value());
}

TEST(ForgeErreur, SentencesCarryTheirValue)
{
    wxtest::EnFrancais fr;
    EXPECT_EQ(ForgeErreur::cheminRejete("../x").description(), u8("Chemin hors chantier refusé : « ../x »."));
    EXPECT_EQ(ForgeErreur::boucleEpuisee(12).description(), u8("Forge épuisée après 12 tours sans livrable vérifié."));
    EXPECT_NE(ForgeErreur::outilInconnu("a"), ForgeErreur::outilInconnu("b"));
}

} // namespace

// A journal line the disk refuses is neither cut into the file nor lost: the journal waits
// whole with every line since, and once there is room it is written with the lines in order.
TEST(ForgeJournal, LinesTheDiskRefusesWaitInOrderUntilThereIsRoom)
{
    DisquePlein disque;
    if (!disque.erreur().isEmpty())
        GTEST_SKIP() << disque.erreur().toStdString();
    const QString fichier = disque.chemin(QStringLiteral("journal.jsonl"));
    const auto ligne = [](const char *detail) {
        return ForgeJournalEntry{QStringLiteral("2026-03-14T09:05:03Z"),
                                 QStringLiteral("note"),
                                 QString::fromUtf8(detail),
                                 std::nullopt,
                                 std::nullopt,
                                 std::nullopt,
                                 std::nullopt};
    };
    const auto details = [&] {
        QStringList l;
        QFile f(fichier);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &o : f.readAll().split('\n'))
                if (!o.isEmpty())
                    l << QJsonDocument::fromJson(o).object().value(QStringLiteral("detail")).toString();
        return l;
    };
    ForgeJournal::append(ligne("un"), fichier);
    disque.remplir();
    // Larger than what is left of the file's last page: the disk refuses it.
    ForgeJournal::append(ligne(std::string(8192, 'x').c_str()), fichier);
    ForgeJournal::append(ligne("trois"), fichier);
    EXPECT_EQ(details(), QStringList{QStringLiteral("un")}) << "nothing cut into the file";
    disque.liberer();
    ForgeJournal::append(ligne("quatre"), fichier);
    EXPECT_EQ(details(), (QStringList{QStringLiteral("un"), QString(8192, u'x'), QStringLiteral("trois"),
                                      QStringLiteral("quatre")}));
    EXPECT_FALSE(FichierAtomique::enAttente(fichier));
    EXPECT_EQ(QFileInfo(fichier).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}
