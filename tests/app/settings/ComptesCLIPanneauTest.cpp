// The agent tools' accounts: each account's usage read over HTTP with its own login (loopback
// stand-ins for the vendors), the panel's rows, and the panel's view in a window of its own.
#include "settings/ComptesCLIPanneau.h"

#include "brains/AbonnementJetons.h"
#include "brains/QuotaCache.h"
#include "cards/PaletteVue.h"
#include "headless/UsageComptes.h"
#include "kit/agents/AgentCLI.h"
#include "kit/agents/CacheDisponibiliteCLI.h"
#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using wxtest::ServeurOpenAIFactice;

namespace {

using wxtest::u8;

void ecrire(const QString &chemin, const QByteArray &contenu)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contenu);
}

BrainQuota lecture(const QString &cle, double utilise)
{
    return {.brain = cle,
            .fenetres = {{"5h", utilise, std::nullopt}},
            .soldeUSD = {},
            .releveA = QDateTime::currentDateTimeUtc()};
}

TEST(ComptesCLIPanneau, RowsMarkTheServedAccountAndWhatIsLeft)
{
    wxtest::EnFrancais fr;
    const FicheComptesCLI &fiche = ComptesCLI::claude();
    const CompteClaude travail{"b2", "Travail", "/etat/comptes-claude/b2"};
    const auto cle = [&](const char *id) { return Comptes::cleQuota(fiche, QString::fromLatin1(id)); };

    // A fresh state: the tool's own account alone, active, not read yet.
    QList<LigneCompte> l = ComptesCLIPanneau::lignes(fiche, {}, {});
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0], (LigneCompte{.id = "stock",
                                 .nom = "Principal",
                                 .servi = true,
                                 .badge = "ACTIF",
                                 .ajoute = false,
                                 .restant = {},
                                 .jauge = u8("relevé indisponible"),
                                 .avertissement = false}));

    struct Cas {
        const char *nom;
        bool autoRoute;
        std::optional<double> stock, ajoute; // used shares read
        const char *servi;
        QString badge;
        QString jaugeAjoute;
        bool avertissement;
    };
    const QList<Cas> cas{
        {"unread added account", true, 40, std::nullopt, "b2", "ACTIF", u8("pas encore connecté"), false},
        {"routed away at 95 %", true, 40, 95, "stock", u8("ROUTÉ"), u8("5h 5 % restants"), true},
        {"3 % left, switch off", false, 40, 97, "b2", "ACTIF", u8("5h 3 % restants"), true},
        {"exactly 10 left", true, std::nullopt, 90, "b2", "ACTIF", u8("5h 10 % restants"), true},
        {"10.5 left", true, 40, 89.5, "b2", "ACTIF", u8("5h 11 % restants"), false},
        {"other account as dry", true, 95, 96, "b2", "ACTIF", u8("5h 4 % restants"), true},
        {"fully used", false, std::nullopt, 120, "b2", "ACTIF", u8("5h 0 % restants"), true},
    };
    for (const Cas &c : cas) {
        EtatComptesClaude etat{
            .comptes = {travail}, .actifID = "b2", .autoRoute = c.autoRoute, .nomStock = {}};
        QMap<QString, BrainQuota> lectures;
        if (c.stock)
            lectures.insert(cle("stock"), lecture(cle("stock"), *c.stock));
        if (c.ajoute)
            lectures.insert(cle("b2"), lecture(cle("b2"), *c.ajoute));
        l = ComptesCLIPanneau::lignes(fiche, etat, lectures);
        ASSERT_EQ(l.size(), 2) << c.nom;
        const LigneCompte &servi = l[0].servi ? l[0] : l[1];
        EXPECT_EQ(servi.id, c.servi) << c.nom;
        EXPECT_EQ(servi.badge, c.badge) << c.nom;
        EXPECT_FALSE(l[0].servi && l[1].servi) << c.nom;
        EXPECT_EQ(l[1].jauge, c.jaugeAjoute) << c.nom;
        EXPECT_EQ(l[1].avertissement, c.avertissement) << c.nom;
        EXPECT_TRUE(l[1].ajoute);
    }
}

// The user's home holds the tools and their logins; the vendors' hosts are one stand-in.
class UsageEtPanneau : public ::testing::Test {
protected:
    void SetUp() override
    {
        AbonnementJetons::remplacerHotes(serveur.racine(), serveur.racine());
        QuotaCache::shared().oublier();
        for (const FicheComptesCLI *f : ComptesCLI::toutes())
            UserDefaults::ouvrir()->remove(Comptes::cle(*f));
        base = QDir::homePath() + "/.local/share/Wexmoor";
        for (const char *outil : {"claude", "codex"}) {
            const QString chemin = QDir::homePath() + "/.local/bin/" + outil;
            ecrire(chemin, "#!/bin/sh\n");
            QFile::setPermissions(chemin, QFile::permissions(chemin) | QFileDevice::ExeOwner);
        }
    }
    void TearDown() override
    {
        AbonnementJetons::remplacerHotes(std::nullopt, std::nullopt);
        QuotaCache::shared().oublier();
    }
    // An added claude account whose login lives in its own folder, made the active one.
    CompteClaude ajouterCompte(const QByteArray &jeton)
    {
        const FicheComptesCLI &fiche = ComptesCLI::claude();
        const QString dossier = *Comptes::dossierPour(fiche, "b2", base);
        ecrire(dossier + "/.credentials.json", R"({"claudeAiOauth":{"accessToken":")" + jeton + R"("}})");
        const CompteClaude compte{"b2", "Travail", dossier};
        auto reglages = UserDefaults::ouvrir();
        EtatComptesClaude etat = Comptes::charger(fiche, *reglages);
        etat.comptes = {compte};
        etat.actifID = "b2";
        Comptes::enregistrer(fiche, etat, *reglages);
        return compte;
    }
    static QByteArray cinqHeures(int utilise)
    {
        return R"({"five_hour":{"utilization":)" + QByteArray::number(utilise) +
               R"(,"resets_at":"2030-01-01T10:00:00Z"}})";
    }

    ServeurOpenAIFactice serveur;
    QString base;
};

TEST_F(UsageEtPanneau, EachAccountIsReadWithItsOwnLoginOnceEveryFiveMinutes)
{
    ecrire(QDir::homePath() + "/.claude/.credentials.json",
           R"({"claudeAiOauth":{"accessToken":"tok-stock"}})");
    ecrire(QDir::homePath() + "/.codex/auth.json", R"({"tokens":{"access_token":"tok-codex"}})");
    const CompteClaude compte = ajouterCompte("tok-b2");
    serveur.ajouter(ServeurOpenAIFactice::statut(200, cinqHeures(40)));
    serveur.ajouter(ServeurOpenAIFactice::statut(200, cinqHeures(97)));

    const FicheComptesCLI &claude = ComptesCLI::claude();
    const EtatComptesClaude etat = Comptes::charger(claude, *UserDefaults::ouvrir());
    QCoro::waitFor(UsageComptes::releverTous(claude, etat, QDateTime::currentDateTimeUtc()));
    ASSERT_EQ(serveur.requetes().size(), 2);
    const QStringList jetons{"Bearer tok-stock", "Bearer tok-b2"};
    for (int i = 0; i < 2; ++i) {
        const wxtest::RequeteOpenAI &r = serveur.requetes().at(i);
        EXPECT_EQ(r.chemin, "/api/oauth/usage");
        EXPECT_EQ(QString::fromLatin1(r.entetes.value("authorization")), jetons.at(i));
        EXPECT_EQ(r.entetes.value("anthropic-beta"), "oauth-2025-04-20");
    }
    const QMap<QString, BrainQuota> lectures = QuotaCache::shared().copie();
    EXPECT_EQ(lectures.value(Comptes::cleQuota(claude, "stock")).resume(), "5h 40 %");
    EXPECT_EQ(lectures.value(Comptes::cleQuota(claude, "b2")).resume(), "5h 97 %");
    // Read moments ago: nothing is asked again.
    QCoro::waitFor(UsageComptes::releverTous(claude, etat, QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(serveur.requetes().size(), 2);

    // Routing on, the active account nearly dry: the next claude terminal gets the stock login.
    {
        auto reglages = UserDefaults::ouvrir();
        EtatComptesClaude e = Comptes::charger(claude, *reglages);
        e.autoRoute = true;
        Comptes::enregistrer(claude, e, *reglages);
    }
    EXPECT_TRUE(Comptes::envSupplement("claude", *UserDefaults::ouvrir()).isEmpty());

    // No login in an account's folder: no request, no reading.
    QFile::remove(compte.dossier.value() + "/.credentials.json");
    EXPECT_FALSE(QCoro::waitFor(UsageComptes::relever(claude, compte)));
    EXPECT_EQ(serveur.requetes().size(), 2);

    // codex's usage goes to its own endpoint, with its own login and no beta header.
    serveur.toujours(ServeurOpenAIFactice::statut(
        200,
        R"({"rate_limits":{"primary":{"used_percent":12,"window_minutes":300,"resets_in_seconds":600}}})"));
    const auto cx =
        QCoro::waitFor(UsageComptes::relever(ComptesCLI::codex(), {"stock", "Principal", std::nullopt}));
    ASSERT_TRUE(cx);
    EXPECT_EQ(cx->brain, Comptes::cleQuota(ComptesCLI::codex(), "stock"));
    const wxtest::RequeteOpenAI &r = serveur.requetes().last();
    EXPECT_EQ(r.chemin, "/backend-api/wham/usage");
    EXPECT_EQ(r.entetes.value("authorization"), "Bearer tok-codex");
    EXPECT_FALSE(r.entetes.contains("anthropic-beta"));

    const QList<const FicheComptesCLI *> presentes = ComptesCLI::presentes();
    EXPECT_EQ(presentes, (QList<const FicheComptesCLI *>{&ComptesCLI::claude(), &ComptesCLI::codex()}));
}

TEST_F(UsageEtPanneau, ThePanelShowsTheServedAccountAndWhatIsLeft)
{
    wxtest::EnFrancais fr;
    ecrire(QDir::homePath() + "/.claude/.credentials.json",
           R"({"claudeAiOauth":{"accessToken":"tok-stock"}})");
    ajouterCompte("tok-b2");
    serveur.ajouter(ServeurOpenAIFactice::statut(200, cinqHeures(40)));
    serveur.ajouter(ServeurOpenAIFactice::statut(200, cinqHeures(97)));

    TypesQml::enregistrer();
    QQmlEngine moteur;
    TypesQml::equiper(moteur);
    QQmlComponent composant(&moteur, QUrl(QStringLiteral("qrc:/wexmoor/settings/ComptesPanneau.qml")));
    std::unique_ptr<QObject> objet(composant.create());
    ASSERT_NE(objet, nullptr) << composant.errorString().toStdString();
    auto *panneau = qobject_cast<QQuickItem *>(objet.get());
    QQuickWindow fenetre;
    fenetre.resize(560, 360);
    panneau->setParentItem(fenetre.contentItem());
    fenetre.show();

    auto *modele = panneau->property("modele").value<ComptesCLIPanneau *>();
    ASSERT_NE(modele, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return serveur.requetes().size() == 2 && !modele->enCours(); }));
    const auto texte = [&](const QString &ligne, const char *nom) {
        QQuickItem *t = wxtest::trouver(wxtest::trouver(panneau, ligne), QString::fromLatin1(nom));
        return t ? t : nullptr;
    };
    QQuickItem *jauge = texte("compte.b2", "jauge");
    ASSERT_NE(jauge, nullptr);
    EXPECT_EQ(jauge->property("text").toString(), u8("5h 3 % restants"));
    EXPECT_EQ(jauge->property("color").value<QColor>().name(),
              PaletteVue::instance().property("warn").value<QColor>().name())
        << "3 % left is a warning";
    EXPECT_TRUE(texte("compte.b2", "badge")->isVisible());
    EXPECT_FALSE(texte("compte.stock", "badge")->isVisible());
    // The block's texts at their sizes: the name at 12, the gauge and the refresh at 10.5.
    const QList<std::pair<QQuickItem *, double>> tailles{
        {texte("compte.b2", "nom"), 12},
        {jauge, 10.5},
        {wxtest::trouver(panneau, QStringLiteral("relever")), 10.5}};
    for (const auto &[item, taille] : tailles) {
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(wxtest::pixels(wxtest::police(item)), taille, 0.01) << item->objectName().toStdString();
    }
    EXPECT_EQ(texte("compte.stock", "jauge")->property("text").toString(), u8("5h 60 % restants"));
    const QString cheminCapture = qEnvironmentVariable("WX_CAPTURES");
    if (!cheminCapture.isEmpty())
        fenetre.grabWindow().save(cheminCapture + "/comptes-actif.png");

    // Routing on: new terminals go to the stock account, marked ROUTÉ.
    modele->setAutoRoute(true);
    QVariantList comptes = modele->comptes();
    EXPECT_EQ(comptes.value(0).toMap().value("badge").toString(), u8("ROUTÉ"));
    EXPECT_EQ(comptes.value(1).toMap().value("badge").toString(), QString());
    ASSERT_TRUE(wxtest::attendre([&] { return texte("compte.stock", "badge")->isVisible(); }));
    if (!cheminCapture.isEmpty())
        fenetre.grabWindow().save(cheminCapture + "/comptes-route.png");

    // A click on a row makes it the active one; removing the active account falls back on stock.
    modele->retirer("b2");
    EXPECT_EQ(modele->comptes().size(), 1);
    EXPECT_EQ(modele->comptes().value(0).toMap().value("badge").toString(), "ACTIF");
}

// Renaming in place, the help texts on hover, the picker's titles, and the disk read again.
TEST_F(UsageEtPanneau, AnAccountIsRenamedInPlaceAndTheBlockFollowsTheDisk)
{
    wxtest::EnFrancais fr;
    ecrire(QDir::homePath() + "/.claude/.credentials.json",
           R"({"claudeAiOauth":{"accessToken":"tok-stock"}})");
    ajouterCompte("tok-b2");
    serveur.toujours(ServeurOpenAIFactice::statut(
        200,
        R"({"five_hour":{"utilization":40,"resets_at":"2030-01-01T10:00:00Z"},"seven_day":{"utilization":12,"resets_at":"2030-01-05T10:00:00Z"}})"));
    CacheDisponibiliteCLI::partage().oublier();

    TypesQml::enregistrer();
    QQmlEngine moteur;
    TypesQml::equiper(moteur);
    QQmlComponent composant(&moteur, QUrl(QStringLiteral("qrc:/wexmoor/settings/ComptesPanneau.qml")));
    std::unique_ptr<QObject> objet(composant.create());
    ASSERT_NE(objet, nullptr) << composant.errorString().toStdString();
    auto *panneau = qobject_cast<QQuickItem *>(objet.get());
    QQuickWindow fenetre;
    fenetre.resize(560, 360);
    panneau->setParentItem(fenetre.contentItem());
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    auto *modele = panneau->property("modele").value<ComptesCLIPanneau *>();
    ASSERT_TRUE(wxtest::attendre([&] { return serveur.requetes().size() == 2 && !modele->enCours(); }));
    const auto dans = [&](const QString &ligne, const char *nom) {
        return wxtest::trouver(wxtest::trouver(panneau, ligne), QString::fromLatin1(nom));
    };
    const auto nomStocke = [] {
        const EtatComptesClaude e = Comptes::charger(ComptesCLI::claude(), *UserDefaults::ouvrir());
        return std::pair{e.comptes.value(0).nom, e.nomStock};
    };
    const auto survoler = [&](QQuickItem *item) {
        QTest::mouseMove(&fenetre,
                         item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };

    // The picker names the tools by their titles.
    for (const char *id : {"claude", "codex"}) {
        QQuickItem *segment = wxtest::trouver(panneau, QStringLiteral("outil.") + id);
        ASSERT_NE(segment, nullptr) << id;
        EXPECT_EQ(segment->property("text").toString(), AgentCLI::parId(id)->titre);
        EXPECT_NE(segment->property("text").toString(), QString::fromLatin1(id));
    }

    // Hovering: the name's help, the whole reading, the remove button's help.
    const QList<std::pair<QQuickItem *, QString>> survols{
        {dans("compte.b2", "nom"), u8("Double-cliquez pour renommer.")},
        {dans("compte.stock", "nom"), u8("Le compte d'origine de la CLI. Double-cliquez pour le nommer.")},
        {dans("compte.b2", "jaugeBloc"), u8("5h 40 % · 7j 12 %")},
        {dans("compte.b2", "retirer"), u8("Retirer de Harlune — le login reste sur le disque.")},
    };
    for (const auto &[item, aide] : survols) {
        ASSERT_NE(item, nullptr) << aide.toStdString();
        survoler(item);
        EXPECT_TRUE(wxtest::attendre([&] { return wxtest::texteVisible(fenetre.contentItem(), aide); }))
            << aide.toStdString();
        QTest::mouseMove(&fenetre, QPoint(550, 350));
        EXPECT_TRUE(wxtest::attendre([&] { return !wxtest::texteVisible(fenetre.contentItem(), aide); }))
            << aide.toStdString();
    }

    // Double click, a new name, Return: stored; the focus loss that follows saves nothing more.
    const auto editer = [&](const QString &ligne) {
        QQuickItem *nom = dans(ligne, "nom");
        QTest::mouseDClick(&fenetre, Qt::LeftButton, {},
                           nom->mapToScene(QPointF(4, nom->height() / 2)).toPoint());
        QQuickItem *champ = dans(ligne, "champNom");
        return wxtest::attendre([&] { return champ->isVisible() && champ->hasActiveFocus(); });
    };
    const auto taper = [&](const QString &texte) {
        QTest::keyClick(&fenetre, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : texte)
            QTest::keyClick(&fenetre, c.toLatin1());
    };
    ASSERT_TRUE(editer("compte.b2"));
    EXPECT_EQ(dans("compte.b2", "champNom")->property("text").toString(), "Travail");
    taper("Perso");
    QTest::keyClick(&fenetre, Qt::Key_Return);
    EXPECT_EQ(nomStocke().first, "Perso");
    EXPECT_FALSE(dans("compte.b2", "champNom")->isVisible());
    EXPECT_EQ(dans("compte.b2", "nom")->property("text").toString(), "Perso");
    modele->setNomEdite("Autre");
    modele->validerNom("b2");
    EXPECT_EQ(nomStocke().first, "Perso") << "a second commit of the same edit";

    // Escape cancels; spaces only change nothing; losing the focus commits.
    ASSERT_TRUE(editer("compte.b2"));
    taper("Jamais");
    QTest::keyClick(&fenetre, Qt::Key_Escape);
    EXPECT_FALSE(dans("compte.b2", "champNom")->isVisible());
    EXPECT_EQ(nomStocke().first, "Perso");
    ASSERT_TRUE(editer("compte.b2"));
    taper("   ");
    QTest::keyClick(&fenetre, Qt::Key_Return);
    EXPECT_EQ(nomStocke().first, "Perso");
    ASSERT_TRUE(editer("compte.stock"));
    taper("Maison");
    panneau->forceActiveFocus();
    EXPECT_EQ(nomStocke().second, std::optional<QString>("Maison"));
    EXPECT_EQ(dans("compte.stock", "nom")->property("text").toString(), "Maison");
    // The default name with spaces around it: the stored name goes, the default follows the language.
    ASSERT_TRUE(editer("compte.stock"));
    taper("  Principal ");
    QTest::keyClick(&fenetre, Qt::Key_Return);
    EXPECT_EQ(nomStocke().second, std::nullopt);

    // Without a pointer: F2 on the row Tab reached opens its name field, Return or Escape gives
    // the keyboard back to the row; a reader's Press on the name opens the field too.
    QQuickItem *rangee = wxtest::trouver(panneau, "compte.b2");
    QQuickItem *champ = dans("compte.b2", "champNom");
    const auto ouvert = [&] {
        return wxtest::attendre([&] { return champ->isVisible() && champ->hasActiveFocus(); });
    };
    ASSERT_TRUE(wxtest::tabJusqua(fenetre, rangee)) << "Tab never reaches the row";
    QTest::keyClick(&fenetre, Qt::Key_F2);
    ASSERT_TRUE(ouvert()) << "F2 opened no field";
    taper("Clavier");
    QTest::keyClick(&fenetre, Qt::Key_Return);
    EXPECT_EQ(nomStocke().first, "Clavier");
    EXPECT_TRUE(wxtest::controle(rangee)->hasActiveFocus()) << "Return left the keyboard nowhere";
    ASSERT_TRUE(wxtest::presserCommeUnLecteur(dans("compte.b2", "nom"))) << "the name offers no Press";
    ASSERT_TRUE(ouvert()) << "the reader's Press opened no field";
    taper("Jamais");
    QTest::keyClick(&fenetre, Qt::Key_Escape);
    EXPECT_FALSE(champ->isVisible());
    EXPECT_EQ(nomStocke().first, "Clavier");
    EXPECT_TRUE(wxtest::controle(rangee)->hasActiveFocus()) << "Escape left the keyboard nowhere";
    if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty())
        fenetre.grabWindow().save(captures + "/comptes-renomme.png");

    // The disk read again: a tool gone leaves the picker; none left says so; one back returns.
    const QString claude = QDir::homePath() + "/.local/bin/claude",
                  codex = QDir::homePath() + "/.local/bin/codex";
    QFile::remove(codex);
    CacheDisponibiliteCLI::partage().oublier();
    modele->resonder();
    EXPECT_EQ(modele->segments().size(), 1);
    EXPECT_EQ(wxtest::trouver(panneau, "outil.codex"), nullptr);
    QFile::remove(claude);
    CacheDisponibiliteCLI::partage().oublier();
    modele->resonder();
    EXPECT_TRUE(wxtest::trouver(panneau, "aucunOutil")->isVisible());
    EXPECT_EQ(wxtest::trouver(panneau, "aucunOutil")->property("text").toString(),
              u8("Aucun CLI compatible trouvé sur cette machine."));
    ecrire(claude, "#!/bin/sh\n");
    QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
    CacheDisponibiliteCLI::partage().oublier();
    modele->resonder();
    EXPECT_FALSE(wxtest::trouver(panneau, "aucunOutil")->isVisible());
    EXPECT_EQ(modele->cliId(), "claude");
    EXPECT_TRUE(
        wxtest::attendre([&] { return dans("compte.b2", "nom") && dans("compte.b2", "nom")->isVisible(); }));
    ecrire(codex, "#!/bin/sh\n");
    QFile::setPermissions(codex, QFile::permissions(codex) | QFileDevice::ExeOwner);
    CacheDisponibiliteCLI::partage().oublier();
}

} // namespace
