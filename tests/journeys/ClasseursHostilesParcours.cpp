#include "journeys/Parcours.h"

#include "app/hold/ClasseursDeTest.h"
#include "support/TestSupport.h"

#include <QDir>

// A hold folder where a sound order file sits among hostile workbooks: a zip bomb, two million
// shared strings, a link entry to the user's ssh key, a cell at XFD1048576, a sheet cut short, a
// billion-laughs DTD, an encrypted entry and a text file named .xlsx; and among hostile CSV
// files: a first line of 20,000 « ; » above 2,000 short lines, a single line of six million
// cells. « montre la soute » lists what could be read, and the history (as the hold's card)
// says of each other file why it was left out, once; the cockpit's temporary folder stays empty.
namespace {

using classeurs::Entree;

class ClasseursHostiles : public wxtest::Parcours {
protected:
    static QString dossier(wxtest::CockpitReel &k) { return k.maison + QStringLiteral("/brelvo/SeedData/"); }
    static QString temporaire(wxtest::CockpitReel &k) { return k.racine.path() + QStringLiteral("/tmp"); }

    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            const QString d = dossier(k);
            QDir().mkpath(d);
            QDir().mkpath(temporaire(k));
            k.env.insert(QStringLiteral("TMPDIR"), temporaire(k));
            // Windows-1252, as a spreadsheet program exports it on Windows.
            wxtest::ecrireFichier(d + QStringLiteral("commandes.csv"),
                                  "N\xb0 commande;Client;Montant;Statut\n1042;H\xe9l\xe8ne Dupont;89,90 \x80;Livr\xe9" "e\n");
            const auto feuille = [](const QString &xml) { return classeurs::classeur({{"F", xml}}); };
            const auto avec = [](QList<Entree> parties, const Entree &e) {
                parties.append(e);
                return parties;
            };
            const QString un = QStringLiteral("<row><c r=\"A1\"><v>1</v></c></row>");
            classeurs::archive(d + "bombe.xlsx", avec(feuille(un).mid(0, 2),
                                                      Entree::repetee("xl/worksheets/sheet1.xml", {" ", 65ll << 20})));
            classeurs::archive(d + "textes.xlsx",
                               avec(feuille(un), Entree::repetee("xl/sharedStrings.xml",
                                                                 {"<si><t>x</t></si>", 2000000, "<sst>", "</sst>"})));
            classeurs::archive(d + "lien.xlsx", avec(feuille("<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                                                     Entree::lienVers("xl/sharedStrings.xml",
                                                                      k.maison + "/.ssh/id_ed25519")));
            classeurs::archive(d + "xfd.xlsx", feuille(un + "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"));
            classeurs::archive(d + "coupe.xlsx",
                               feuille("<row><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c></row>"
                                       "<row><c r=\"A2\" t=\"inlineStr\"><is><t>Dupont</t></is></c></row><row><c r=\"A3\"><v>"));
            classeurs::archive(d + "rires.xlsx",
                               avec(feuille("<row><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c></row>"
                                            "<row><c r=\"A2\" t=\"s\"><v>0</v></c></row>"),
                                    Entree("xl/sharedStrings.xml",
                                           "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">"
                                           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                           "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                                           "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><sst><si><t>&f;</t></si></sst>")));
            classeurs::archive(d + "chiffre.xlsx", avec(feuille(un), Entree::chiffre("xl/styles.xml", "<styleSheet/>")));
            wxtest::ecrireFichier(d + QStringLiteral("texte.xlsx"), "Client;Total\nDupont;12\n");
            wxtest::ecrireFichier(d + QStringLiteral("large.csv"),
                                  QByteArray(20000, ';') + '\n' + QByteArray("Client;Total\n").repeated(2000));
            wxtest::ecrireFichier(d + QStringLiteral("ligne.csv"), QByteArray(6000000, ';'));
        });
    }

    QStringList lignesSoute() const
    {
        QStringList l;
        for (const QString &h : c().historique())
            if (h.startsWith(QStringLiteral("• Soute : «")))
                l << h;
        return l;
    }
};

TEST_F(ClasseursHostiles, TheHoldListsWhatItCouldReadAndSaysOnceWhyItLeftTheRestOut)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl commande « montre la soute »"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("montre la soute")});
    const QString compte = QStringLiteral("✓ Soute : 3 classeur(s) indexé(s)");
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(compte); }, QStringLiteral("the hold's count"), 60000))
        << c().historique().join(u'\n').toStdString();
    const QStringList attendues = {
        QStringLiteral("• Soute : « bombe.xlsx » ignoré — La partie « xl/worksheets/sheet1.xml » dépasse 64 Mio une fois décompressée"),
        QStringLiteral("• Soute : « chiffre.xlsx » ignoré — L'entrée « xl/styles.xml » est chiffrée"),
        QStringLiteral("• Soute : « coupe.xlsx » lu en partie — XML interrompu dans « xl/worksheets/sheet1.xml », ligne 1"),
        QStringLiteral("• Soute : « large.csv » ignoré — Le tableau dépasse 5000000 cellules"),
        QStringLiteral("• Soute : « lien.xlsx » ignoré — L'entrée « xl/sharedStrings.xml » est un lien symbolique"),
        QStringLiteral("• Soute : « ligne.csv » ignoré — Le tableau dépasse 5000000 cellules"),
        QStringLiteral("• Soute : « rires.xlsx » lu en partie — XML interrompu dans « xl/sharedStrings.xml », ligne 1"),
        QStringLiteral("• Soute : « texte.xlsx » ignoré — Décompression impossible : ce n'est pas une archive zip"),
        QStringLiteral("• Soute : « textes.xlsx » ignoré — Plus de 1000000 textes partagés"),
        QStringLiteral("• Soute : « xfd.xlsx » ignoré — La feuille « F » dépasse 5000000 cellules"),
    };
    ASSERT_TRUE(attendreQue([&] { return lignesSoute().size() == attendues.size(); }, QStringLiteral("a line per file left out")))
        << lignesSoute().join(u'\n').toStdString();
    QStringList dites = lignesSoute();
    dites.sort();
    EXPECT_EQ(dites, attendues);
    photo(QStringLiteral("ClasseursHostiles-soute"));

    etape(QStringLiteral("« montre la soute » again: nothing changed, nothing said again"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("montre la soute")});
    ASSERT_TRUE(attendreQue([&] { return c().historique().count(compte) == 2; }, QStringLiteral("the second count")));
    EXPECT_EQ(lignesSoute().size(), attendues.size());
    EXPECT_EQ(QDir(temporaire(c())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

} // namespace
