#include "shell/RapportRetour.h"
#include "platform/OuvreurFichiers.h"
#include "platform/UserDefaults.h"
#include "shell/ModeleRetour.h"

#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Etat = VoiceEngine::WhisperState;
using G = Etat::Genre;

RapportRetour::Releve releveComplet()
{
    RapportRetour::Releve r;
    r.date = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3), Qt::UTC);
    r.version = QStringLiteral("0.1.0");
    r.build = QStringLiteral("42");
    r.systeme = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    r.architecture = QStringLiteral("x86_64");
    r.memoireOctets = (qint64(16) << 30) - 1;
    r.langue = QStringLiteral("fr");
    r.description = QStringLiteral("Le micro coupe.");
    r.realtimeMode = true;
    r.sttEngine = QStringLiteral("parakeet");
    r.ttsBackend = QStringLiteral("http");
    r.microUID = QStringLiteral("alsa_input.usb");
    r.micros = {{QStringLiteral("alsa_input.pci"), QStringLiteral("Micro interne")},
                {QStringLiteral("alsa_input.usb"), QStringLiteral("Casque USB")}};
    r.voix = RapportRetour::Releve::Voix{
        {G::downloading, 0.456, {}}, Etat::pret(), true, false, QStringLiteral("Aucune entrée audio")};
    r.micro = RapportRetour::autorisee;
    r.reconnaissance = RapportRetour::refusee;
    r.accessibilite = true;
    r.journalLocal = QStringLiteral("{\"evt\":\"session\"}\n{\"evt\":\"fin\"}");
    r.journalRealtime = QStringLiteral("(vide)");
    return r;
}

class RapportRetourTest : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;
    QTemporaryDir dossier;

    QString journal(const QByteArray &contenu)
    {
        const QString chemin = dossier.filePath(QStringLiteral("voix.jsonl"));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
        return chemin;
    }
};

TEST_F(RapportRetourTest, theReportTellsEveryPartInItsOrder)
{
    EXPECT_EQ(RapportRetour::assembler(releveComplet()),
              QStringLiteral("=== Rapport Harlune ===\n"
                             "Date : 2026-03-14T09:05:03Z\n"
                             "Version : 0.1.0 (42)\n"
                             "Système : Debian GNU/Linux 12 (bookworm) · x86_64 · 15 Go\n"
                             "Langue : fr\n"
                             "\n"
                             "--- Ce qui s'est passé ---\n"
                             "Le micro coupe.\n"
                             "\n"
                             "--- Voix ---\n"
                             "Temps réel demandé : true · fusion : false\n"
                             "Moteur STT : parakeet\n"
                             "État Parakeet : chargement 45 % · Whisper : prêt\n"
                             "Reconnaissance disponible : true · en écoute : false\n"
                             "Dernier message : Aucune entrée audio\n"
                             "Micro : Casque USB · 2 entrée(s) détectée(s)\n"
                             "Voix parlée : http\n"
                             "\n"
                             "--- Permissions ---\n"
                             "Micro : autorisee\n"
                             "Reconnaissance vocale : refusee\n"
                             "Accessibilité : autorisee\n"
                             "\n"
                             "--- Journal voix locale (voix-locale.jsonl) ---\n"
                             "{\"evt\":\"session\"}\n"
                             "{\"evt\":\"fin\"}\n"
                             "\n"
                             "--- Journal voix temps réel (voix-realtime.jsonl) ---\n"
                             "(vide)"));
}

TEST_F(RapportRetourTest, whatIsMissingOrUnsetReadsPlainly)
{
    struct Cas {
        const char *quoi;
        std::function<void(RapportRetour::Releve &)> changer;
        QStringList presentes;
        QStringList absentes;
    };
    const QList<Cas> cas = {
        {"no version in the program",
         [](auto &r) {
             r.version.reset();
             r.build.reset();
         },
         {"Version : hors bundle (-)"},
         {}},
        {"a blank description",
         [](auto &r) { r.description = " \n\t "; },
         {"--- Ce qui s'est passé ---\n(non renseigné)\n"},
         {}},
        {"a description with blank lines around it",
         [](auto &r) { r.description = "\n\n  Ça coupe.\nSouvent. \n\n"; },
         {"--- Ce qui s'est passé ---\nÇa coupe.\nSouvent.\n\n--- Voix ---"},
         {}},
        {"unset recogniser and voice",
         [](auto &r) {
             r.sttEngine.reset();
             r.ttsBackend.reset();
         },
         {"Moteur STT : apple (défaut)", "Voix parlée : system"},
         {}},
        {"no voice engine",
         [](auto &r) { r.voix.reset(); },
         {"Moteur STT : parakeet\nMicro : "},
         {"État Parakeet", "Reconnaissance disponible", "Dernier message"}},
        {"an engine with no message",
         [](auto &r) { r.voix->statusMessage.clear(); },
         {"État Parakeet", "Reconnaissance disponible"},
         {"Dernier message"}},
        {"no microphone chosen",
         [](auto &r) { r.microUID.clear(); },
         {"Micro : défaut système · 2 entrée(s) détectée(s)"},
         {}},
        {"the chosen microphone unplugged",
         [](auto &r) { r.micros.removeLast(); },
         {"Micro : alsa_input.usb — débranché · 1 entrée(s) détectée(s)"},
         {}},
        {"no input at all",
         [](auto &r) {
             r.micros.clear();
             r.microUID.clear();
         },
         {"Micro : défaut système · 0 entrée(s) détectée(s)"},
         {}},
        {"a device name holding a placeholder",
         [](auto &r) { r.micros.last().nom = "Micro %1 %2"; },
         {"Micro : Micro %1 %2 · 2 entrée(s) détectée(s)"},
         {}},
        {"no XTEST", [](auto &r) { r.accessibilite = false; }, {"Accessibilité : non"}, {}},
        {"a status outside the known ones",
         [](auto &r) { r.reconnaissance = 7; },
         {"Reconnaissance vocale : inconnue(7)"},
         {}},
    };
    for (const Cas &c : cas) {
        RapportRetour::Releve r = releveComplet();
        c.changer(r);
        const QString rapport = RapportRetour::assembler(r);
        for (const QString &l : c.presentes)
            EXPECT_TRUE(rapport.contains(l)) << c.quoi << ": no « " << l.toStdString() << " » in\n"
                                             << rapport.toStdString();
        for (const QString &l : c.absentes)
            EXPECT_FALSE(rapport.contains(l))
                << c.quoi << ": « " << l.toStdString() << " » should not be there";
        EXPECT_FALSE(rapport.endsWith(u'\n')) << c.quoi;
    }
}

TEST_F(RapportRetourTest, modelStatesAndPermissionsAreNamedByTheirMeaning)
{
    const QList<std::pair<Etat, QString>> etats = {
        {{G::notDownloaded, 0, {}}, "non chargé"},
        {{G::downloading, 0.456, {}}, "chargement 45 %"},
        {{G::downloading, 0.999, {}}, "chargement 99 %"},
        {{G::downloading, std::numeric_limits<double>::quiet_NaN(), {}}, "chargement ? %"},
        {Etat::pret(), "prêt"},
        {{G::failed, 0, "modèle illisible"}, "échec — modèle illisible"},
    };
    for (const auto &[e, texte] : etats)
        EXPECT_EQ(RapportRetour::etat(e), texte);

    const QList<std::pair<int, QString>> statuts = {
        {0, "non-demandee"}, {1, "restreinte"},  {2, "refusee"},
        {3, "autorisee"},    {4, "inconnue(4)"}, {-1, "inconnue(-1)"},
    };
    for (const auto &[n, nom] : statuts)
        EXPECT_EQ(RapportRetour::nomAutorisation(n), nom);
}

TEST_F(RapportRetourTest, journalLinesLoseWhatWasSaidOrTyped)
{
    const QList<std::pair<QString, std::optional<QString>>> cas = {
        {R"({"evt":"session","moteur":"parakeet","hz":16000})",
         R"({"evt":"session","moteur":"parakeet","hz":16000})"},
        {R"({"evt":"appel","outil":"ouvrir_agent","args":"{\"consigne\":\"écris mon mot de passe\"}","call_id":"c1"})",
         R"({"call_id":"c1","evt":"appel","outil":"ouvrir_agent"})"},
        {R"({"evt":"sortie","call_id":"c1","texte":"la réponse de l'outil"})",
         R"({"call_id":"c1","evt":"sortie"})"},
        {R"({"evt":"annonce","role":"system","texte":"Merlin a fini"})",
         R"({"evt":"annonce","role":"system"})"},
        {R"({"evt":"trame","brut":"{\"type\":\"conversation.item\"}","session":"ab12"})", std::nullopt},
        {R"({"evt":"fin","moteur":"apple","caracteres":42})",
         R"({"evt":"fin","moteur":"apple","caracteres":42})"},
        {R"({"evt":"erreur","message":"socket fermée"})", R"({"evt":"erreur","message":"socket fermée"})"},
        {"bonjour, ceci est ma dictée", std::nullopt},
        {R"({"evt":"appel","args":"tronqu)", std::nullopt},
        {"[1,2,3]", std::nullopt},
    };
    for (const auto &[ligne, attendue] : cas)
        EXPECT_EQ(RapportRetour::expurger(ligne), attendue) << ligne.toStdString();
}

TEST_F(RapportRetourTest, aJournalExcerptKeepsTheNewestEventsThatFit)
{
    const QString tronque = QStringLiteral("… (journal tronqué : %1 événements plus anciens écartés)");
    QByteArray long_;
    for (int i = 0; i < 10; ++i)
        long_ += QStringLiteral("{\"evt\":\"statut\",\"n\":%1}\n")
                     .arg(i)
                     .toUtf8(); // 22 characters and a line feed
    QByteArray prive;
    for (int i = 0; i < 6; ++i)
        prive += QStringLiteral("{\"evt\":\"sortie\",\"texte\":\"secret %1\",\"n\":%1}\n").arg(i).toUtf8();
    prive += "{\"evt\":\"trame\",\"brut\":\"secret\"}\n";

    const QList<std::tuple<const char *, QByteArray, int, QString>> cas = {
        {"a blank file", " \n\n\t\n", 100, "(vide)"},
        {"a file that is not UTF-8", "{\"evt\":\"fin\"}\n\xff\xfe\n", 100, "(vide)"},
        {"only lines the report may not show", "{\"evt\":\"trame\",\"brut\":\"x\"}\nune phrase dictée\n", 100,
         "(vide)"},
        {"a few short lines, empty ones dropped", "{\"evt\":\"a\"}\n\n{\"evt\":\"b\"}\n", 100,
         "{\"evt\":\"a\"}\n{\"evt\":\"b\"}"},
        {"past the cap: the newest that fit", long_, 69,
         tronque.arg(7) +
             "\n{\"evt\":\"statut\",\"n\":7}\n{\"evt\":\"statut\",\"n\":8}\n{\"evt\":\"statut\",\"n\":9}"},
        {"a newest line longer than the cap", long_, 5, tronque.arg(9) + "\n{\"evt\":\"statut\",\"n\":9}"},
        {"private fields out before the cap counts", prive, 69,
         tronque.arg(3) +
             "\n{\"evt\":\"sortie\",\"n\":3}\n{\"evt\":\"sortie\",\"n\":4}\n{\"evt\":\"sortie\",\"n\":5}"},
    };
    for (const auto &[quoi, contenu, cap, attendu] : cas)
        EXPECT_EQ(RapportRetour::queue(journal(contenu), cap), attendu) << quoi;
    EXPECT_EQ(RapportRetour::queue(dossier.filePath(QStringLiteral("absent.jsonl")), 100), "(vide)");
}

TEST_F(RapportRetourTest, theReportReadsTheVoiceSettingsAndTheStateFolderJournals)
{
    const QList<std::pair<QString, QVariant>> reglages = {
        {"realtimeMode", true},
        {"fusionVoix", "oui"},
        {"sttEngine", "whisper"},
        {"ttsBackend", 5},
        {"microEntreeUID", "bluez_input.42"},
    };
    for (const auto &[cle, valeur] : reglages)
        UserDefaults::ouvrir()->setValue(cle, valeur);
    qputenv("WX_SUPPORT_DIR", dossier.path().toUtf8());
    wxtest::ecrireFichier(dossier.filePath("voix-locale.jsonl"), "{\"evt\":\"fin\",\"texte\":\"dicté\"}\n");
    const QDateTime avant = QDateTime::currentDateTimeUtc().addSecs(-1);

    const RapportRetour::Releve r = RapportRetour::relever(" Ça coupe. ", nullptr);

    qunsetenv("WX_SUPPORT_DIR");
    for (const auto &[cle, valeur] : reglages)
        UserDefaults::ouvrir()->remove(cle);
    EXPECT_TRUE(r.realtimeMode);
    EXPECT_FALSE(r.fusionVoix) << "a setting that is not a Boolean reads as false";
    EXPECT_EQ(r.sttEngine, QStringLiteral("whisper"));
    EXPECT_EQ(r.ttsBackend, std::nullopt) << "a setting that is not a text reads as unset";
    EXPECT_EQ(r.microUID, "bluez_input.42");
    EXPECT_EQ(r.description, " Ça coupe. ");
    EXPECT_EQ(r.voix, std::nullopt);
    EXPECT_EQ(r.reconnaissance, RapportRetour::nonDemandee);
    EXPECT_EQ(r.journalLocal, "{\"evt\":\"fin\"}");
    EXPECT_EQ(r.journalRealtime, "(vide)");
    EXPECT_EQ(r.langue, "fr");
    EXPECT_GE(r.date, avant);
    EXPECT_EQ(r.date.timeSpec(), Qt::UTC);
    EXPECT_GT(r.memoireOctets, 0);
    EXPECT_FALSE(r.systeme.isEmpty());
}

TEST_F(RapportRetourTest, theMailCarriesTheSubjectAndTheTrimmedDescriptionNeverTheReport)
{
    const QString phrase =
        QStringLiteral("Le rapport de diagnostic est dans le presse-papiers : collez-le ici (Ctrl+V).");
    const QList<std::tuple<QString, QString>> cas = {
        {"  \n ", phrase},
        {"\n  Ça coupe & ça reprend = 50 % ?\n#2\n\n", "Ça coupe & ça reprend = 50 % ?\n#2\n\n" + phrase},
    };
    for (const auto &[description, corps] : cas) {
        const QUrl url = RapportRetour::urlMail(QStringLiteral("support@exemple.fr"), description);
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), "mailto");
        EXPECT_EQ(url.path(), "support@exemple.fr");
        const QString encodee = url.toString(QUrl::FullyEncoded);
        EXPECT_TRUE(encodee.startsWith("mailto:support@exemple.fr?subject=Retour%20Harlune&body="))
            << encodee.toStdString();
        EXPECT_FALSE(encodee.contains(u' ') || encodee.contains(u'\n') || encodee.contains(u'#'))
            << encodee.toStdString();
        const QUrlQuery q(QUrl(encodee).query(QUrl::FullyEncoded));
        EXPECT_EQ(q.queryItems(QUrl::FullyDecoded),
                  (QList<std::pair<QString, QString>>{{"subject", "Retour Harlune"}, {"body", corps}}));
    }
    for (const QString &adresse :
         {QString(), QStringLiteral("pas une adresse"), QStringLiteral("a@b?cc=moi@x.fr"),
          QStringLiteral("a@b#x"), QStringLiteral("a@b@c")})
        EXPECT_FALSE(RapportRetour::urlMail(adresse, "x").isValid()) << adresse.toStdString();

    QStringList ouverts;
    OuvreurFichiers::remplacer([&](const QString &u) {
        ouverts << u;
        return true;
    });
    UserDefaults::ouvrir()->setValue("adresseSupport", " aide@exemple.fr ");
    RapportRetour::envoyerParMail(QStringLiteral("=== Rapport Harlune ===\nsecret du rapport"),
                                  " Ça coupe. ");
    UserDefaults::ouvrir()->remove("adresseSupport");
    OuvreurFichiers::remplacer({});
    ASSERT_EQ(ouverts.size(), 1);
    EXPECT_TRUE(ouverts[0].startsWith("mailto:aide@exemple.fr?subject=")) << ouverts[0].toStdString();
    EXPECT_FALSE(ouverts[0].contains("secret") || ouverts[0].contains("Rapport%20Harlune"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "=== Rapport Harlune ===\nsecret du rapport");
}

TEST_F(RapportRetourTest, theButtonStaysHiddenOnceHidden)
{
    const QString cle = QStringLiteral("boutonRetourVisible");
    for (const auto &[stocke, visible] : QList<std::pair<QVariant, bool>>{
             {QVariant(), true}, {QVariant(true), true}, {QVariant(false), false}, {QVariant("non"), true}}) {
        if (stocke.isValid())
            UserDefaults::ouvrir()->setValue(cle, stocke);
        else
            UserDefaults::ouvrir()->remove(cle);
        EXPECT_EQ(ModeleRetour().affiche(), visible) << stocke.toString().toStdString();
    }
    UserDefaults::ouvrir()->remove(cle);
    ModeleRetour modele;
    ASSERT_TRUE(modele.affiche());
    modele.masquer();
    EXPECT_FALSE(modele.affiche());
    EXPECT_FALSE(ModeleRetour().affiche()) << "a new button, as after a restart";
    UserDefaults::ouvrir()->remove(cle);
}

} // namespace
