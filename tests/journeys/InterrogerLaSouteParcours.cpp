#include "journeys/LecteurBoutons.h"
#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A user keeps spreadsheets in ~/brelvo/SeedData and asks the cockpit about them: an order by
// its number shows its line on a workbook card whose link opens the sheet, a person and a
// product are looked up, a workbook is opened by name, and the hold card lists the files, a
// link to a workbook kept elsewhere and a link whose workbook is gone.
namespace {

// A workbook of shared strings and numbers, one sheet, written by Python's zipfile.
const char *ecrireClasseur = R"PY(
import sys, zipfile
from xml.sax.saxutils import escape
chemin, feuille = sys.argv[1], sys.argv[2]
lignes = [l.split(';') if l else [] for l in sys.argv[3:]]
textes = []
def cellule(ref, v):
    try:
        float(v)
        return '<c r="%s"><v>%s</v></c>' % (ref, v)
    except ValueError:
        textes.append(v)
        return '<c r="%s" t="s"><v>%d</v></c>' % (ref, len(textes) - 1)
rangees = ''
for i, l in enumerate(lignes):
    cs = ''.join(cellule('%s%d' % (chr(65 + j), i + 1), v) for j, v in enumerate(l) if v != '')
    rangees += '<row r="%d">%s</row>' % (i + 1, cs)
ns = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
with zipfile.ZipFile(chemin, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    z.writestr('_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel)
    z.writestr('xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="%s" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, rel, escape(feuille)))
    z.writestr('xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>' % (rel, rel))
    z.writestr('xl/worksheets/sheet1.xml', '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (ns, rangees))
    z.writestr('xl/sharedStrings.xml', '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>' % (ns, len(textes), len(textes), ''.join('<si><t>%s</t></si>' % escape(t) for t in textes)))
)PY";

class InterrogerLaSoute : public wxtest::AvecLecteurPrive<wxtest::Parcours> {
protected:
    static QString s_ouverts;

    static void SetUpTestSuite()
    {
        if (!s_lecteur.bureau.ouvrir())
            return;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_lecteur.brancher(k.env, k.racine.path());
            const QString soute = k.maison + QStringLiteral("/brelvo/SeedData");
            QDir().mkpath(soute);
            // Windows-1252, « ; » between the cells, CRLF: as a French spreadsheet saves it.
            wxtest::ecrireFichier(soute + QStringLiteral("/commandes.csv"),
                                  "N\xB0;Nom;Produit;Prix;Etat;Date\r\n"
                                  "CMD-1042;Dupont;Pommes;89,90 \x80;Livr\xE9"
                                  "e;2024-03-02\r\n"
                                  "CMD-0042;Martin Claire;Caf\xE9;4,20 \x80;En cours;2024-03-03\r\n"
                                  "CMD-1043;Martin Paul;Poires;12,00 \x80;Livr\xE9"
                                  "e;2024-03-04\r\n");
            classeur(k, soute + QStringLiteral("/ventes.xlsx"), QStringLiteral("Janvier"),
                     {"Mois;Total", "janvier;1250", "février;980", "mars;1430"});
            classeur(k, soute + QStringLiteral("/stock.xlsx"), QStringLiteral("Stock"),
                     {"Inventaire", "Mis à jour lundi", "Réf.;Désignation;Quantité", "A-1;Vis;0",
                      "A-2;Écrous;3", "A-3;Rondelles;12"});
            const QString ailleurs = k.maison + QStringLiteral("/ailleurs");
            QDir().mkpath(ailleurs);
            wxtest::ecrireFichier(ailleurs + QStringLiteral("/archive.csv"), "Client,Total\nDurand,10\n");
            QFile::link(ailleurs + QStringLiteral("/archive.csv"), soute + QStringLiteral("/archive.csv"));
            QFile::link(ailleurs + QStringLiteral("/disparu.csv"), soute + QStringLiteral("/perdu.csv"));
            s_ouverts = ouvreurAvecCode(k);
        });
    }

    // Writes one sheet of `lignes` (cells split at « ; ») as an XLSX workbook.
    static void classeur(wxtest::CockpitReel &k, const QString &chemin, const QString &feuille,
                         const QStringList &lignes)
    {
        QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(ecrireClasseur), chemin, feuille};
        arguments += lignes;
        k.lancer(QStringLiteral("python3"), arguments);
        ASSERT_TRUE(QFile::exists(chemin)) << chemin.toStdString();
    }

    // A desktop opener first on PATH that notes what it is given and exits with the status
    // written in the file beside its notes (0 when there is none).
    static QString ouvreurAvecCode(wxtest::CockpitReel &k)
    {
        const QString bin = k.racine.path() + QStringLiteral("/bin");
        const QString notes = k.journal + QStringLiteral("/ouverts.txt");
        QDir().mkpath(bin);
        wxtest::ecrireFichier(bin + QStringLiteral("/xdg-open"),
                              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + notes.toUtf8() +
                                  "\"\nexit $(cat \"" + notes.toUtf8() + ".code\" 2>/dev/null || echo 0)\n");
        QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        k.env.insert(QStringLiteral("PATH"), bin + u':' + k.env.value(QStringLiteral("PATH")));
        return notes;
    }

    // The order as harlunectl hands it to the cockpit; its history line once it shows.
    bool ordre(const QString &texte, const QString &ligne)
    {
        c().ctl({QStringLiteral("commande"), texte});
        return attendreQue([&] { return c().historique().contains(ligne); },
                           QStringLiteral("« ") + ligne + " »");
    }
    QString historique() const { return c().historique().mid(0, 12).join(u'\n'); }

    static QRect canvas() { return QRect(0, 30, 1440, 750); }
    static QRect minimap() { return QRect(1300, 740, 140, 80); }
    // Zen mode switched from the palette, each key once the cockpit shows the last one's effect.
    void basculerZen()
    {
        cliquer(560, 860);
        const QImage sansPalette = photo(QStringLiteral("attente"));
        touches(QStringLiteral("ctrl+k"));
        ASSERT_TRUE(attendreDessin(sansPalette, canvas(), QStringLiteral("the palette open")));
        ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the palette still")));
        const QImage catalogue = photo(QStringLiteral("attente"));
        taper(QStringLiteral("Mode Zen"));
        // Its one row once the palette shows it, chosen with the arrow: a key that comes before
        // the row reaches the console's field as an order, or moves the focus on.
        ASSERT_TRUE(attendreDessin(catalogue, canvas(), QStringLiteral("the palette filtered")));
        ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the filtered palette still")));
        touches(QStringLiteral("Up Return"));
    }
    // The hold card's glyph, named for the reader as its tooltip reads, and its folder button.
    static QList<QRect> glypheSoute() { return places(QStringLiteral("Soute — les classeurs indexés")); }
    static QList<QRect> boutonDossier() { return places(QStringLiteral("Choisir le dossier")); }
    static bool vert(QRgb p) { return qGreen(p) > 150 && qRed(p) < 120 && qBlue(p) > 90 && qBlue(p) < 200; }
    // By their hue, so that the thin strokes of a figure count as well as its core.
    static bool orange(QRgb p)
    {
        return qRed(p) > 150 && qGreen(p) > qRed(p) * 0.55 && qGreen(p) < qRed(p) * 0.85 &&
               qBlue(p) < qRed(p) * 0.4;
    }
    static bool rouge(QRgb p)
    {
        return qRed(p) > 150 && qGreen(p) < qRed(p) * 0.5 && qBlue(p) < qRed(p) * 0.5;
    }
    // How many pixels 2 to 5 pixels outside a figure's strokes (`encre`, near the patch
    // `tache`) are tinted by `teinte`: the glow around it. A plain figure's neighbours are the
    // card's grey.
    static int halo(const QImage &ecran, const QRect &tache, const std::function<bool(QRgb)> &encre,
                    const std::function<bool(QRgb)> &teinte)
    {
        QRect traits;
        const QRect autour = tache.adjusted(-6, -6, 6, 6) & ecran.rect();
        for (int y = autour.top(); y <= autour.bottom(); ++y)
            for (int x = autour.left(); x <= autour.right(); ++x)
                if (encre(ecran.pixel(x, y)))
                    traits |= QRect(x, y, 1, 1);
        if (traits.isEmpty())
            return 0;
        const QRect pres = traits.adjusted(-1, -1, 1, 1), loin = traits.adjusted(-5, -5, 5, 5) & ecran.rect();
        int teintes = 0;
        for (int y = loin.top(); y <= loin.bottom(); ++y)
            for (int x = loin.left(); x <= loin.right(); ++x)
                teintes += !pres.contains(x, y) && teinte(ecran.pixel(x, y));
        return teintes;
    }
};

QString InterrogerLaSoute::s_ouverts;

TEST_F(InterrogerLaSoute, TheHoldCardListsItsFilesAndLinks)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl commande « montre la soute »"));
    ASSERT_TRUE(ordre(QStringLiteral("montre la soute"), QStringLiteral("✓ Soute : 5 classeur(s) indexé(s)")))
        << historique().toStdString();
    // The broken link's question-mark folder and its warning are the only red of the canvas.
    ASSERT_TRUE(
        attendreQue([&] { return !taches(photo(QStringLiteral("attente")), canvas(), rouge, 15).isEmpty(); },
                    QStringLiteral("the broken alias drawn in red")));
    QRect tuile;
    ASSERT_TRUE(attendreTuileSeule([](const QImage &) { return glypheSoute(); }, tuile,
                                   QStringLiteral("one hold card at rest on the canvas")));
    const QList<QRect> bouton = boutonDossier();
    ASSERT_EQ(bouton.size(), 1) << "the folder button beside the hold card's title";
    EXPECT_LT(std::abs(bouton.first().center().y() - tuile.center().y()), 4) << "on the header's row";
    const QImage soute = photo(QStringLiteral("InterrogerLaSoute-soute"));

    etape(QStringLiteral("« Choisir le dossier » clicked: the dialog opens in ~/Documents/Harlune/Soute"));
    cliquer(bouton.first().center().x(), bouton.first().center().y());
    ASSERT_TRUE(attendreDessin(soute, canvas(), QStringLiteral("the folder dialog")));
    EXPECT_TRUE(attendreQue(
        [&] { return QFileInfo(c().maison + QStringLiteral("/Documents/Harlune/Soute")).isDir(); },
        QStringLiteral("the proposed folder made")));
    photo(QStringLiteral("InterrogerLaSoute-dossier"));
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the dialog gone")));

    etape(QStringLiteral("the second file's row clicked: commandes.csv opens in its application"));
    // The rows follow the header, 49 pixels apart: archive.csv, then commandes.csv.
    cliquer(tuile.center().x() + 80, tuile.center().y() + 96);
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Classeur ouvert : commandes.csv")); },
        QStringLiteral("the opened file's history line")))
        << historique().toStdString();
    EXPECT_EQ(QString::fromUtf8(wxtest::lireFichier(s_ouverts)).trimmed(),
              c().maison + QStringLiteral("/brelvo/SeedData/commandes.csv"));

    // Zen mode hides the crew's cards only: the hold card stays, in zen's pale colours.
    for (const bool zen : {true, false}) {
        etape(zen ? QStringLiteral("zen mode on: the hold card stays, pale")
                  : QStringLiteral("zen mode off: the hold card dark again"));
        basculerZen();
        ASSERT_TRUE(attendreQue(
            [&] { return (photo(QStringLiteral("attente")).pixelColor(1000, 600).lightness() > 200) == zen; },
            zen ? QStringLiteral("the zen canvas, pale") : QStringLiteral("the canvas dark again")));
        ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas still")));
        const QImage ecran = photo(zen ? QStringLiteral("InterrogerLaSoute-zen") : QStringLiteral("attente"));
        EXPECT_FALSE(taches(ecran, canvas(), rouge, 15).isEmpty()) << "the broken alias still listed";
    }
}

TEST_F(InterrogerLaSoute, AnOrderNumberShowsItsLineAndItsLinkOpensTheSheet)
{
    etape(QStringLiteral("harlunectl commande « commande 1042 »"));
    const QList<QRect> avant = taches(photo(QStringLiteral("attente")), canvas(), vert, 30);
    ASSERT_TRUE(ordre(QStringLiteral("commande 1042"),
                      QStringLiteral("✓ Commande 1042 — 89,90 €, Livrée, 2024-03-02")))
        << historique().toStdString();
    // The new card's green lines of text: its answer, then its row's link.
    QList<QRect> liens;
    ASSERT_TRUE(attendreQue(
        [&] {
            liens.clear();
            for (const QRect &t : taches(photo(QStringLiteral("attente")), canvas(), vert, 30)) {
                const bool deja = std::any_of(avant.cbegin(), avant.cend(),
                                              [&](const QRect &a) { return a.intersects(t); });
                // The minimap in the bottom corner, back after zen mode, is no card's text.
                if (!deja && t.height() < 20 && t.width() > 40 && !minimap().intersects(t))
                    liens.append(t);
            }
            return liens.size() >= 2;
        },
        QStringLiteral("the workbook card with its answer and its row's link")));
    photo(QStringLiteral("InterrogerLaSoute-commande"));
    const QRect lien = liens.last();

    etape(QStringLiteral("the row's link clicked: the sheet opens, « ligne 2 » is told"));
    cliquer(lien.center().x(), lien.center().y());
    ASSERT_TRUE(attendreQue(
        [&] {
            return c().historique().contains(QStringLiteral("✓ Classeur ouvert : commandes.csv (ligne 2)"));
        },
        QStringLiteral("the opening's history line")))
        << historique().toStdString();
    EXPECT_EQ(QString::fromUtf8(wxtest::lireFichier(s_ouverts)).trimmed().split(u'\n').last(),
              c().maison + QStringLiteral("/brelvo/SeedData/commandes.csv"));

    etape(QStringLiteral("the opener fails (status 3): no « Classeur ouvert », a line and a toast say so"));
    wxtest::ecrireFichier(s_ouverts + QStringLiteral(".code"), "3\n");
    cliquer(lien.center().x(), lien.center().y());
    ASSERT_TRUE(attendreQue(
        [&] {
            return c().historique().contains(
                QStringLiteral("• Le classeur « commandes.csv » ne s'est pas ouvert."));
        },
        QStringLiteral("the failed opening's history line")))
        << historique().toStdString();
    EXPECT_EQ(c().historique().count(QStringLiteral("✓ Classeur ouvert : commandes.csv (ligne 2)")), 1);
    QFile::remove(s_ouverts + QStringLiteral(".code"));
}

TEST_F(InterrogerLaSoute, LeadingZerosPersonsProductsAndUnknownReferences)
{
    struct Cas {
        const char *ordre;
        const char *ligne;
    };
    const QList<Cas> cas{
        {"commande 0042", "✓ Commande 42 — 4,20 €, En cours, 2024-03-03"},
        {"qu'a payé Dupont", "✓ Dupont — 89,90 €, Livrée, 2024-03-02"},
        {"prix des pommes", "✓ Pommes — 89,90 €, Livrée, 2024-03-02"},
        {"qu'a payé Martin", "• 2 résultats pour « martin » — précisez"},
        {"commande 9999", "• Aucune référence 9999 dans la soute"},
    };
    for (const Cas &k : cas) {
        etape(QStringLiteral("harlunectl commande « ") + QString::fromUtf8(k.ordre) + " »");
        EXPECT_TRUE(ordre(QString::fromUtf8(k.ordre), QString::fromUtf8(k.ligne)))
            << historique().toStdString();
    }
    photo(QStringLiteral("InterrogerLaSoute-personnes"));

    etape(QStringLiteral("a table with two reference columns joins: an unknown number asks which column"));
    wxtest::ecrireFichier(c().maison + QStringLiteral("/brelvo/SeedData/doublons.csv"),
                          "Réf.;Date commande\nA-1;2024-01-01\nA-2;2024-01-02\n");
    EXPECT_TRUE(ordre(QStringLiteral("commande 777"),
                      QStringLiteral("• Plusieurs colonnes de référence dans la soute — laquelle ?")))
        << historique().toStdString();
    QFile::remove(c().maison + QStringLiteral("/brelvo/SeedData/doublons.csv"));
}

TEST_F(InterrogerLaSoute, AWorkbookOpensByName)
{
    etape(QStringLiteral("« montre le classeur ventes » typed in the console"));
    commander(QStringLiteral("montre le classeur ventes"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Classeur ouvert : ventes.xlsx")); },
        QStringLiteral("the workbook card's history line")))
        << historique().toStdString();
    photo(QStringLiteral("InterrogerLaSoute-ventes"));

    etape(QStringLiteral("« montre le classeur stock »: quantities in red, orange and green"));
    ASSERT_TRUE(
        ordre(QStringLiteral("montre le classeur stock"), QStringLiteral("✓ Classeur ouvert : stock.xlsx")))
        << historique().toStdString();
    ASSERT_TRUE(attendreQue(
        [&] {
            const QImage ecran = photo(QStringLiteral("attente"));
            return !taches(ecran, canvas(), rouge, 8).isEmpty() &&
                   !taches(ecran, canvas(), orange, 8).isEmpty();
        },
        QStringLiteral("the stock card's coloured quantities")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the stock card still")));
    const QImage stock = photo(QStringLiteral("InterrogerLaSoute-stock"));
    const QList<QRect> trois = taches(stock, canvas(), orange, 8);
    ASSERT_FALSE(trois.isEmpty());
    EXPECT_GE(halo(stock, trois.first(), orange,
                   [](QRgb p) { return qRed(p) - qBlue(p) > 12 && qRed(p) > qGreen(p); }),
              8)
        << "the orange 3 glows";
}

} // namespace
