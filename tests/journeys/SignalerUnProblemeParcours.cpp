#include "journeys/Parcours.h"

#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

// A user whose voice misbehaves opens « Signaler un problème » in the bottom-left corner,
// describes it, copies the report (the clipboard then holds the diagnostic, with the newest
// journal events and none of what was said), sends it by mail (the mail application is handed
// the prepared mail), looks at the journals, and finally hides the button for good.
namespace {

const QString secret = QStringLiteral("SECRET");
const QString description = QStringLiteral("Le micro coupe au milieu des phrases");

class SignalerUnProbleme : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<wxtest::PulsePrive>();
        s_sonPret = s_pulse->demarrer();
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            if (s_sonPret) {
                const QProcessEnvironment son = s_pulse->environnement();
                for (const char *nom : {"PULSE_SERVER", "PULSE_CLIENTCONFIG"})
                    k.env.insert(QString::fromLatin1(nom), son.value(QString::fromLatin1(nom)));
            }
            // The mail application and the file manager: a recording xdg-open, and no session
            // bus (so no file manager answers there, and none is started on demand).
            s_ouverts = k.racine.path() + QStringLiteral("/xdg-open.txt");
            const QString outils = k.racine.path() + QStringLiteral("/outils");
            QDir().mkpath(outils);
            wxtest::ecrireFichier(outils + QStringLiteral("/xdg-open"),
                                  "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + s_ouverts.toUtf8() + "'\n");
            QFile::setPermissions(outils + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
            k.env.insert(QStringLiteral("PATH"), outils + u':' + k.env.value(QStringLiteral("PATH")));
            k.env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                         QStringLiteral("unix:path=") + k.racine.path() + QStringLiteral("/pas-de-bus"));
            ecrireJournaux(k.support());
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"),
                                  "{\"microEntreeUID\": \"micro\"}\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_pulse.reset();
    }

    // A short local journal with one line that is not an event (a dictated sentence), and a
    // realtime journal well past its cap whose tool arguments, tool outputs, spoken notes and
    // raw frames hold the secret word.
    static void ecrireJournaux(const QString &support)
    {
        QByteArray local =
            "{\"evt\":\"session\",\"moteur\":\"apple\",\"mode\":\"dictee\",\"hz\":16000,\"canaux\":1}\n"
            "la phrase dictée SECRET qui ne doit pas sortir\n"
            "{\"evt\":\"fin\",\"moteur\":\"apple\",\"caracteres\":31}\n";
        QByteArray realtime;
        for (int i = 0; i < 500; ++i) {
            const QByteArray n = QByteArray::number(i);
            realtime +=
                "{\"evt\":\"appel\",\"outil\":\"ouvrir_agent\",\"args\":\"{\\\"consigne\\\":\\\"SECRET " + n +
                "\\\"}\",\"call_id\":\"c" + n + "\"}\n";
            realtime += "{\"evt\":\"sortie\",\"call_id\":\"c" + n + "\",\"texte\":\"SECRET " + n + "\"}\n";
            realtime += "{\"evt\":\"trame\",\"brut\":\"{\\\"delta\\\":\\\"SECRET\\\"}\"}\n";
            realtime +=
                "{\"evt\":\"annonce\",\"dialecte\":\"openai\",\"role\":\"system\",\"texte\":\"SECRET\"}\n";
            realtime += "{\"evt\":\"usage\",\"in\":" + n + ",\"out\":12,\"cached\":0,\"n\":" + n + "}\n";
        }
        wxtest::ecrireFichier(support + QStringLiteral("/voix-locale.jsonl"), local);
        wxtest::ecrireFichier(support + QStringLiteral("/voix-realtime.jsonl"), realtime);
    }

    // The capsule's corner: its light text on the dark canvas.
    static constexpr QRect coin{18, 800, 200, 40};
    bool capsuleVisible()
    {
        const QImage ecran = photo(QStringLiteral("SignalerUnProbleme-attente"));
        if (ecran.isNull())
            return false;
        int clairs = 0;
        for (int y = coin.top(); y <= coin.bottom(); ++y)
            for (int x = coin.left(); x <= coin.right(); ++x)
                clairs += qGray(ecran.pixel(x, y)) > 150;
        return clairs > 30;
    }

    QString pressePapiers()
    {
        return c().lancer(QStringLiteral("xclip"),
                          {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                          5000);
    }
    QStringList ouverts()
    {
        return QString::fromUtf8(wxtest::lireFichier(s_ouverts)).split(u'\n', Qt::SkipEmptyParts);
    }

    // Opens the sheet from the capsule; false when it did not show.
    bool ouvrirFiche()
    {
        const QImage avant = photo(QStringLiteral("SignalerUnProbleme-avant-fiche"));
        cliquer(70, 820);
        return attendreDessin(avant, QRect(18, 570, 440, 225),
                              QStringLiteral("the report sheet over the capsule"));
    }

    static inline std::unique_ptr<wxtest::PulsePrive> s_pulse;
    static inline bool s_sonPret = false;
    static inline QString s_ouverts;
};

TEST_F(SignalerUnProbleme, TheCopiedReportHoldsItsPartsInOrderAndNothingThatWasSaid)
{
    passerAccueil();
    etape(QStringLiteral("the capsule in the bottom-left corner"));
    ASSERT_TRUE(attendreQue([&] { return capsuleVisible(); }, QStringLiteral("« Signaler un problème »")));
    photo(QStringLiteral("SignalerUnProbleme-capsule"));

    etape(QStringLiteral("the sheet opened, a description typed, « Copier le rapport » clicked"));
    ASSERT_TRUE(ouvrirFiche());
    photo(QStringLiteral("SignalerUnProbleme-fiche"));
    taper(QStringLiteral("  ") + description + QStringLiteral("  "));
    cliquer(209, 775);
    QString rapport;
    ASSERT_TRUE(attendreQue(
        [&] {
            rapport = pressePapiers();
            return rapport.startsWith(QStringLiteral("=== Rapport Harlune ==="));
        },
        QStringLiteral("the report on the clipboard")));
    photo(QStringLiteral("SignalerUnProbleme-copie"));
    wxtest::ecrireFichier(dossierArtefacts() + QStringLiteral("/SignalerUnProbleme-rapport.txt"),
                          rapport.toUtf8());

    etape(QStringLiteral("the report's lines, in order"));
    const QStringList lignes = rapport.split(u'\n');
    // Each expected line, found after the one before it.
    const QList<QRegularExpression> attendues = {
        QRegularExpression(QStringLiteral("^=== Rapport Harlune ===$")),
        QRegularExpression(QStringLiteral("^Date : \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")),
        QRegularExpression(QStringLiteral("^Version : 0\\.1\\.0 \\(-\\)$")),
        QRegularExpression(QStringLiteral("^Système : ") +
                           QRegularExpression::escape(QSysInfo::prettyProductName()) + QStringLiteral(" · ") +
                           QRegularExpression::escape(QSysInfo::buildCpuArchitecture()) +
                           QStringLiteral(" · \\d+ Go$")),
        QRegularExpression(QStringLiteral("^Langue : fr$")),
        QRegularExpression(QStringLiteral("^$")),
        QRegularExpression(QStringLiteral("^--- Ce qui s'est passé ---$")),
        QRegularExpression(QStringLiteral("^") + description + QStringLiteral("$")),
        QRegularExpression(QStringLiteral("^$")),
        QRegularExpression(QStringLiteral("^--- Voix ---$")),
        QRegularExpression(QStringLiteral("^Temps réel demandé : false · fusion : false$")),
        QRegularExpression(QStringLiteral("^Moteur STT : apple \\(défaut\\)$")),
        QRegularExpression(
            s_sonPret ? QStringLiteral(
                            "^Micro : (?!micro — débranché).+ · [1-9]\\d* entrée\\(s\\) détectée\\(s\\)$")
                      : QStringLiteral("^Micro : .+ · \\d+ entrée\\(s\\) détectée\\(s\\)$")),
        QRegularExpression(QStringLiteral("^Voix parlée : system$")),
        QRegularExpression(QStringLiteral("^$")),
        QRegularExpression(QStringLiteral("^--- Permissions ---$")),
        QRegularExpression(s_sonPret ? QStringLiteral("^Micro : autorisee$")
                                     : QStringLiteral("^Micro : \\S+$")),
        QRegularExpression(QStringLiteral("^Reconnaissance vocale : (autorisee|refusee|non-demandee)$")),
        QRegularExpression(QStringLiteral("^Accessibilité : autorisee$")),
        QRegularExpression(QStringLiteral("^$")),
        QRegularExpression(QStringLiteral("^--- Journal voix locale \\(voix-locale\\.jsonl\\) ---$")),
        QRegularExpression(
            QStringLiteral("^\\{\"evt\":\"session\",\"moteur\":\"apple\",\"mode\":\"dictee\"")),
        QRegularExpression(QStringLiteral("^\\{\"evt\":\"fin\",\"moteur\":\"apple\",\"caracteres\":31\\}$")),
        QRegularExpression(QStringLiteral("^$")),
        QRegularExpression(QStringLiteral("^--- Journal voix temps réel \\(voix-realtime\\.jsonl\\) ---$")),
        QRegularExpression(
            QStringLiteral("^… \\(journal tronqué : \\d+ événements plus anciens écartés\\)$")),
    };
    qsizetype i = 0;
    for (const QRegularExpression &e : attendues) {
        while (i < lignes.size() && !e.match(lignes[i]).hasMatch())
            ++i;
        ASSERT_LT(i, lignes.size()) << "no line « " << e.pattern().toStdString() << " » where expected in\n"
                                    << rapport.toStdString();
        ++i;
    }
    // Straight after the local journal's title, then straight after the realtime one's.
    const qsizetype titreLocal =
        lignes.indexOf(QStringLiteral("--- Journal voix locale (voix-locale.jsonl) ---"));
    EXPECT_TRUE(lignes.value(titreLocal + 1).startsWith(QStringLiteral("{\"evt\":\"session\"")));
    const qsizetype titreRealtime =
        lignes.indexOf(QStringLiteral("--- Journal voix temps réel (voix-realtime.jsonl) ---"));
    EXPECT_TRUE(lignes.value(titreRealtime + 1).startsWith(QStringLiteral("… (journal tronqué")));

    etape(QStringLiteral("the realtime excerpt: the newest events within the cap, the last one last"));
    const QStringList extrait = lignes.mid(titreRealtime + 2);
    qsizetype caracteres = 0;
    for (const QString &l : extrait)
        caracteres += l.size() + 1;
    EXPECT_LE(caracteres, 30000);
    EXPECT_GT(caracteres, 29000) << "the excerpt keeps as many events as fit";
    EXPECT_EQ(extrait.value(extrait.size() - 1),
              QStringLiteral("{\"evt\":\"usage\",\"in\":499,\"out\":12,\"cached\":0,\"n\":499}"));
    EXPECT_EQ(extrait.value(extrait.size() - 2),
              QStringLiteral("{\"dialecte\":\"openai\",\"evt\":\"annonce\",\"role\":\"system\"}"));
    EXPECT_EQ(extrait.value(extrait.size() - 3), QStringLiteral("{\"call_id\":\"c499\",\"evt\":\"sortie\"}"));
    EXPECT_EQ(extrait.value(extrait.size() - 4),
              QStringLiteral("{\"call_id\":\"c499\",\"evt\":\"appel\",\"outil\":\"ouvrir_agent\"}"));
    EXPECT_FALSE(rapport.contains(secret))
        << "what was said, typed or given to a tool stays out of the report";
    EXPECT_FALSE(rapport.contains(QStringLiteral("\"trame\"")));
}

TEST_F(SignalerUnProbleme, SendingByMailHandsThePreparedMailToTheMailApplication)
{
    etape(QStringLiteral("« Envoyer par e-mail » in the sheet still open"));
    ASSERT_TRUE(ouverts().isEmpty()) << ouverts().join(u'\n').toStdString();
    const QImage avant = photo(QStringLiteral("SignalerUnProbleme-avant-envoi"));
    cliquer(363, 775);
    ASSERT_TRUE(attendreQue([&] { return !ouverts().isEmpty(); }, QStringLiteral("xdg-open handed a mail")));

    etape(QStringLiteral("one mailto: with the subject and the body, the report on the clipboard"));
    ASSERT_TRUE(attendreDessin(avant, QRect(18, 570, 440, 225), QStringLiteral("the sheet closed")));
    photo(QStringLiteral("SignalerUnProbleme-envoye"));
    const QStringList mails = ouverts();
    ASSERT_EQ(mails.size(), 1) << mails.join(u'\n').toStdString();
    const QUrl url(mails[0], QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << mails[0].toStdString();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@harlune.app"));
    EXPECT_FALSE(mails[0].contains(u' ')) << "percent-encoded: " << mails[0].toStdString();
    const QUrlQuery q(url.query(QUrl::FullyEncoded));
    EXPECT_EQ(q.queryItems(QUrl::FullyDecoded),
              (QList<std::pair<QString, QString>>{
                  {QStringLiteral("subject"), QStringLiteral("Retour Harlune")},
                  {QStringLiteral("body"),
                   description +
                       QStringLiteral("\n\nLe rapport de diagnostic est dans le presse-papiers : collez-le "
                                      "ici (Ctrl+V).")}}));
    EXPECT_FALSE(mails[0].contains(QStringLiteral("Rapport%20Harlune")))
        << "the report never goes into the mail";
    const QString presse = pressePapiers();
    EXPECT_TRUE(presse.startsWith(QStringLiteral("=== Rapport Harlune ===")));
    EXPECT_TRUE(presse.contains(QStringLiteral("--- Ce qui s'est passé ---\n") + description + u'\n'));
}

TEST_F(SignalerUnProbleme, TheJournalsShowInTheirFolderAndReopeningStartsAfresh)
{
    etape(QStringLiteral("the sheet opened again: empty, nothing copied yet"));
    ASSERT_TRUE(ouvrirFiche());
    photo(QStringLiteral("SignalerUnProbleme-fiche-rouverte"));
    QFile::remove(s_ouverts);

    etape(QStringLiteral("« Voir les journaux »: no file manager on the bus, the folder opens"));
    cliquer(78, 775);
    ASSERT_TRUE(
        attendreQue([&] { return !ouverts().isEmpty(); }, QStringLiteral("xdg-open handed the folder")));
    EXPECT_EQ(ouverts(), QStringList{QDir(c().support()).absolutePath()});

    etape(QStringLiteral("Escape closes the sheet"));
    const QImage avant = photo(QStringLiteral("SignalerUnProbleme-avant-echap"));
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendreDessin(avant, QRect(18, 570, 440, 225), QStringLiteral("the sheet closed")));
}

TEST_F(SignalerUnProbleme, AHiddenButtonStaysHiddenAfterARestart)
{
    etape(QStringLiteral("the pointer on the capsule, its cross clicked"));
    ASSERT_TRUE(capsuleVisible());
    // The screen before the pointer arrives: a quick cockpit draws the cross before a photo
    // taken after the move.
    const QImage avant = photo(QStringLiteral("SignalerUnProbleme-survol-avant"));
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("70"), QStringLiteral("820")});
    ASSERT_TRUE(
        attendreDessin(avant, QRect(150, 800, 60, 40), QStringLiteral("the cross beside the capsule")));
    photo(QStringLiteral("SignalerUnProbleme-survol"));
    cliquer(175, 820);
    ASSERT_TRUE(attendreQue([&] { return !capsuleVisible(); }, QStringLiteral("the capsule gone")));
    EXPECT_EQ(c().reglage(QStringLiteral("boutonRetourVisible")), QJsonValue(false));

    etape(QStringLiteral("the cockpit started again"));
    ASSERT_TRUE(c().arreter());
    c().demarrer();
    c().fenetre();
    passerAccueil();
    // The microphone button of the console bar, a layer built with the capsule's.
    ASSERT_TRUE(attendreQue(
        [&] {
            const QImage ecran = photo(QStringLiteral("SignalerUnProbleme-attente"));
            return !ecran.isNull() && qGreen(ecran.pixel(1030, 860)) > 90;
        },
        QStringLiteral("the bottom bar drawn again")));
    EXPECT_FALSE(capsuleVisible()) << "hidden stays hidden";
}

} // namespace
