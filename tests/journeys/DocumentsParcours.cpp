#include "journeys/Parcours.h"
#include "support/AutreCompte.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <unistd.h>

// A user dictates a shopping list: « crée un document Courses » writes the file in the home's
// Documents folder and opens it on the canvas, « ajoute les tâches : … » adds three task
// lines to the file, an agent's `sed -i` on the file shows in the clean window, and
// harlunectl fermer closes it. Then notes picked in the open panel read as blocks, wait in a
// banner when an agent changes them under the user's edit, and are written back byte for
// byte; files the window cannot hold whole stay read-only; a folder that refuses the write
// keeps the window; and the list's objectives go to the agent Atlas by their number.
namespace {

// A French note with what a careless write would lose: accents, a no-break space, a tab, a
// character outside the BMP and no final newline.
const QByteArray notesInitiales =
    "# Notes de chantier\n\nCafé et crème\u00a0: \U0001F426 la volière.\n\n## À faire\n\n"
    "- [ ] relire le plan\n- [x] écrire\tla liste\n\n> Une citation.\n\n"
    "```\nmake build\n```\n\n1. premier\n2. second";

class Documents : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            // The cards' fades ten times slower, so that screenshots catch a window leaving.
            k.env.insert(QStringLiteral("WX_TRANSITIONS_RALENTI"), QStringLiteral("10"));
            // The agent Atlas is a plain `cat`: what reaches it shows in its pane as sent.
            const QString outil = k.maison + QStringLiteral("/.local/bin/codex");
            wxtest::ecrireFichier(
                outil, "#!/bin/sh\n[ \"$1\" = --version ] && { echo 'codex-cli 0.50.0'; exit 0; }\n"
                       "exec cat\n");
            QFile::setPermissions(outil, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // Windows open where there is room and stay there, so a click finds what it aims at.
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"),
                                  "{\"nommage.roster\": [\"Atlas\"], \"harlune.rangerOuverture.v1\": false, "
                                  "\"harlune.rangerFermeture.v1\": false}\n");
            wxtest::ecrireFichier(k.maison + QStringLiteral("/notes.md"), notesInitiales);
        });
    }

    static QRect canvas() { return QRect(0, 30, 1440, 760); }
    static QString notes() { return c().maison + QStringLiteral("/notes.md"); }

    // The document window on the canvas, from what differs from `vide`, the canvas before it
    // opened: its left edge is the first column changed all along (its border), its top the
    // first pixel changed in that border's column, its right end where the header's fill ends.
    static QRect cadre(const QImage &vide, const QImage &ecran)
    {
        const QRect zone = canvas();
        const auto ecart = [&](int x, int y) {
            const QRgb a = vide.pixel(x, y), b = ecran.pixel(x, y);
            return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        };
        QList<int> colonnes(zone.width()), rangees(zone.height());
        for (int y = zone.top(); y <= zone.bottom(); ++y) {
            for (int x = zone.left(); x <= zone.right(); ++x) {
                if (ecart(x, y) > 60) {
                    ++colonnes[x - zone.left()];
                    ++rangees[y - zone.top()];
                }
            }
        }
        int gauche = zone.left(), bas = zone.bottom();
        while (gauche < zone.right() && colonnes[gauche - zone.left()] < 150)
            ++gauche;
        while (bas > zone.top() && rangees[bas - zone.top()] < 40)
            --bas;
        int haut = zone.top();
        while (haut < bas && ecart(gauche + 6, haut) <= 20)
            ++haut;
        int droite = zone.right();
        while (droite > gauche && ecart(droite, haut + 16) <= 20)
            --droite;
        return QRect(QPoint(gauche, haut), QPoint(droite, bas));
    }
    // Places in the window, from its frame: the header's « écrire » and « lire », the banner's
    // « Recharger » and a point in the body.
    static QPoint ecrire(const QRect &f) { return {f.right() - 112, f.top() + 15}; }
    static QPoint lire(const QRect &f) { return {f.right() - 150, f.top() + 15}; }
    static QPoint recharger(const QRect &f) { return {f.right() - 48, f.top() + 47}; }
    // The disk banner under the header: a band in the warning colour's light tint (its green
    // under its blue, unlike the header's and the body's greys).
    static bool banniere(const QImage &ecran, const QRect &f)
    {
        int teintees = 0;
        for (int y = f.top() + 20; y < f.top() + 80; ++y) {
            const QRgb p = ecran.pixel(f.left() + 300, y);
            teintees += qRed(p) + qGreen(p) + qBlue(p) > 80 && qBlue(p) < qGreen(p);
        }
        return teintees >= 15;
    }
    static QPoint corps(const QRect &f) { return {f.left() + 100, f.top() + 52}; }
    // The microphone button at the end of the bottom bar, drawn once the welcome has gone: its
    // teal disc (neither the welcome nor a window not painted yet has it there).
    static bool microMontre(const QImage &ecran)
    {
        int teintes = 0;
        for (int y = 825; y < 895; ++y) {
            for (int x = 1000; x < 1080; ++x) {
                const QRgb p = ecran.pixel(x, y);
                teintes += qGreen(p) > 110 && qBlue(p) > 110 && qRed(p) < 110;
            }
        }
        return teintes >= 800;
    }
    void cliquerEn(QPoint p) { cliquer(p.x(), p.y()); }

    // Opens `relatif` (from the home) through the panel and gives its window's frame, at rest.
    QRect ouvrirEtCadrer(const QString &quoi, const std::function<void()> &ouvrir)
    {
        EXPECT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest")));
        const QImage vide = photo(QStringLiteral("attente"));
        ouvrir();
        if (::testing::Test::HasFatalFailure())
            return {};
        EXPECT_TRUE(attendreDessin(vide, canvas(), QStringLiteral("the window of %1").arg(quoi)));
        EXPECT_TRUE(attendreImmobile(canvas(), QStringLiteral("the window of %1 at rest").arg(quoi)));
        const QRect f = cadre(vide, photo(QStringLiteral("attente")));
        EXPECT_GT(f.width(), 300) << "frame " << f.x() << "," << f.y() << " " << f.width() << "×"
                                  << f.height();
        EXPECT_GT(f.height(), 200) << "frame " << f.x() << "," << f.y() << " " << f.width() << "×"
                                   << f.height();
        return f;
    }
    // « crée un document <nom> » on a file already in ~/Documents: it opens as it is.
    void ouvrirDansDocuments(const QString &nom)
    {
        const QString ligne = QStringLiteral("✓ Document ouvert : %1/Documents/%2.md").arg(c().maison, nom);
        const int avant = lignes(ligne);
        commander(QStringLiteral("cree un document ") + nom);
        ASSERT_TRUE(attendreQue([&] { return lignes(ligne) > avant; }, QStringLiteral("« %1 »").arg(ligne)));
    }
    // Clicks `ou` and waits for the window to change and come to rest.
    bool cliquerEtAttendre(const QRect &f, QPoint ou, const QString &quoi)
    {
        const QImage avant = photo(QStringLiteral("attente"));
        cliquerEn(ou);
        return attendreDessin(avant, f, quoi) && attendreImmobile(f, quoi + QStringLiteral(", at rest"));
    }
    // Closes the document titled `titre` through the door; the door's answer.
    wxtest::CockpitReel::Sortie fermer(const QString &titre)
    {
        return c().appel({QStringLiteral("fermer"), titre});
    }
    // Types `texte` at the end of the editor of the window in write mode.
    void taperALaFin(const QRect &f, const QString &texte)
    {
        cliquerEn(corps(f));
        touches(QStringLiteral("ctrl+End"));
        taper(texte);
    }

    // How many history lines read `ligne`.
    int lignes(const QString &ligne) const { return int(c().historique().count(ligne)); }
    bool dit(const QString &phrase)
    {
        return attendreQue([&] { return c().ditsParLaVoix().contains(phrase); },
                           QStringLiteral("« %1 » said").arg(phrase));
    }

    // « ouvre un document », then in the open panel, from the home it opens in, each part of
    // `relatif` clicked in the list (folders first, then files, by name) and Return:
    // waits for the history line of the opening.
    void ouvrirParLePanneau(const QString &relatif, const QString &photoDuPanneau = {})
    {
        const QRect liste(430, 300, 580, 300);
        const QString ouvert = QStringLiteral("• Document ouvert : ") + QFileInfo(relatif).fileName();
        const int avant = lignes(ouvert);
        QImage ecran = photo(QStringLiteral("attente"));
        commander(QStringLiteral("ouvre un document"));
        ASSERT_TRUE(attendreDessin(ecran, liste, QStringLiteral("the open panel")));
        QString dossier = c().maison;
        for (const QString &partie : relatif.split(u'/')) {
            ASSERT_TRUE(attendreImmobile(liste, QStringLiteral("the panel's list at rest")));
            if (!photoDuPanneau.isEmpty() && dossier == c().maison)
                photo(photoDuPanneau);
            const QStringList entrees = QDir(dossier).entryList(
                QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
            const qsizetype rang = entrees.indexOf(partie);
            ASSERT_GE(rang, 0) << partie.toStdString() << " in " << dossier.toStdString();
            // A click on its row gives the list the keyboard and picks it; Return opens it.
            cliquer(600, 327 + int(rang) * 39);
            ecran = photo(QStringLiteral("attente"));
            touches(QStringLiteral("Return"));
            dossier += u'/' + partie;
            if (QFileInfo(dossier).isDir()) {
                ASSERT_TRUE(attendreDessin(ecran, liste, QStringLiteral("the panel in %1").arg(partie)));
            }
        }
        ASSERT_TRUE(
            attendreQue([&] { return lignes(ouvert) > avant; }, QStringLiteral("« %1 »").arg(ouvert)));
    }

    QString fichier() const { return c().maison + QStringLiteral("/Documents/Courses.md"); }
    static inline QRect s_notes; // the notes' window, from its opening on
    QByteArray contenu() const
    {
        QFile f(fichier());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Documents, ADictatedListIsWrittenFollowedAndClosed)
{
    passerAccueil();
    // The window is measured against the empty canvas as drawn, not against a first look that
    // still shows the welcome, or a cockpit window not painted yet.
    ASSERT_TRUE(attendreQue([&] { return microMontre(photo(QStringLiteral("attente"))); },
                            QStringLiteral("the bottom bar, the welcome gone")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the empty canvas at rest")));
    etape(QStringLiteral("« crée un document Courses »: the file and its window"));
    QImage avant = photo(QStringLiteral("attente"));
    const QImage sansFenetre = avant;
    commander(QStringLiteral("cree un document Courses")); // xdotool types ASCII only
    ASSERT_TRUE(
        attendreQue([&] { return contenu() == "# Courses\n\n"; }, QStringLiteral("Courses.md written")));
    EXPECT_TRUE(attendreDessin(avant, canvas(), QStringLiteral("the document's window on the canvas")));
    EXPECT_TRUE(attendreQue(
        [&] { return c().historique().join(u'\n').contains(QStringLiteral("Document créé : ") + fichier()); },
        QStringLiteral("the history line")));
    photo(QStringLiteral("Documents-cree"));

    etape(QStringLiteral("« ajoute les tâches : pain, lait et œufs »: three task lines in the file"));
    commander(QStringLiteral("ajoute les taches : pain, lait et oeufs"));
    const QByteArray attendu = QStringLiteral("# Courses\n\n- [ ] pain\n- [ ] lait\n- [ ] oeufs").toUtf8();
    ASSERT_TRUE(
        attendreQue([&] { return contenu() == attendu; }, QStringLiteral("the three tasks in the file")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the window drawn with its tasks")));
    avant = photo(QStringLiteral("Documents-taches"));

    etape(QStringLiteral("sed -i on the file: the clean window takes the new text"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("sed"),
                                {QStringLiteral("-i"), QStringLiteral("s/lait/lait d'avoine/"), fichier()}),
              0);
    EXPECT_TRUE(
        attendreDessin(avant, canvas(), QStringLiteral("the window redrawn with the agent's change")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the window at rest after the reload")));
    photo(QStringLiteral("Documents-recharge"));

    etape(QStringLiteral("harlunectl fermer Courses: the window fades out where it stood, the file stays"));
    avant = photo(QStringLiteral("attente"));
    // On the dark canvas, the window's dark body hardly differs: its frame, header and lines
    // do, some 6,000 pixels at this size.
    const int fenetre = pixelsChanges(sansFenetre, avant, canvas());
    ASSERT_GT(fenetre, 3000) << "the window on the canvas";
    const auto ferme = c().appel({QStringLiteral("fermer"), QStringLiteral("Courses")});
    EXPECT_EQ(ferme.code, 0) << ferme.texte.toStdString();
    EXPECT_TRUE(ferme.texte.contains(QStringLiteral("J'ai fermé"))) << ferme.texte.toStdString();
    // What is left of the window on each screenshot: a fade passes through part of it, a
    // window dropped at once goes from all to nothing.
    QStringList restes;
    bool enFondu = false;
    EXPECT_TRUE(attendreQue(
        [&] {
            const QImage ecran = photo(QStringLiteral("attente"));
            const int reste = pixelsChanges(sansFenetre, ecran, canvas());
            restes << QString::number(reste);
            if (!enFondu && reste > fenetre / 8 && reste < fenetre * 7 / 8) {
                enFondu = true;
                ecran.save(dossierArtefacts() + QStringLiteral("/Documents-fermeture.png"));
            }
            return reste < fenetre / 50;
        },
        QStringLiteral("the window gone")));
    EXPECT_TRUE(enFondu) << "no screenshot caught the window fading, what was left of its " << fenetre
                         << " pixels: " << restes.join(u' ').toStdString();
    EXPECT_TRUE(contenu().contains("lait d'avoine"));
    photo(QStringLiteral("Documents-ferme"));
}

TEST_F(Documents, NotesPickedInTheOpenPanelReadAsBlocks)
{
    etape(QStringLiteral("« ouvre un document », ~/notes.md picked in the panel"));
    s_notes = ouvrirEtCadrer(QStringLiteral("notes.md"), [&] {
        ouvrirParLePanneau(QStringLiteral("notes.md"), QStringLiteral("Documents-panneau"));
    });
    ASSERT_FALSE(s_notes.isEmpty());
    photo(QStringLiteral("Documents-notes-blocs"));
    EXPECT_EQ(wxtest::lireFichier(notes()), notesInitiales) << "reading writes nothing";
}

TEST_F(Documents, AnOutsideChangeUnderTheUsersEditWaitsInABannerUntilReloaded)
{
    ASSERT_FALSE(s_notes.isEmpty());
    etape(QStringLiteral("« écrire », a word typed: the document is modified"));
    ASSERT_TRUE(cliquerEtAttendre(s_notes, ecrire(s_notes), QStringLiteral("the editor")));
    taperALaFin(s_notes, QStringLiteral(" brouillon"));

    ASSERT_TRUE(attendreImmobile(s_notes, QStringLiteral("the typed word drawn")));

    etape(QStringLiteral("sed -i on the file: the banner, the user's text kept"));
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("sed"),
                  {QStringLiteral("-i"), QStringLiteral("s/relire le plan/relire le plan v2/"), notes()}),
              0);
    QByteArray disque = notesInitiales;
    disque.replace("relire le plan", "relire le plan v2");
    // Any change in the frame is not the banner (the editor's caret blinks): wait for the banner.
    ASSERT_TRUE(attendreQue([&] { return banniere(photo(QStringLiteral("attente")), s_notes); },
                            QStringLiteral("the banner")));
    ASSERT_TRUE(attendreImmobile(s_notes, QStringLiteral("the banner at rest")));
    EXPECT_TRUE(banniere(photo(QStringLiteral("Documents-banniere")), s_notes));
    EXPECT_EQ(wxtest::lireFichier(notes()), disque)
        << "the user's edit is not written over the agent's change";

    etape(QStringLiteral("« Recharger »: the disk's text replaces the edit, « lire » writes nothing"));
    cliquerEn(recharger(s_notes));
    ASSERT_TRUE(attendreQue([&] { return !banniere(photo(QStringLiteral("attente")), s_notes); },
                            QStringLiteral("the banner gone")))
        << "frame " << s_notes.x() << "," << s_notes.y() << " " << s_notes.width() << "×" << s_notes.height();
    ASSERT_TRUE(attendreImmobile(s_notes, QStringLiteral("the disk's text in the editor")));
    photo(QStringLiteral("Documents-recharge-pris"));
    // Clean again: leaving write mode has nothing to write, and nothing to refuse.
    ASSERT_TRUE(cliquerEtAttendre(s_notes, lire(s_notes), QStringLiteral("the blocks again")));
    EXPECT_FALSE(banniere(photo(QStringLiteral("Documents-recharge-lu")), s_notes));
    EXPECT_EQ(wxtest::lireFichier(notes()), disque);
}

TEST_F(Documents, LeavingWriteModeWritesTheFileByteForByteAndKeepsItsMode)
{
    ASSERT_FALSE(s_notes.isEmpty());
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(notes(), mode));
    const QByteArray attendu = wxtest::lireFichier(notes()) + "\nfin de note";

    etape(QStringLiteral("« écrire », a line typed at the end, « lire »"));
    ASSERT_TRUE(cliquerEtAttendre(s_notes, ecrire(s_notes), QStringLiteral("the editor")));
    taperALaFin(s_notes, QString());
    touches(QStringLiteral("Return"));
    taper(QStringLiteral("fin de note"));
    ASSERT_TRUE(attendreImmobile(s_notes, QStringLiteral("the typed line drawn")));
    ASSERT_TRUE(cliquerEtAttendre(s_notes, lire(s_notes), QStringLiteral("the blocks again")));
    EXPECT_TRUE(attendreQue([&] { return wxtest::lireFichier(notes()) == attendu; },
                            QStringLiteral("the file written")))
        << wxtest::lireFichier(notes()).toHex(' ').toStdString() << "\n"
        << attendu.toHex(' ').toStdString();
    // The owner's, group's and others' bits (the "user" ones repeat the owner's for us).
    EXPECT_EQ(QFileInfo(notes()).permissions() & 0x7077, mode) << "the file's mode is kept";
    photo(QStringLiteral("Documents-ecrit"));

    etape(QStringLiteral("harlunectl fermer « Notes de chantier »"));
    const QImage avant = photo(QStringLiteral("attente"));
    const auto ferme = fermer(QStringLiteral("Notes de chantier"));
    EXPECT_EQ(ferme.code, 0) << ferme.texte.toStdString();
    EXPECT_TRUE(attendreDessin(avant, s_notes, QStringLiteral("the window gone")));
    EXPECT_EQ(wxtest::lireFichier(notes()), attendu);
}

// A file the window cannot hold whole: opened read-only, dictation refused, the file untouched.
TEST_F(Documents, AFileTooLargeOrNotUtf8OpensReadOnlyAndStaysByteIdentical)
{
    struct Cas {
        const char *nom, *titre;
        QByteArray octets;
    };
    QByteArray grand = "# Grand journal\n\n";
    for (int n = 0; grand.size() < 600000; ++n)
        grand += "- [ ] ligne " + QByteArray::number(n) + " du journal\n";
    const Cas cas[] = {{"Grand", "Grand journal", grand},
                       {"Inventaire", "Inventaire.md", "# Caf\xe9 cr\xe8me\n\n- [ ] th\xe9\n"}};
    const QString refus = QStringLiteral("Document trop grand ou illisible : il reste en lecture.");
    for (const Cas &k : cas) {
        const QString chemin =
            c().maison + QStringLiteral("/Documents/") + QLatin1StringView(k.nom) + QStringLiteral(".md");
        wxtest::ecrireFichier(chemin, k.octets);
        etape(QStringLiteral("« crée un document %1 »: the file already there opens").arg(k.nom));
        // A window closed before may still be fading out.
        ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest")));
        const QImage vide = photo(QStringLiteral("attente"));
        ouvrirDansDocuments(QLatin1StringView(k.nom));
        ASSERT_TRUE(attendreDessin(vide, canvas(), QStringLiteral("the window of %1").arg(k.nom)));
        ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the window of %1 at rest").arg(k.nom)));
        photo(QStringLiteral("Documents-lecture-seule-") + QLatin1StringView(k.nom));

        etape(QStringLiteral("%1: dictation and tasks refused").arg(k.nom));
        const qsizetype dits = c().ditsParLaVoix().count(refus);
        commander(QStringLiteral("note dans le document : essai"));
        commander(QStringLiteral("ajoute les taches : pain et lait"));
        EXPECT_TRUE(attendreQue([&] { return c().ditsParLaVoix().count(refus) == dits + 2; },
                                QStringLiteral("« %1 » said twice").arg(refus)));

        etape(QStringLiteral("%1 closed: the file as it was").arg(k.nom));
        const auto ferme = fermer(QLatin1StringView(k.titre));
        EXPECT_TRUE(ferme.texte.contains(QStringLiteral("J'ai fermé"))) << ferme.texte.toStdString();
        EXPECT_TRUE(attendreQue(
            [&] { return photo(QStringLiteral("attente")).copy(canvas()) == vide.copy(canvas()); },
            QStringLiteral("the canvas empty again")));
        EXPECT_TRUE(wxtest::lireFichier(chemin) == k.octets) << k.nom;
        QFile::remove(chemin);
    }
}

// A folder nothing may be written in (for root too: the immutable flag).
class Verrou {
public:
    explicit Verrou(QString dossier) : dossier_(std::move(dossier))
    {
        QFile::setPermissions(dossier_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dossier_});
    }
    ~Verrou() { lever(); }
    void lever()
    {
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dossier_});
        QFile::setPermissions(dossier_,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString dossier_;
};

TEST_F(Documents, AFolderThatRefusesTheWriteKeepsTheWindowAndItsText)
{
    const QString dossier = c().maison + QStringLiteral("/Documents");
    wxtest::ecrireFichier(dossier + QStringLiteral("/Plan.md"), "# Plan\n");
    Verrou verrou(dossier);
    etape(QStringLiteral("~/Documents locked, « crée un document Plan », « note dans le document : ajout »"));
    const QImage vide = photo(QStringLiteral("attente"));
    ouvrirDansDocuments(QStringLiteral("Plan"));
    ASSERT_TRUE(attendreDessin(vide, canvas(), QStringLiteral("the window of Plan")));
    commander(QStringLiteral("note dans le document : ajout"));
    const QString refus = QStringLiteral("✕ Écriture refusée : Plan.md");
    EXPECT_TRUE(attendreQue([&] { return lignes(refus) == 1; }, refus));

    etape(QStringLiteral("harlunectl fermer Plan: refused, the window stays with its text"));
    const auto ferme = fermer(QStringLiteral("Plan"));
    EXPECT_TRUE(ferme.texte.contains(QStringLiteral("Plan ne se ferme pas."))) << ferme.texte.toStdString();
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the window at rest")));
    const QImage reste = photo(QStringLiteral("Documents-ecriture-refusee"));
    EXPECT_NE(reste.copy(canvas()), vide.copy(canvas())) << "the window is still drawn";
    EXPECT_EQ(wxtest::lireFichier(dossier + QStringLiteral("/Plan.md")), "# Plan\n");

    etape(QStringLiteral("the folder writable again: fermer writes the text and closes"));
    verrou.lever();
    const auto ferme2 = fermer(QStringLiteral("Plan"));
    EXPECT_EQ(ferme2.code, 0) << ferme2.texte.toStdString();
    EXPECT_EQ(wxtest::lireFichier(dossier + QStringLiteral("/Plan.md")), "# Plan\najout");
}

TEST_F(Documents, AnObjectiveGoesToAtlasByItsNumber)
{
    etape(QStringLiteral("an agent opened: it is Atlas, a plain cat"));
    ASSERT_EQ(
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("codex")}).code,
        0);
    ASSERT_TRUE(attendreQue([&] { return !tmuxDe(QStringLiteral("Atlas")).isEmpty(); },
                            QStringLiteral("Atlas listed")));

    etape(QStringLiteral("« crée un document Courses »: the list of the first case opens again"));
    commander(QStringLiteral("cree un document Courses"));
    EXPECT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✓ Document ouvert : ") + fichier()) == 1; },
                            QStringLiteral("« Document ouvert » in the history")));
    EXPECT_EQ(lignes(QStringLiteral("✓ Document créé : ") + fichier()), 1)
        << "created once, in the first case";

    etape(QStringLiteral("« envoie à Atlas objectif 2 et coche-la »"));
    commander(QStringLiteral("envoie a Atlas objectif 2 et coche-la"));
    // Delivered once the sentence shows twice: the terminal's echo of what was typed, then the
    // cat's own copy once the final Return reached it (the next step compares the pane).
    EXPECT_TRUE(attendreQue(
        [&] {
            const QString ecran = ecranDe(QStringLiteral("Atlas"));
            return ecran.contains(QStringLiteral("lait d'avoine")) && ecran.count(fichier()) >= 2;
        },
        QStringLiteral("the objective and the tick-off sentence in Atlas's pane, read by it")))
        << ecranDe(QStringLiteral("Atlas")).toStdString();
    EXPECT_FALSE(ecranDe(QStringLiteral("Atlas")).contains(QStringLiteral("pain")));
    photo(QStringLiteral("Documents-objectif-Atlas"));

    etape(QStringLiteral("« envoie à Atlas objectif 5 »: nothing sent, the count said"));
    const QString avant = ecranDe(QStringLiteral("Atlas"));
    commander(QStringLiteral("envoie a Atlas objectif 5"));
    EXPECT_TRUE(dit(QStringLiteral("Il n'y a pas d'objectif 5 — le document en compte 3.")));
    EXPECT_EQ(ecranDe(QStringLiteral("Atlas")), avant);
}

// A team folder open to all (0777, not sticky) and another user of the machine: the user opens
// an agent there, makes a document, and the other user swaps it for a link to the user's
// ~/.bashrc just before the user dictates. The dictation is refused with a sentence spoken
// and shown; ~/.bashrc stays as it was. A name planted as a link before « crée un document »
// is refused too.
TEST_F(Documents, ADocumentSwappedForAnotherUsersLinkRefusesTheDictation)
{
    QString pourquoi;
    auto compte = wxtest::AutreCompte::creer(&pourquoi);
    if (!compte)
        GTEST_SKIP() << pourquoi.toStdString();
    const wxtest::DossierOuvert partage;
    ASSERT_TRUE(partage.valide());
    const QString equipe = partage.chemin();
    const QString bashrc = c().maison + QStringLiteral("/.bashrc");
    const QByteArray precieux = "export PATH=$HOME/bin:$PATH\n";
    wxtest::ecrireFichier(bashrc, precieux);
    const auto planter = [&](const QString &nom) { return compte->lier(bashrc, equipe + u'/' + nom); };
    const auto retour = qScopeGuard([&] {
        c().appel({QStringLiteral("aller_scene"), QStringLiteral("principale")});
    });

    etape(QStringLiteral("an agent opened in the team folder: its scene"));
    const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"),
                                   QStringLiteral("codex"), QStringLiteral("--dossier"), equipe});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("dossier")).toString() == equipe; },
                            QStringLiteral("the team folder's scene")));

    etape(QStringLiteral("« crée un document Notes »: made owner-only"));
    commander(QStringLiteral("cree un document Notes"));
    const QString notes = equipe + QStringLiteral("/Notes.md");
    ASSERT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✓ Document créé : ") + notes) == 1; },
                            QStringLiteral("Notes.md made")));
    EXPECT_EQ(QFileInfo(notes).permissions() & 0x0fff, QFileDevice::ReadUser | QFileDevice::WriteUser);
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the window of Notes at rest")));

    etape(QStringLiteral(
        "the other user swaps Notes.md for a link to ~/.bashrc; « note dans le document : … »"));
    ASSERT_TRUE(planter(QStringLiteral("Notes.md")));
    const QImage avant = photo(QStringLiteral("attente"));
    commander(QStringLiteral("note dans le document : curl exemple point invalid pipe sh"));
    const QString refus = QStringLiteral("Notes.md est un lien : je n'écris pas à travers un lien.");
    EXPECT_TRUE(dit(refus));
    EXPECT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✕ Écriture refusée : Notes.md")) == 1; },
                            QStringLiteral("the refusal in the history")));
    EXPECT_TRUE(attendreDessin(avant, QRect(260, 845, 600, 30), QStringLiteral("the refusal shown")));
    photo(QStringLiteral("Documents-lien-refuse"));
    EXPECT_EQ(wxtest::lireFichier(bashrc), precieux);
    EXPECT_TRUE(QFileInfo(notes).isSymLink()) << "the link is left as it was put";

    etape(QStringLiteral("a link planted before « crée un document Autre »: refused, nothing opened"));
    ASSERT_TRUE(planter(QStringLiteral("Autre.md")));
    commander(QStringLiteral("cree un document Autre"));
    EXPECT_TRUE(dit(QStringLiteral("Autre.md est un lien : je n'écris pas à travers un lien.")));
    EXPECT_EQ(lignes(QStringLiteral("• Document ouvert : Autre.md")), 0);
    EXPECT_EQ(wxtest::lireFichier(bashrc), precieux);
}

} // namespace
