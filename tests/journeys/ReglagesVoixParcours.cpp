#include "journeys/Parcours.h"

#include "support/FournisseurRealtimeFactice.h"
#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <memory>

// The voice page of the settings window as a user meets it: in local mode at first, then with
// a key pasted for the fusion mode; the microphones of the machine (two of the test's own), the
// level test, push-to-talk keys captured by pressing them, the control door and the journal.
namespace {

class ReglagesVoix : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<wxtest::PulsePrive>();
        s_sonPret = s_pulse->demarrer() && ajouterMicro(QStringLiteral("micro-a")) && ajouterMicro(QStringLiteral("micro-b"));
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            if (s_sonPret)
                s_pulse->brancher(k.env);
            QDir().mkpath(k.maison + QStringLiteral("/brelvo"));
            // A realtime journal of some 200,000 characters, numbered, and its previous copy.
            QByteArray journal;
            for (int i = 0; i < 400; ++i)
                journal += "{\"evt\":\"erreur\",\"n\":" + QByteArray::number(i) + ",\"message\":\"" + QByteArray(480, 'x') + "\"}\n";
            wxtest::ecrireFichier(k.support() + QStringLiteral("/voix-realtime.jsonl"), journal);
            wxtest::ecrireFichier(k.support() + QStringLiteral("/voix-realtime.jsonl.old"), "{}\n");
            // English: a held voice key then starts a capture with the English recogniser.
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_pulse.reset();
    }

    // pactl on the test's own sound server.
    static QString pactl(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(s_pulse->environnement());
        p.start(QStringLiteral("pactl"), arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // A microphone of that name: a null sink "entree-<nom>" whose monitor, remapped, is the
    // source <nom>. Its modules are kept to unplug it.
    static bool ajouterMicro(const QString &nom)
    {
        const QString puits = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                     QStringLiteral("sink_name=entree-") + nom, QStringLiteral("rate=16000"),
                                     QStringLiteral("channels=1")})
                                  .trimmed();
        const QString source =
            pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"), QStringLiteral("source_name=") + nom,
                   QStringLiteral("master=entree-") + nom + QStringLiteral(".monitor"),
                   QStringLiteral("source_properties=device.description=") + nom})
                .trimmed();
        s_modules[nom] = source;
        return !puits.isEmpty() && !source.isEmpty();
    }

    // A point of the page, from its left edge and the top of what shows of it.
    QPoint page(int x, int y) const { return {s_cadre.x() + 211 + x, s_cadre.y() + y}; }
    void cliquerPage(int x, int y)
    {
        const QPoint p = page(x, y);
        cliquer(p.x(), p.y());
    }
    // The sidebar row of one of the voice page's anchors (the voice group open), which brings
    // that section to the top of the page.
    void allerA(int rang, const QString &quoi)
    {
        etape(QStringLiteral("the sidebar's « ") + quoi + QStringLiteral(" »"));
        cliquer(s_cadre.x() + 100, s_cadre.y() + 95 + 30 * rang);
        ASSERT_TRUE(attendreImmobile(s_cadre, quoi + QStringLiteral(" brought into view")));
    }
    // Keys to the settings window.
    void cles(const QStringList &suite)
    {
        c().xdo(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), s_id, QStringLiteral("key"),
                            QStringLiteral("--delay"), QStringLiteral("60")} +
                suite);
    }
    void xdoReglages(const QStringList &suite)
    {
        c().xdo(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), s_id} + suite);
    }
    QString reglage(const QString &cle) { return c().reglage(cle).toVariant().toString(); }
    // A pop-up list of the page opened at `champ`, its row at `ligne` picked, and the setting
    // it writes awaited; the open list photographed when `photoListe` names it.
    void choisirDansLaListe(QPoint champ, QPoint ligne, const QString &photoListe, const QString &cle, const QString &valeur)
    {
        cliquerPage(champ.x(), champ.y());
        ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the list open")));
        if (!photoListe.isEmpty())
            photo(photoListe);
        cliquerPage(ligne.x(), ligne.y());
        ASSERT_TRUE(attendreQue([&] { return reglage(cle) == valeur; }, cle + QStringLiteral(" = ") + valeur))
            << reglage(cle).toStdString();
    }
    // The index of a source of the test's sound server.
    static QString indexSource(const QString &nom)
    {
        for (const QString &ligne : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}).split(u'\n'))
            if (ligne.section(u'\t', 1, 1) == nom)
                return ligne.section(u'\t', 0, 0);
        return {};
    }
    // The sources something records from now.
    static QStringList sourcesEnregistrees()
    {
        QStringList l;
        for (const QString &ligne : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}).split(u'\n', Qt::SkipEmptyParts))
            l << ligne.section(u'\t', 1, 1);
        return l;
    }

    static inline std::unique_ptr<wxtest::PulsePrive> s_pulse;
    static inline bool s_sonPret = false;
    static inline QHash<QString, QString> s_modules;
    static inline QString s_id;
    static inline QRect s_cadre;
};

TEST_F(ReglagesVoix, TheLocalPageShowsSevenSections)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    passerAccueil();
    etape(QStringLiteral("Ctrl+, on the canvas"));
    touches(QStringLiteral("ctrl+comma"));
    s_id = attendreFenetre(titreSettings, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(s_id.isEmpty());
    s_cadre = cadreFenetre(s_id);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the voice page drawn")));
    photo(QStringLiteral("ReglagesVoix-local"));

    etape(QStringLiteral("the voice group of the sidebar opened"));
    ASSERT_TRUE(deplierGroupeVoix(s_cadre));
    photo(QStringLiteral("ReglagesVoix-ancres"));
}

TEST_F(ReglagesVoix, TheMicrophoneChosenIsTheOneTestedAndAnUnpluggedOneSaysSo)
{
    ASSERT_FALSE(s_id.isEmpty());
    allerA(4, QStringLiteral("Micro"));
    etape(QStringLiteral("micro-b in the input list"));
    ASSERT_NO_FATAL_FAILURE(choisirDansLaListe({470, 98}, {470, 178}, QStringLiteral("ReglagesVoix-micros"),
                                               QStringLiteral("microEntreeUID"), QStringLiteral("micro-b")));

    etape(QStringLiteral("« Tester », then a 440 Hz tone played into micro-b"));
    const QString b = indexSource(QStringLiteral("micro-b"));
    ASSERT_FALSE(b.isEmpty());
    cliquerPage(571, 153);
    ASSERT_TRUE(attendreQue([&] { return sourcesEnregistrees().contains(b); }, QStringLiteral("the test recording from micro-b")))
        << sourcesEnregistrees().join(u',').toStdString();
    const QRect jauge(page(330, 140).x(), page(330, 140).y(), 170, 26);
    const auto allumes = [&](const QImage &i) {
        int n = 0;
        for (int y = jauge.top(); y <= jauge.bottom(); ++y)
            for (int x = jauge.left(); x <= jauge.right(); ++x) {
                const QColor p = i.pixelColor(x, y);
                n += p.green() > 140 && p.blue() > 140 && p.red() < 120;
            }
        return n;
    };
    const QImage silence = photo(QStringLiteral("ReglagesVoix-silence"));
    EXPECT_LT(allumes(silence), 20) << "a lit gauge with nothing played";
    QTemporaryDir sons;
    const QString la = sons.filePath(QStringLiteral("la.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                                                        QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                        QStringLiteral("16"), la, QStringLiteral("synth"), QStringLiteral("3"),
                                                        QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
                                                        QStringLiteral("0.04")}),
              0);
    QProcess lecture;
    lecture.setProcessEnvironment(s_pulse->environnement());
    lecture.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("entree-micro-b"), la});
    QImage bon;
    EXPECT_TRUE(attendreQue([&] { return allumes(bon = photo(QStringLiteral("ReglagesVoix-bon-niveau"))) > 100; },
                            QStringLiteral("the gauge lit by the tone")));
    lecture.waitForFinished(10000);
    cliquerPage(571, 153);
    ASSERT_TRUE(attendreQue([&] { return !sourcesEnregistrees().contains(b); }, QStringLiteral("the test stopped")));

    etape(QStringLiteral("the command key held on the canvas: the capture records from micro-b"));
    ASSERT_TRUE(reconnaisseurAnglaisPret());
    const int avant = capturesVoix();
    c().touches({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    EXPECT_TRUE(attendreQue([&] { return capturesVoix() > avant && sourcesEnregistrees().contains(b); },
                            QStringLiteral("a capture from micro-b")))
        << sourcesEnregistrees().join(u',').toStdString();
    c().touches({QStringLiteral("keyup"), QStringLiteral("Alt_R")});

    etape(QStringLiteral("« System default » chosen again: the next capture records from the system's input"));
    ASSERT_NO_FATAL_FAILURE(choisirDansLaListe({470, 98}, {470, 100}, {}, QStringLiteral("microEntreeUID"), {}));
    const QString defaut = indexSource(QStringLiteral("micro"));
    ASSERT_FALSE(defaut.isEmpty());
    const int avantDefaut = capturesVoix();
    c().touches({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    EXPECT_TRUE(attendreQue(
        [&] {
            const QStringList l = sourcesEnregistrees();
            return capturesVoix() > avantDefaut && l.contains(defaut) && !l.contains(b);
        },
        QStringLiteral("a capture from the system's input, none from micro-b")))
        << sourcesEnregistrees().join(u',').toStdString();
    c().touches({QStringLiteral("keyup"), QStringLiteral("Alt_R")});

    etape(QStringLiteral("micro-b unplugged"));
    pactl({QStringLiteral("unload-module"), s_modules.value(QStringLiteral("micro-b"))});
    ASSERT_TRUE(attendreQue([&] { return indexSource(QStringLiteral("micro-b")).isEmpty(); }, QStringLiteral("micro-b gone")));
    const QRect liste(page(343, 86), QSize(250, 24));
    const QImage avantRelecture = photo(QStringLiteral("ReglagesVoix-avant-relecture")).copy(liste);
    cliquerPage(605, 98);
    EXPECT_TRUE(attendreDessin(avantRelecture, liste, QStringLiteral("the picker redrawn without micro-b")));
    cliquerPage(470, 98);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the list open")));
    photo(QStringLiteral("ReglagesVoix-debranche"));
    cles({QStringLiteral("Escape")});
}

TEST_F(ReglagesVoix, ACommandKeyIsCapturedByPressingIt)
{
    ASSERT_FALSE(s_id.isEmpty());
    allerA(6, QStringLiteral("Touches"));
    photo(QStringLiteral("ReglagesVoix-touches"));
    const QString cle = QStringLiteral("toucheVoix.commande");
    // The command field (the page stays where it is when a note comes under the rows; the line
    // that names the key in force, under them, lifts the rows by one line).
    const int champ = 178 - 16 - 23;

    etape(QStringLiteral("the command field, then F5"));
    cliquerPage(424, champ);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the field listening")));
    photo(QStringLiteral("ReglagesVoix-ecoute"));
    cles({QStringLiteral("F5")});
    ASSERT_TRUE(attendreQue([&] { return reglage(cle) == QStringLiteral("96:0"); }, QStringLiteral("F5 saved")))
        << reglage(cle).toStdString();
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the warning shown")));
    photo(QStringLiteral("ReglagesVoix-F5"));

    etape(QStringLiteral("the field again, Ctrl+K, then Ctrl held and G"));
    cliquerPage(424, champ);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the field listening")));
    cles({QStringLiteral("ctrl+k")});
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the refusal shown")));
    photo(QStringLiteral("ReglagesVoix-CtrlK"));
    EXPECT_EQ(reglage(cle), QStringLiteral("96:0"));
    EXPECT_FALSE(fenetreVisible(titreSettings).isEmpty()) << "Ctrl+K went on to the cockpit";
    xdoReglages({QStringLiteral("keydown"), QStringLiteral("Control_L"), QStringLiteral("key"), QStringLiteral("g"),
                 QStringLiteral("keyup"), QStringLiteral("Control_L")});
    ASSERT_TRUE(attendreQue([&] { return reglage(cle) == QStringLiteral("5:1048576"); }, QStringLiteral("Ctrl+G saved")))
        << reglage(cle).toStdString();

    etape(QStringLiteral("the field again, Escape"));
    cliquerPage(424, champ);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the field listening")));
    cles({QStringLiteral("Escape")});
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the field idle")));
    EXPECT_FALSE(fenetreVisible(titreSettings).isEmpty()) << "Escape closed the window";
    EXPECT_EQ(reglage(cle), QStringLiteral("5:1048576"));
    photo(QStringLiteral("ReglagesVoix-CtrlG"));

    etape(QStringLiteral("the field again, right Alt held: no capture starts"));
    cliquerPage(424, champ);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the field listening")));
    const int avant = capturesVoix();
    xdoReglages({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("nothing moved")));
    EXPECT_EQ(capturesVoix(), avant);
    xdoReglages({QStringLiteral("keyup"), QStringLiteral("Alt_R")});
    ASSERT_TRUE(attendreQue([&] { return reglage(cle) == QStringLiteral("61:524288"); },
                            QStringLiteral("right Alt alone saved once released")))
        << reglage(cle).toStdString();
    EXPECT_EQ(capturesVoix(), avant);

    etape(QStringLiteral("F5 once more, then held on the canvas"));
    ASSERT_TRUE(reconnaisseurAnglaisPret());
    cliquerPage(424, champ);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the field listening")));
    cles({QStringLiteral("F5")});
    ASSERT_TRUE(attendreQue([&] { return reglage(cle) == QStringLiteral("96:0"); }, QStringLiteral("F5 saved again")));
    c().touches({QStringLiteral("keydown"), QStringLiteral("F5")});
    EXPECT_TRUE(attendreQue([&] { return capturesVoix() > avant; }, QStringLiteral("a capture started by F5")));
    c().touches({QStringLiteral("keyup"), QStringLiteral("F5")});
}

TEST_F(ReglagesVoix, TheDoorSwitchClosesTheDoorAndOpensANewOne)
{
    ASSERT_FALSE(s_id.isEmpty());
    allerA(8, QStringLiteral("Control door"));
    photo(QStringLiteral("ReglagesVoix-porte"));
    const QString endpoint = c().maison + QStringLiteral("/.local/share/Harlune/porte-commande.json");
    const QByteArray avant = wxtest::lireFichier(endpoint);
    ASSERT_FALSE(avant.isEmpty());

    etape(QStringLiteral("the door switch off"));
    cliquerPage(595, 569 - 16);
    ASSERT_TRUE(attendreQue([&] { return !QFile::exists(endpoint); }, QStringLiteral("the endpoint file gone")));
    EXPECT_EQ(reglage(QStringLiteral("porteControleActive")), QStringLiteral("false"));
    EXPECT_EQ(c().appel({QStringLiteral("etat")}, 20000).code, 2);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the door said closed")));
    photo(QStringLiteral("ReglagesVoix-porte-fermee"));

    etape(QStringLiteral("the door switch on again"));
    cliquerPage(595, 569 - 16);
    ASSERT_TRUE(attendreQue([&] { return QFile::exists(endpoint); }, QStringLiteral("a new endpoint file")));
    EXPECT_NE(wxtest::lireFichier(endpoint), avant) << "the same token again";
    EXPECT_EQ(c().appel({QStringLiteral("etat")}).code, 0);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the door said open")));
    photo(QStringLiteral("ReglagesVoix-porte-ouverte"));
}

TEST_F(ReglagesVoix, AKeyPastedForFusionTurnsItOnAndBringsTheRealtimeSections)
{
    ASSERT_FALSE(s_id.isEmpty());
    allerA(0, QStringLiteral("Mode"));
    photo(QStringLiteral("ReglagesVoix-mode"));
    etape(QStringLiteral("the pointer on the Fusion tile: its help says why it is locked"));
    const QPoint fusion = page(520, 90);
    const QImage sansAide = photo(QStringLiteral("attente"));
    c().xdo({QStringLiteral("mousemove"), QString::number(fusion.x()), QString::number(fusion.y())});
    EXPECT_TRUE(attendreDessin(sansAide, QRect(fusion - QPoint(200, 110), QSize(400, 220)), QStringLiteral("the tile's help shown")));
    photo(QStringLiteral("ReglagesVoix-aide-fusion"));
    etape(QStringLiteral("the Fusion tile, without a key"));
    cliquerPage(520, 90);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the keys section asking")));
    photo(QStringLiteral("ReglagesVoix-cle-demandee"));
    EXPECT_EQ(reglage(QStringLiteral("fusionVoix")), QString());

    etape(QStringLiteral("a key typed in the OpenAI row, then Return"));
    cliquerPage(516, 339);
    xdoReglages({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("sk-parcours-1234")});
    cles({QStringLiteral("Return")});
    const QString env = c().maison + QStringLiteral("/brelvo/.env");
    ASSERT_TRUE(attendreQue([&] { return wxtest::lireFichier(env).contains("OPENAI_API_KEY=sk-parcours-1234\n"); },
                            QStringLiteral("the key in .env")))
        << wxtest::lireFichier(env).toStdString();
    EXPECT_EQ(QFileInfo(env).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    ASSERT_TRUE(attendreQue([&] { return reglage(QStringLiteral("fusionVoix")) == QStringLiteral("true"); },
                            QStringLiteral("fusion stored")));
    EXPECT_EQ(reglage(QStringLiteral("realtimeMode")), QStringLiteral("true"));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the fusion page drawn")));
    photo(QStringLiteral("ReglagesVoix-fusion"));
}

TEST_F(ReglagesVoix, TheJournalIsCopiedWithinItsLimitAndCleared)
{
    ASSERT_FALSE(s_id.isEmpty());
    allerA(9, QStringLiteral("Diagnostics"));
    photo(QStringLiteral("ReglagesVoix-diagnostic"));
    etape(QStringLiteral("« Copy »"));
    cliquerPage(504, 515 - 16);
    QString copie;
    ASSERT_TRUE(attendreQue(
        [&] {
            copie = c().lancer(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
            return copie.contains(QStringLiteral("\"n\":399,"));
        },
        QStringLiteral("the journal on the clipboard")));
    EXPECT_LE(copie.size(), 120000 + 80);
    EXPECT_FALSE(copie.contains(QStringLiteral("\"n\":100,"))) << "older events past the limit";
    EXPECT_TRUE(copie.startsWith(QStringLiteral("…"))) << copie.left(80).toStdString();
    photo(QStringLiteral("ReglagesVoix-copie"));

    etape(QStringLiteral("« Clear »"));
    cliquerPage(579, 515 - 16);
    const QString journal = c().support() + QStringLiteral("/voix-realtime.jsonl");
    EXPECT_TRUE(attendreQue([&] { return !QFile::exists(journal) && !QFile::exists(journal + QStringLiteral(".old")); },
                            QStringLiteral("the journal and its previous copy gone")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the journal said empty")));
    photo(QStringLiteral("ReglagesVoix-vide"));
}

TEST_F(ReglagesVoix, XaiChosenItsVoiceAndItsModelGoToItsOwnVariables)
{
    ASSERT_FALSE(s_id.isEmpty());
    const QString env = c().maison + QStringLiteral("/brelvo/.env");
    const auto variables = [&] {
        QMap<QString, QString> m;
        for (const QByteArray &l : wxtest::lireFichier(env).split('\n'))
            if (const int egal = l.indexOf('='); egal > 0)
                m.insert(QString::fromUtf8(l.left(egal)), QString::fromUtf8(l.mid(egal + 1)));
        return m;
    };
    QFile f(env);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("REALTIME_MODEL_GROK=grok-force\n");
    f.close();

    allerA(1, QStringLiteral("Accounts & keys"));
    photo(QStringLiteral("ReglagesVoix-cles"));
    etape(QStringLiteral("the xAI key pasted"));
    cliquerPage(516, 89);
    xdoReglages({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("xai-parcours")});
    cles({QStringLiteral("Return")});
    ASSERT_TRUE(attendreQue([&] { return variables().value(QStringLiteral("XAI_API_KEY")) == QStringLiteral("xai-parcours"); },
                            QStringLiteral("the xAI key in .env")));

    allerA(2, QStringLiteral("Realtime"));
    photo(QStringLiteral("ReglagesVoix-temps-reel"));
    etape(QStringLiteral("Grok Voice in the provider list"));
    ASSERT_NO_FATAL_FAILURE(choisirDansLaListe({471, 92}, {471, 196}, QStringLiteral("ReglagesVoix-fournisseurs"),
                                               QStringLiteral("realtimeProvider"), QStringLiteral("grok")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the forced model shown")));
    photo(QStringLiteral("ReglagesVoix-grok"));

    etape(QStringLiteral("the voice picker"));
    cliquerPage(471, 207);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the voice list open")));
    photo(QStringLiteral("ReglagesVoix-selecteur"));
    etape(QStringLiteral("Ara picked"));
    cliquerPage(375, 397);
    ASSERT_TRUE(attendreQue([&] { return variables().value(QStringLiteral("REALTIME_VOICE_GROK")) == QStringLiteral("ara"); },
                            QStringLiteral("the voice in REALTIME_VOICE_GROK")))
        << wxtest::lireFichier(env).toStdString();
    EXPECT_FALSE(variables().contains(QStringLiteral("REALTIME_VOICE")));
    // The choice is written before the screen shows it: the list closes and the note under the
    // voice pushes the model line down afterwards, on a busy machine well after.
    ASSERT_TRUE(attendreQue(
        [&] { return lireMots(s_cadre, {QStringLiteral("voices")}, QStringLiteral("eng")).isNull(); },
        QStringLiteral("the voice list closed")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the page at rest under the chosen voice")));

    etape(QStringLiteral("« Reset » beside the forced model"));
    // The button is the light box right of the model line, wherever the note above put it.
    const QRect colonne(page(560, 110), page(600, 280));
    const QImage ecran = photo(QStringLiteral("ReglagesVoix-avant-retablir"));
    int haut = -1, bas = -1;
    for (int y = colonne.top(); y <= colonne.bottom(); ++y)
        if (qGray(ecran.pixel(colonne.center().x(), y)) > 200) {
            haut = haut < 0 ? y : haut;
            bas = y;
        } else if (haut >= 0) {
            break;
        }
    ASSERT_GE(haut, 0) << "no « Reset » button";
    cliquer(colonne.center().x(), (haut + bas) / 2);
    ASSERT_TRUE(attendreQue([&] { return variables().value(QStringLiteral("REALTIME_MODEL_GROK"), QStringLiteral("?")).isEmpty(); },
                            QStringLiteral("REALTIME_MODEL_GROK emptied")))
        << wxtest::lireFichier(env).toStdString();
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the default model shown")));
    photo(QStringLiteral("ReglagesVoix-modele-retabli"));
}

TEST_F(ReglagesVoix, TheNextConversationTakesTheVoiceTheModelAndTheRegisterChosenHere)
{
    ASSERT_FALSE(s_id.isEmpty());
    const auto envoyer = [](const QString &type) {
        return QJsonObject{{QStringLiteral("envoyer"),
                            QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("session"), QJsonObject{{QStringLiteral("id"), QStringLiteral("s")}}}}}};
    };
    wxtest::FournisseurRealtimeFactice fournisseur;
    ASSERT_TRUE(fournisseur.demarrer(QJsonArray{envoyer(QStringLiteral("session.created")),
                                                QJsonObject{{QStringLiteral("attendre"), QStringLiteral("session.update")}},
                                                envoyer(QStringLiteral("session.updated"))}));
    QFile env(c().maison + QStringLiteral("/brelvo/.env"));
    ASSERT_TRUE(env.open(QIODevice::Append));
    env.write("XAI_REALTIME_BASE_URL=ws://127.0.0.1:" + QByteArray::number(fournisseur.port()) + "\n");
    env.close();

    allerA(2, QStringLiteral("Realtime"));
    etape(QStringLiteral("« Déjanté » in the register list"));
    ASSERT_NO_FATAL_FAILURE(choisirDansLaListe({492, 268}, {492, 294}, QStringLiteral("ReglagesVoix-registres"),
                                               QStringLiteral("realtimeTon"), QStringLiteral("dejante")));

    etape(QStringLiteral("the conversation key on the canvas"));
    c().touches({QStringLiteral("key"), QStringLiteral("Super_R")});
    ASSERT_TRUE(attendreQue([&] { return fournisseur.typesRecus().contains(QStringLiteral("session.update")); },
                            QStringLiteral("the session's settings at the stand-in")))
        << fournisseur.typesRecus().join(u',').toStdString();
    // The model forced in .env was reset: the provider's default rides in the handshake.
    EXPECT_EQ(fournisseur.poignee().value(QStringLiteral("requete")).toString(), QStringLiteral("model=grok-voice-think-fast-2.0"));
    const QJsonObject session = fournisseur.recusDeType(QStringLiteral("session.update")).first().value(QStringLiteral("session")).toObject();
    // The voice picked wins over the one the register suggests.
    EXPECT_EQ(session.value(QStringLiteral("voice")).toString(), QStringLiteral("ara"));
    EXPECT_TRUE(session.value(QStringLiteral("instructions")).toString().contains(QStringLiteral("TON REGISTRE : tu es déchaînée")))
        << session.value(QStringLiteral("instructions")).toString().left(400).toStdString();
    c().touches({QStringLiteral("key"), QStringLiteral("Super_R")});
    EXPECT_TRUE(attendreQue([&] { return fournisseur.fin().has_value(); }, QStringLiteral("the conversation hung up")));
}

// The voice list opened with a click is the keyboard's: Tab goes into its search, the words
// typed filter it, Tab and Return pick the one voice left.
TEST_F(ReglagesVoix, TheVoiceListIsSearchedAndPickedWithTheKeyboard)
{
    ASSERT_FALSE(s_id.isEmpty());
    allerA(2, QStringLiteral("Realtime"));
    etape(QStringLiteral("the voice picker, which shows Ara, clicked"));
    const QRect ara = lireMots(s_cadre, {QStringLiteral("Ara")}, QStringLiteral("eng"));
    ASSERT_FALSE(ara.isEmpty()) << "the picker showing Ara";
    cliquer(ara.center().x(), ara.center().y());
    ASSERT_TRUE(attendreQue(
        [&] {
            return !lireMots(s_cadre, {QStringLiteral("26"), QStringLiteral("voices")}, QStringLiteral("eng"))
                        .isNull();
        },
        QStringLiteral("the voice list open")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the list at rest")));
    const QImage ouvert = photo(QStringLiteral("ReglagesVoix-selecteur-ouvert"));

    etape(QStringLiteral("Tab into the search, « rex », Tab to its row, Return"));
    cles({QStringLiteral("Tab")});
    xdoReglages(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("rex")});
    ASSERT_TRUE(attendreDessin(ouvert, s_cadre, QStringLiteral("the list filtered")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the filtered list at rest")));
    photo(QStringLiteral("ReglagesVoix-selecteur-filtre"));
    cles({QStringLiteral("Tab"), QStringLiteral("Return")});
    const QString env = c().maison + QStringLiteral("/brelvo/.env");
    EXPECT_TRUE(attendreQue([&] { return wxtest::lireFichier(env).contains("REALTIME_VOICE_GROK=rex\n"); },
                            QStringLiteral("Rex in REALTIME_VOICE_GROK")))
        << wxtest::lireFichier(env).toStdString();
    ASSERT_TRUE(attendreQue(
        [&] {
            return lireMots(s_cadre, {QStringLiteral("26"), QStringLiteral("voices")}, QStringLiteral("eng"))
                .isNull();
        },
        QStringLiteral("the voice list closed")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the page at rest under Rex")));
    photo(QStringLiteral("ReglagesVoix-selecteur-rex"));
}

TEST_F(ReglagesVoix, CtrlKInTheSettingsWindowBringsThePaletteForward)
{
    ASSERT_FALSE(s_id.isEmpty());
    etape(QStringLiteral("Ctrl+K with the settings window in front, no field listening"));
    // Where the palette unfolds, under the settings window's sidebar.
    const QRect sousLaFenetre(s_cadre.x() + 10, 540, 150, 200);
    ASSERT_TRUE(attendreImmobile(sousLaFenetre, QStringLiteral("the sidebar at rest")));
    const QImage avant = photo(QStringLiteral("ReglagesVoix-avant-palette"));
    cles({QStringLiteral("ctrl+k")});
    EXPECT_TRUE(attendreDessin(avant, sousLaFenetre, QStringLiteral("the palette over the settings window")));
    EXPECT_TRUE(attendreQue([&] { return c().lancer(c().xdotool, {QStringLiteral("getactivewindow")}).trimmed() != s_id; },
                            QStringLiteral("the cockpit's window active")));
    photo(QStringLiteral("ReglagesVoix-palette"));
}

// Last: the cockpit quits with the settings window still open on the voice page, under the note
// of the voice picked last. It ends cleanly, its session written as it goes.
TEST_F(ReglagesVoix, QuittingWithTheVoicePageOpenEndsCleanlyAndSavesTheSession)
{
    ASSERT_FALSE(s_id.isEmpty());
    const QString session = c().support() + QStringLiteral("/session.json");
    ASSERT_TRUE(QFile::exists(session));
    ASSERT_TRUE(QFile::remove(session));
    etape(QStringLiteral("the cockpit asked to quit, the voice page open"));
    ASSERT_TRUE(c().arreter());
    EXPECT_EQ(c().cockpit.exitStatus(), QProcess::NormalExit) << wxtest::lireFichier(c().erreurs()).right(3000).toStdString();
    EXPECT_EQ(c().cockpit.exitCode(), 0) << wxtest::lireFichier(c().erreurs()).right(3000).toStdString();
    EXPECT_TRUE(QFile::exists(session)) << "no session written at quit";
}

} // namespace
