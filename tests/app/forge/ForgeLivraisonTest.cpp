#include "forge/ForgeLivraison.h"

#include "support/EnFrancais.h"
#include "support/TestSupport.h"
#include "ForgeEssais.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using wxtest::u8;

using Cas = ForgeLivraison::Verdict::Cas;

TEST(ForgeLivraison, EachKindIsCheckedOnItsOwnBytes)
{
    wxtest::EnFrancais fr;
    const QByteArray csv = "mois;total\njanvier;3\nfevrier;4\nmars;5\n";
    const struct {
        ForgeArtefact artefact;
        QByteArray octets;
        Cas cas;
        const char *phrase;
    } cas[] = {
        {{ForgeArtefactKind::csv, "v.csv", 3}, csv, Cas::rejet, "CSV « v.csv » : 3 lignes annoncées, 4 trouvées."},
        {{ForgeArtefactKind::csv, "v.csv", 4}, csv, Cas::ok, "CSV « v.csv » : 4 lignes."},
        {{ForgeArtefactKind::csv, "v.csv", 4}, "a\r\nb\r\n\r\n  \t \r\nc\r\nd", Cas::ok, "CSV « v.csv » : 4 lignes."},
        {{ForgeArtefactKind::csv, "v.csv", 2}, u8("a\n\u00a0\u3000\n\nb\n\n").toUtf8(), Cas::ok, "CSV « v.csv » : 2 lignes."},
        {{ForgeArtefactKind::csv, "v.csv", 2}, "a\n\r\r\n", Cas::ok, "CSV « v.csv » : 2 lignes."},
        {{ForgeArtefactKind::csv, "v.csv"}, "x\ny\nz\n", Cas::ok, "CSV « v.csv » : 3 lignes."},
        {{ForgeArtefactKind::csv, "v.csv"}, "", Cas::rejet, "Le CSV « v.csv » est vide."},
        {{ForgeArtefactKind::tableur, "t.xlsx"}, QByteArray("PK\x03\x04rest", 8), Cas::ok, "Tableur « t.xlsx » écrit (8 octets)."},
        {{ForgeArtefactKind::tableur, "t.xls"}, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1", 6), Cas::rejet,
         "« t.xls » n'est pas un tableur valide (signature ZIP absente)."},
        {{ForgeArtefactKind::tableur, "t.ods"}, QByteArray("PK\x03", 3), Cas::rejet,
         "« t.ods » n'est pas un tableur valide (signature ZIP absente)."},
        {{ForgeArtefactKind::rapport, "r.md"}, u8("e\u0301!").toUtf8(), Cas::ok, "Rapport « r.md » écrit (2 car.)."},
        {{ForgeArtefactKind::rapport, "r.md"}, QByteArray("bon\xff", 4), Cas::rejet, "« r.md » n'est pas de l'UTF-8 valide."},
        {{ForgeArtefactKind::csv, "c.csv"}, QByteArray("a;\xC3", 3), Cas::rejet, "« c.csv » n'est pas de l'UTF-8 valide."},
        {{ForgeArtefactKind::fichier, "f.bin"}, QByteArray("bon\xff", 4), Cas::ok, "Fichier « f.bin » écrit (4 octets)."},
        {{ForgeArtefactKind::script, "s.py"}, "print(1)\n", Cas::ok, "Script « s.py » écrit (9 car.)."},
        {{ForgeArtefactKind::html, "p.html"}, "<html><head></head><body><p>x</p></body></html>", Cas::ok,
         "Page HTML « p.html » écrite, balises équilibrées."},
        {{ForgeArtefactKind::html, "p.html"}, "<div><p>x</div>", Cas::rejet, "HTML « p.html » : balise <p> non fermée."},
    };
    for (const auto &k : cas) {
        const ForgeLivraison::Verdict v = ForgeLivraison::verifier(k.artefact, k.octets);
        EXPECT_EQ(v.cas, k.cas) << k.phrase;
        EXPECT_EQ(v.phrase, u8(k.phrase));
    }
    EXPECT_EQ(ForgeLivraison::verifierCSV({ForgeArtefactKind::csv, "v.csv", 2}, "a\n\nb").phrase,
              u8("CSV « v.csv » : 2 lignes."));
}

TEST(ForgeLivraison, TheInnermostTagLeftOpenIsFound)
{
    const struct {
        const char *html;
        std::optional<QString> balise;
    } cas[] = {
        {"<html><head></head><body></body></html>", std::nullopt},
        {"<div><p>x</div>", "p"},
        {"</div>", "div"},
        {"<DIV>x</div>", std::nullopt},
        {"<br><br/><img src=a.png><!DOCTYPE html><hr />", std::nullopt},
        {"<!-- <div> -->", std::nullopt},
        {"<!-- <div>", std::nullopt},
        {"<!-->x<b>-->", std::nullopt},
        {"<p>a", "p"},
        {"<section><p>a < b", "p"},
        {"<a href='x'>y</a >", std::nullopt},
        {"< >", std::nullopt},
        {"<ul>\n<li>un</li>\n</ul>", std::nullopt},
        {"<table><tr></table>", "tr"},
    };
    for (const auto &k : cas)
        EXPECT_EQ(ForgeLivraison::premiereBaliseNonFermee(QString::fromUtf8(k.html)), k.balise) << k.html;
}

struct Livraisons : ::testing::Test {
    QTemporaryDir base;
    ForgeChantier c = *ForgeChantier::creer(base.path(), QUuid::createUuid(), std::nullopt);
    void ecrire(const QString &nom, const QByteArray &octets) { wxtest::ecrireFichier(c.sortants() + "/" + nom, octets); }
    QString reel(const QString &nom) const { return QFileInfo(c.sortants()).canonicalFilePath() + "/" + nom; }
    QList<QJsonObject> journal() const { return forgeessais::journal(c); }
};

TEST_F(Livraisons, AnnouncedDeliverablesAreCheckedInOrderAndJournalledWithTheirDigest)
{
    wxtest::EnFrancais fr;
    ecrire("b.csv", "a\nb\n");
    ecrire("a.md", "notes");
    ecrire("x.csv", "1\n");
    const QList<ForgeArtefact> annonces{{ForgeArtefactKind::csv, "b.csv", 2},
                                       {ForgeArtefactKind::rapport, "a.md"},
                                       {ForgeArtefactKind::csv, "../x.csv"},
                                       {ForgeArtefactKind::csv, " sortants/x.csv"},
                                       {ForgeArtefactKind::csv, "absent.csv"}};
    const QList<ForgeVerifie> v = ForgeBoucle::verifier(annonces, c);
    ASSERT_EQ(v.size(), 5);
    const struct {
        QString url;
        Cas cas;
        const char *phrase;
        std::optional<QString> hash;
    } attendus[] = {
        {reel("b.csv"), Cas::ok, "CSV « b.csv » : 2 lignes.", ForgeHash::hex("a\nb\n")},
        {reel("a.md"), Cas::ok, "Rapport « a.md » écrit (5 car.).", ForgeHash::hex("notes")},
        {c.sortants() + "/x.csv", Cas::rejet, "Le CSV « ../x.csv » est vide.", std::nullopt},
        // The outputs folder named again is the outputs folder, not one inside it.
        {reel("x.csv"), Cas::ok, "CSV «  sortants/x.csv » : 1 lignes.", ForgeHash::hex("1\n")},
        {reel("absent.csv"), Cas::rejet, "Le CSV « absent.csv » est vide.", std::nullopt},
    };
    const QList<QJsonObject> lignes = journal();
    ASSERT_EQ(lignes.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v[i].artefact, annonces[i]);
        EXPECT_EQ(v[i].url, attendus[i].url) << i;
        EXPECT_EQ(v[i].verdict.cas, attendus[i].cas) << i;
        EXPECT_EQ(v[i].verdict.phrase, u8(attendus[i].phrase)) << i;
        EXPECT_EQ(lignes[i].value("type"), attendus[i].cas == Cas::ok ? "livraison" : "rejet") << i;
        EXPECT_EQ(lignes[i].value("detail").toString(), u8(attendus[i].phrase)) << i;
        EXPECT_EQ(lignes[i].contains("hash"), attendus[i].hash.has_value()) << i;
        if (attendus[i].hash) {
            EXPECT_EQ(lignes[i].value("hash").toString(), *attendus[i].hash) << i;
        }
    }
}

TEST_F(Livraisons, EveryVisibleEntryOfTheOutputsIsCheckedByName)
{
    wxtest::EnFrancais fr;
    EXPECT_TRUE(ForgeBoucle::verifierSortants(c).isEmpty());
    EXPECT_TRUE(journal().isEmpty());
    QTemporaryDir dehors;
    wxtest::ecrireFichier(dehors.filePath("secret.txt"), "secret");
    ecrire("b.csv", "1\n2\n");
    ecrire("A.md", "titre");
    ecrire(".cache", "x");
    ASSERT_TRUE(QDir(c.sortants()).mkdir("dossier"));
    ASSERT_TRUE(QFile::link(dehors.filePath("secret.txt"), c.sortants() + "/lien.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(c.sortants() + "/tube.csv").constData(), 0600), 0);
    const QList<ForgeVerifie> v = QCoro::waitFor(ForgeBoucle::verifierSortantsEnFond(c));
    QStringList vus;
    for (const ForgeVerifie &f : v)
        vus << f.artefact.nom + " " + f.verdict.phrase;
    EXPECT_EQ(vus, (QStringList{u8("A.md Rapport « A.md » écrit (5 car.)."), u8("b.csv CSV « b.csv » : 2 lignes."),
                                u8("dossier Le fichier « dossier » est vide."),
                                u8("lien.txt Le rapport « lien.txt » est vide."),
                                u8("tube.csv Le CSV « tube.csv » est vide.")}));
    EXPECT_EQ(journal().size(), 5);
}

TEST_F(Livraisons, AfterASnapshotOnlyWhatWasMadeOrRewrittenSinceIsChecked)
{
    ecrire("ancien.csv", "1\n");
    ecrire("repris.csv", "1\n");
    ecrire("garde.md", "x");
    const ForgeBoucle::Releve avant = ForgeBoucle::releverSortants(c);
    EXPECT_EQ(avant.keys().size(), 3);
    // Rewritten whole, as a tool does, and a new one.
    ASSERT_TRUE(QFile::remove(c.sortants() + "/repris.csv"));
    ecrire("repris.csv", "1\n2\n");
    ecrire("neuf.csv", "1\n2\n");
    QStringList vus;
    for (const ForgeVerifie &v : QCoro::waitFor(ForgeBoucle::verifierSortantsEnFond(c, avant)))
        vus << v.artefact.nom;
    EXPECT_EQ(vus, (QStringList{"neuf.csv", "repris.csv"}));
    EXPECT_EQ(ForgeBoucle::verifierSortants(c).size(), 4);
}

TEST(ForgeLivraison, AFileReadInPiecesGetsTheVerdictOfTheWholeBytes)
{
    wxtest::EnFrancais fr;
    QTemporaryDir dossier;
    // Pieces are a mebibyte: put a two-byte letter, a line break and a combining accent across each cut.
    const qsizetype piece = 1 << 20;
    QByteArray octets;
    for (int cut = 1; cut <= 3; ++cut) {
        octets += QByteArray(piece * cut - octets.size() - 1, 'a');
        octets += cut == 1 ? u8("é").toUtf8() : cut == 2 ? QByteArray("\r\n") : u8("e\u0301").toUtf8();
        octets += "\n";
    }
    octets += "fin\n";
    const QString chemin = dossier.filePath("gros");
    wxtest::ecrireFichier(chemin, octets);
    for (const ForgeArtefactKind kind : {ForgeArtefactKind::csv, ForgeArtefactKind::rapport, ForgeArtefactKind::html,
                                         ForgeArtefactKind::tableur, ForgeArtefactKind::fichier}) {
        const ForgeArtefact a{kind, "gros"};
        const ForgeLivraison::Lecture l = ForgeLivraison::verifierFichier(a, chemin);
        EXPECT_EQ(l.verdict, ForgeLivraison::verifier(a, octets)) << l.verdict.phrase.toStdString();
        EXPECT_EQ(l.hash, ForgeHash::hex(octets));
    }
    EXPECT_EQ(ForgeLivraison::verifierFichier({ForgeArtefactKind::csv, "gros"}, chemin).verdict.phrase,
              u8("CSV « gros » : 4 lignes."));
    const QByteArray casse = octets.left(piece - 1) + QByteArray("\xC3", 1);
    wxtest::ecrireFichier(chemin, casse);
    EXPECT_EQ(ForgeLivraison::verifierFichier({ForgeArtefactKind::rapport, "gros"}, chemin).verdict.cas, Cas::rejet);
}

// Lines of every shape, some starting with what is no visible ASCII byte and some running over
// the block and piece cuts, counted as the text rule counts them: whole, and read in pieces.
TEST(ForgeLivraison, TheLineCountOfAnyTextMatchesTheRuleWholeOrInPieces)
{
    const QList<QByteArray> formes{"a,1", "", "  ", "\t", " x", "\r", "\r\r", "  \r", "\x01",
                                   "\x7f", u8("\u00a0").toUtf8(), u8("\u3000 \u2009").toUtf8(), u8("\u00a0z").toUtf8(),
                                   u8("été").toUtf8(), u8("\u00e9").toUtf8(), QByteArray(70, ' ') + "fin",
                                   QByteArray(130, 'b'), QByteArray(90, ' ')};
    quint32 graine = 7;
    const auto hasard = [&graine](quint32 n) {
        graine = graine * 1103515245u + 12345u;
        return (graine >> 8) % n;
    };
    // Pieces are a mebibyte: a cut falls on a visible line's start, on a blank one's, and
    // within lines settled only after it; the text starts with a line the blocks settle.
    QByteArray octets = "tete\n";
    const QList<QPair<QByteArray, QByteArray>> coupes{
        {"", "v,1\n"}, {"", u8("  \u00a0\n").toUtf8()}, {"\t ", "x\n"}, {"\r", "y\n"}, {"", ""}};
    for (const auto &[avant, apres] : coupes) {
        const qsizetype coupe = (octets.size() >> 20 << 20) + (1 << 20);
        while (octets.size() < coupe - 400) {
            octets += formes.at(hasard(formes.size()));
            octets += hasard(3) == 0 ? "\r\n" : "\n";
        }
        octets += QByteArray(coupe - octets.size() - 1 - avant.size(), 'p') + "\n" + avant + apres;
    }
    for (const QByteArray &fin : {QByteArray(), QByteArray("  \r"), QByteArray("z"), QByteArray(" ")}) {
        const QByteArray texte = octets + fin;
        // The rule, told plainly: pieces between line feeds, a carriage return before one
        // belonging to the break, and trimmed of the tab and Unicode spaces.
        qint64 attendu = 0;
        const QStringList morceaux = QString::fromUtf8(texte).split(u'\n');
        for (qsizetype k = 0; k < morceaux.size(); ++k) {
            QString l = morceaux.at(k);
            if (k + 1 < morceaux.size() && l.endsWith(u'\r'))
                l.chop(1);
            while (!l.isEmpty() && (l.front() == u'\t' || l.front().category() == QChar::Separator_Space))
                l.remove(0, 1);
            while (!l.isEmpty() && (l.back() == u'\t' || l.back().category() == QChar::Separator_Space))
                l.chop(1);
            attendu += l.isEmpty() ? 0 : 1;
        }
        const QString phrase = u8("CSV « l.csv » : %1 lignes.").arg(attendu);
        wxtest::EnFrancais fr;
        EXPECT_EQ(ForgeLivraison::verifier({ForgeArtefactKind::csv, "l.csv"}, texte).phrase, phrase);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath("l.csv");
        wxtest::ecrireFichier(chemin, texte);
        EXPECT_EQ(ForgeLivraison::verifierFichier({ForgeArtefactKind::csv, "l.csv"}, chemin).verdict.phrase, phrase);
    }
}

} // namespace
