#include "shell/MenuActions.h"
#include "integrations/EnvFile.h"
#include "kit/theme/ThemesNommes.h"
#include "mainwindow/SurfaceStore.h"
#include "mcp/MCPServerConfig.h"
#include "platform/OuvreurFichiers.h"
#include "platform/UserDefaults.h"
#include "shell/AppLanguage.h"
#include "shell/BusWx.h"
#include "shell/FichierReglages.h"
#include "shell/Traduction.h"
#include "terminals/SessionsLocales.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {

class SourcesFactices : public SourcesMenuParDefaut {
public:
    QList<Theme> lesThemes;
    QList<Cerveau> lesCerveaux;
    QSet<QString> cles;
    bool tmux = true;
    QList<Registre> lesRegistres;
    mutable QStringList prepares;

    QList<Theme> themes() const override { return lesThemes; }
    QList<Cerveau> cerveaux() const override { return lesCerveaux; }
    QSet<QString> clesPresentes() const override { return cles; }
    bool tmuxPresent() const override { return tmux; }
    QList<Registre> registres() const override { return lesRegistres; }
    QString preparerRegistre(const QString &id) const override
    {
        prepares << id;
        return id;
    }
};

class Menus : public ::testing::Test {
protected:
    // The cockpit carries out every notification the menus post, unless a case takes it away.
    void SetUp() override
    {
        Langue::setOverride(AppLanguage::Fr);
        for (const char *nom : {"wx.ouvrirReglages", "wx.setTheme",        "wx.setBrain",
                                "wx.setTTS",         "wx.toggleRealtime",  "wx.basculerConversation",
                                "wx.toggleAppeaux",  "wx.toggleHandsFree", "wx.toggleVoliere",
                                "wx.rangerLaGrille", "wx.basculerStage",   "wx.toutVoir",
                                "wx.zoomAvant",      "wx.zoomArriere",     "wx.basculerAimant",
                                "wx.galerieScenes",  "wx.sceneSuivante",   "wx.nouveauTerminal",
                                "wx.dupliquer",      "wx.fermerNoeud",     "wx.toggleFocus"})
            BusWx::observer(QString::fromLatin1(nom), cockpit.get(), [](const QVariant &) {});
    }
    void TearDown() override
    {
        Langue::setOverride(std::nullopt);
        OuvreurFichiers::remplacer({});
        // The settings file is the process's: later tests expect the defaults.
        auto r = UserDefaults::ouvrir();
        r->clear();
        r->sync();
    }

    static void regler(const QString &cle, const QVariant &v)
    {
        auto r = UserDefaults::ouvrir();
        r->setValue(cle, v);
        r->sync();
    }
    static QVariant reglage(const QString &cle) { return UserDefaults::ouvrir()->value(cle); }

    static const ItemMenu *trouver(const QList<ItemMenu> &items, const QString &titre)
    {
        for (const ItemMenu &i : items)
            if (i.titre == titre)
                return &i;
        return nullptr;
    }

    std::unique_ptr<QObject> cockpit = std::make_unique<QObject>();
    std::shared_ptr<SourcesFactices> sources = std::make_shared<SourcesFactices>();
    MenuActions menus{sources};
    QSignalSpy postes{&BusWx::instance(), &BusWx::notification};
};

} // namespace

TEST_F(Menus, eachVerbPostsItsNotificationWithItsObject)
{
    struct Cas {
        QString verbe;
        QVariant objet;
        QString nom;
        QVariant charge;
    };
    const QString V = QStringLiteral("veilleuse");
    const Cas cas[] = {
        {QStringLiteral("openReglages"), {}, QStringLiteral("wx.ouvrirReglages"), {}},
        {QStringLiteral("openVeilleuseReglages"), {}, QStringLiteral("wx.ouvrirReglages"), V},
        {QStringLiteral("openConnections"), {}, QStringLiteral("wx.ouvrirReglages"), QStringLiteral("cles")},
        {QStringLiteral("voixReglages"), {}, QStringLiteral("wx.ouvrirReglages"), QStringLiteral("voix")},
        {QStringLiteral("themeNuit"), {}, QStringLiteral("wx.setTheme"), QStringLiteral("nuit")},
        {QStringLiteral("themeRPG"), {}, QStringLiteral("wx.setTheme"), QStringLiteral("rpg")},
        {QStringLiteral("themeNomme"), QStringLiteral("aube"), QStringLiteral("wx.setTheme"),
         QStringLiteral("nomme:aube")},
        {QStringLiteral("brainAuto"), {}, QStringLiteral("wx.setBrain"), QStringLiteral("auto")},
        {QStringLiteral("brainChoose"), QStringLiteral("codex"), QStringLiteral("wx.setBrain"),
         QStringLiteral("codex")},
        {QStringLiteral("voixSystem"), {}, QStringLiteral("wx.setTTS"), QStringLiteral("system")},
        {QStringLiteral("voixGrok"), {}, QStringLiteral("wx.setTTS"), QStringLiteral("grok")},
        {QStringLiteral("voixRealtime"), {}, QStringLiteral("wx.toggleRealtime"), {}},
        {QStringLiteral("voixConversation"), {}, QStringLiteral("wx.basculerConversation"), {}},
        {QStringLiteral("toggleAppeaux"), {}, QStringLiteral("wx.toggleAppeaux"), {}},
        {QStringLiteral("toggleHandsFree"), {}, QStringLiteral("wx.toggleHandsFree"), {}},
        {QStringLiteral("toggleVeilleuse"), {}, QStringLiteral("wx.toggleVeilleuse"), {}},
        {QStringLiteral("rangerLaGrille"), {}, QStringLiteral("wx.rangerLaGrille"), {}},
        {QStringLiteral("sceneSuivante"), {}, QStringLiteral("wx.sceneSuivante"), {}},
        {QStringLiteral("fermerNoeud"), {}, QStringLiteral("wx.fermerNoeud"), {}},
        {QStringLiteral("toggleFocus"), {}, QStringLiteral("wx.toggleFocus"), {}},
    };
    for (const Cas &c : cas) {
        postes.clear();
        menus.declencher(c.verbe, c.objet);
        ASSERT_EQ(postes.count(), 1) << c.verbe.toStdString();
        EXPECT_EQ(postes.first().at(0).toString(), c.nom) << c.verbe.toStdString();
        EXPECT_EQ(postes.first().at(1), c.charge) << c.verbe.toStdString();
    }

    // Verbs that need a represented text do nothing without one.
    postes.clear();
    menus.declencher(QStringLiteral("themeNomme"), {});
    menus.declencher(QStringLiteral("brainChoose"), 3);
    EXPECT_EQ(postes.count(), 0);
}

TEST_F(Menus, choosingALanguageStoresItAndRebuildsOnlyOnAChange)
{
    menus.declencher(QStringLiteral("langChoose"), QStringLiteral("fr"));
    ASSERT_EQ(postes.count(), 1);
    EXPECT_EQ(reglage(QStringLiteral("appLanguage")), QVariant(QStringLiteral("fr")));
    menus.declencher(QStringLiteral("langChoose"), QStringLiteral("fr"));
    menus.declencher(QStringLiteral("langChoose"), QStringLiteral("de"));
    EXPECT_EQ(postes.count(), 1);

    const auto langues = menus.contenu(QStringLiteral("Langue"));
    ASSERT_EQ(langues.size(), 3);
    EXPECT_EQ(langues[1].objet, QStringLiteral("fr"));
    EXPECT_TRUE(langues[1].coche);
    EXPECT_FALSE(langues[0].coche);
}

TEST_F(Menus, themeTicksFollowTheSettings)
{
    sources->lesThemes = {{QStringLiteral("aube"), QStringLiteral("Aube"), false},
                          {QStringLiteral("encre"), QStringLiteral("Encre"), true}};
    auto items = menus.contenu(QStringLiteral("Thème"));
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[0].coche) << "Nuit électrique by default";
    EXPECT_EQ(items[3].titre, QStringLiteral("Aube — clair"));
    EXPECT_EQ(items[4].titre, QStringLiteral("Encre — sombre"));

    regler(QStringLiteral("themeNomme"), QStringLiteral("aube"));
    regler(QStringLiteral("themeRPG"), true);
    items = menus.contenu(QStringLiteral("Thème"));
    QStringList coches;
    for (const ItemMenu &i : items)
        if (i.coche)
            coches << i.titre;
    EXPECT_EQ(coches, QStringList{QStringLiteral("Épopée (RPG)")});

    regler(QStringLiteral("themeRPG"), false);
    items = menus.contenu(QStringLiteral("Thème"));
    EXPECT_TRUE(items[3].coche);
    EXPECT_FALSE(items[0].coche);
}

TEST_F(Menus, theThemeMenuListsTheKitsNamedThemes)
{
    MenuActions parDefaut;
    const auto &catalogue = ThemesNommes::tous();
    ASSERT_FALSE(catalogue.isEmpty());
    regler(QStringLiteral("themeNomme"), catalogue.last().id);
    const auto items = parDefaut.contenu(QStringLiteral("Thème"));
    ASSERT_EQ(items.size(), 3 + catalogue.size());
    EXPECT_EQ(items.last().objet, catalogue.last().id);
    EXPECT_TRUE(items.last().titre.startsWith(catalogue.last().nom + QStringLiteral(" — ")));
    EXPECT_TRUE(items.last().coche);
    EXPECT_FALSE(items[0].coche);
}

TEST_F(Menus, aBrainSaysWhatItLacksTheToolOrOnlyItsLogin)
{
    sources->lesCerveaux = {{QStringLiteral("claude"), true},
                            {QStringLiteral("grok code"), false},
                            {QStringLiteral("codex"), true, false}};
    regler(QStringLiteral("brainChoice"), QStringLiteral("claude"));
    const auto items = menus.contenu(QStringLiteral("Cerveau"));
    ASSERT_EQ(items.size(), 4);
    EXPECT_FALSE(items[0].coche);
    EXPECT_EQ(items[1].titre, QStringLiteral("Claude"));
    EXPECT_TRUE(items[1].actif && items[1].coche);
    EXPECT_EQ(items[2].titre, QStringLiteral("Grok Code — absent"));
    EXPECT_FALSE(items[2].actif);
    // Installed but not logged in: not "absent", and the way to log in is told.
    EXPECT_EQ(items[3].titre, QStringLiteral("Codex — non connecté"));
    EXPECT_TRUE(items[3].actif);
    EXPECT_TRUE(items[3].infobulle.contains(QStringLiteral("codex login")));
}

TEST_F(Menus, voiceMenuFollowsKeysAndTurnsRealtimeOffWhenNoProviderIsUsable)
{
    regler(QStringLiteral("ttsBackend"), QStringLiteral("cartesia"));
    regler(QStringLiteral("realtimeMode"), true);
    auto items = menus.contenu(QStringLiteral("Voix"));
    const ItemMenu *grok = trouver(items, QStringLiteral("Grok TTS — clé requise (Connexions)"));
    ASSERT_NE(grok, nullptr);
    EXPECT_TRUE(grok->coche);
    EXPECT_FALSE(grok->actif);
    EXPECT_TRUE(trouver(items, QStringLiteral("Système"))->actif);
    EXPECT_FALSE(trouver(items, QStringLiteral("Realtime — bêta"))->actif);
    const ItemMenu *conversation = trouver(items, QStringLiteral("Ouvrir une conversation"));
    EXPECT_FALSE(conversation->actif);
    EXPECT_EQ(conversation->infobulle, QStringLiteral("clé requise — Connexions"));

    ASSERT_EQ(postes.count(), 1);
    EXPECT_EQ(postes.first().first().toString(), QStringLiteral("wx.realtimeIndisponible"));
    EXPECT_EQ(reglage(QStringLiteral("realtimeMode")), QVariant(false));
    menus.contenu(QStringLiteral("Voix"));
    EXPECT_EQ(postes.count(), 1) << "already off: nothing more is posted";

    sources->cles = {QStringLiteral("XAI_API_KEY")};
    items = menus.contenu(QStringLiteral("Voix"));
    ASSERT_NE(trouver(items, QStringLiteral("Grok TTS")), nullptr);
    EXPECT_TRUE(trouver(items, QStringLiteral("Grok TTS"))->actif);
}

TEST_F(Menus, aRegisterWithoutBuiltInTextGetsItsTemplateWhenChosen)
{
    sources->lesRegistres = {
        {QStringLiteral("sobre"), QStringLiteral("Sobre"), QString(), true, false},
        {QStringLiteral("vif"), QStringLiteral("Vif"), QStringLiteral("Rapide"), false, true}};
    const auto items = menus.contenu(QStringLiteral("Voix"));
    const ItemMenu *registres = trouver(items, QStringLiteral("Registre"));
    ASSERT_NE(registres, nullptr);
    ASSERT_EQ(registres->items.size(), 2);
    EXPECT_EQ(registres->items[0].infobulle, QStringLiteral("Aucun registre — écrivez ") + QDir::homePath() +
                                                 QStringLiteral("/brelvo/Tons/sobre.md"));
    EXPECT_EQ(registres->items[1].infobulle, QStringLiteral("Rapide"));

    menus.declencher(QStringLiteral("voixTon"), QStringLiteral("sobre"));
    menus.declencher(QStringLiteral("voixTon"), QStringLiteral("vif"));
    menus.declencher(QStringLiteral("voixTon"), QStringLiteral("inconnu"));
    EXPECT_EQ(sources->prepares, QStringList{QStringLiteral("sobre")});
    EXPECT_EQ(reglage(QStringLiteral("realtimeTon")), QVariant(QStringLiteral("vif")));
}

TEST_F(Menus, withoutTmuxResumableSessionsCannotBeChosen)
{
    auto items = menus.contenu(QStringLiteral("application"));
    const ItemMenu *sessions = trouver(items, QStringLiteral("Sessions reprenables (tmux)"));
    ASSERT_NE(sessions, nullptr);
    EXPECT_TRUE(sessions->coche) << "on when never set";
    EXPECT_EQ(sessions->infobulle, QStringLiteral("les agents locaux survivent à la fermeture de l'app"));

    menus.declencher(QStringLiteral("toggleSessionsReprenables"));
    EXPECT_EQ(reglage(QStringLiteral("sessionsReprenables")), QVariant(false));

    sources->tmux = false;
    items = menus.contenu(QStringLiteral("application"));
    sessions = trouver(items, QStringLiteral("Sessions reprenables — tmux absent"));
    ASSERT_NE(sessions, nullptr);
    EXPECT_FALSE(sessions->actif);
}

// The tick shows what the terminals will do: only a stored Boolean false turns the
// sessions off, and toggling writes the opposite of what was shown.
TEST_F(Menus, resumableSessionsTickReadsTheSettingAsTheTerminalsDo)
{
    const struct {
        const char *cas;
        QVariant stocke;
        bool coche;
    } table[] = {
        {"absent", QVariant(), true},      {"true", QVariant(true), true},
        {"false", QVariant(false), false}, {"text \"false\"", QVariant(QStringLiteral("false")), true},
        {"number 0", QVariant(0), true},
    };
    for (const auto &t : table) {
        SCOPED_TRACE(t.cas);
        {
            auto r = UserDefaults::ouvrir();
            r->remove(QStringLiteral("sessionsReprenables"));
            if (t.stocke.isValid())
                r->setValue(QStringLiteral("sessionsReprenables"), t.stocke);
            r->sync();
        }
        const auto items = menus.contenu(QStringLiteral("application"));
        const ItemMenu *sessions = trouver(items, QStringLiteral("Sessions reprenables (tmux)"));
        ASSERT_NE(sessions, nullptr);
        EXPECT_EQ(sessions->coche, t.coche);
        EXPECT_EQ(sessions->coche, SessionsLocales::activees());
        menus.declencher(QStringLiteral("toggleSessionsReprenables"));
        EXPECT_EQ(reglage(QStringLiteral("sessionsReprenables")), QVariant(!t.coche));
    }
}

TEST_F(Menus, updatesStayVisibleButPointToTheSystemPackages)
{
    const auto items = menus.contenu(QStringLiteral("application"));
    const ItemMenu *majs = trouver(items, QStringLiteral("Rechercher les mises à jour…"));
    ASSERT_NE(majs, nullptr);
    EXPECT_FALSE(majs->actif);
    EXPECT_FALSE(majs->infobulle.isEmpty());
}

TEST_F(Menus, ctrlWClosesTheNodeAndNoItemClosesTheWindow)
{
    QHash<QString, QString> parTouche;
    for (const QVariant &r : menus.raccourcis()) {
        const QVariantMap m = r.toMap();
        for (const QString &s : m.value(QStringLiteral("sequences")).toStringList()) {
            EXPECT_FALSE(parTouche.contains(s)) << "two items on " << s.toStdString();
            parTouche.insert(s, m.value(QStringLiteral("action")).toString());
        }
    }
    EXPECT_EQ(parTouche.value(QStringLiteral("Ctrl+W")), QStringLiteral("fermerNoeud"));
    EXPECT_EQ(parTouche.value(QStringLiteral("Ctrl+Shift+Tab")), QStringLiteral("sceneSuivante"));
    EXPECT_EQ(parTouche.value(QStringLiteral("Ctrl+Shift+Backtab")), QStringLiteral("sceneSuivante"));
    EXPECT_EQ(parTouche.value(QStringLiteral("Ctrl+Shift+E")), QStringLiteral("openEnv"));
    // A terminal keeps Ctrl+Q; the cockpit quits from there on Ctrl+Shift+Q.
    EXPECT_EQ(parTouche.value(QStringLiteral("Ctrl+Q")), QStringLiteral("cadre:quitter"));
    EXPECT_EQ(parTouche.value(QStringLiteral("Ctrl+Shift+Q")), QStringLiteral("cadre:quitter"));
}

TEST_F(Menus, inEnglishEveryTitleComesFromTheCatalogue)
{
    Langue::setOverride(AppLanguage::En);
    QStringList titres;
    for (const MenuBarre &m : menus.barre())
        titres << m.titre;
    EXPECT_EQ(titres,
              (QStringList{QStringLiteral("Harlune"), QStringLiteral("Edit"), QStringLiteral("Connections"),
                           QStringLiteral("Canvas"), QStringLiteral("Window")}));

    // Every title of every menu has an English text, apart from the words both languages share.
    const QStringList communs{QStringLiteral("Canvas"), QStringLiteral("Stage"), QStringLiteral("Auto"),
                              QStringLiteral("Français"), QStringLiteral("English")};
    for (const QString &id :
         {QStringLiteral("application"), QStringLiteral("edition"), QStringLiteral("canvas"),
          QStringLiteral("fenetre"), QStringLiteral("connexions"), QStringLiteral("Voix"),
          QStringLiteral("Thème"), QStringLiteral("Cerveau"), QStringLiteral("Langue")}) {
        Langue::setOverride(AppLanguage::Fr);
        const auto francais = menus.contenu(id);
        Langue::setOverride(AppLanguage::En);
        const auto anglais = menus.contenu(id);
        ASSERT_EQ(francais.size(), anglais.size());
        for (qsizetype i = 0; i < francais.size(); ++i) {
            if (francais[i].genre == ItemMenu::Genre::Separateur || communs.contains(francais[i].titre))
                continue;
            EXPECT_NE(francais[i].titre, anglais[i].titre)
                << id.toStdString() << ": " << francais[i].titre.toStdString();
        }
    }
}

TEST_F(Menus, openingTheKeysFileCreatesItOwnerOnlyFromTheExample)
{
    QStringList ouverts;
    OuvreurFichiers::remplacer([&](const QString &c) {
        ouverts << c;
        return true;
    });
    const QString dossier = MenuActions::dossierTravail();
    ASSERT_TRUE(QDir().mkpath(dossier));
    {
        QFile exemple(dossier + QStringLiteral("/.env.example"));
        ASSERT_TRUE(exemple.open(QIODevice::WriteOnly));
        exemple.write("ANTHROPIC_API_KEY=\n");
    }
    menus.declencher(QStringLiteral("openEnv"));
    const QString env = dossier + QStringLiteral("/.env");
    EXPECT_EQ(ouverts, QStringList{env});
    QFile f(env);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ANTHROPIC_API_KEY=\n"));
    struct stat st {};
    ::stat(QFile::encodeName(env).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";

    // An existing keys file is never replaced.
    {
        QFile ecrase(env);
        ASSERT_TRUE(ecrase.open(QIODevice::WriteOnly));
        ecrase.write("ANTHROPIC_API_KEY=sk-garde\n");
    }
    menus.declencher(QStringLiteral("openEnv"));
    QFile relu(env);
    ASSERT_TRUE(relu.open(QIODevice::ReadOnly));
    EXPECT_EQ(relu.readAll(), QByteArray("ANTHROPIC_API_KEY=sk-garde\n"));

    menus.declencher(QStringLiteral("openMcpJson"));
    EXPECT_EQ(ouverts.last(), dossier + QStringLiteral("/mcp.json"));
}

// With neither the file nor its example, the item still opens something to edit: a commented
// skeleton, owner-only, that the cockpit's own readers accept as empty.
TEST_F(Menus, aMissingSettingsFileWithoutExampleOpensAsACommentedSkeleton)
{
    QStringList ouverts;
    OuvreurFichiers::remplacer([&](const QString &c) {
        ouverts << c;
        return true;
    });
    const QString dossier = MenuActions::dossierTravail();
    QDir(dossier).removeRecursively();
    const struct {
        const char *verbe;
        const char *nom;
    } cas[] = {{"openEnv", ".env"}, {"openMcpJson", "mcp.json"}};
    for (const auto &c : cas) {
        const QString chemin = dossier + u'/' + QString::fromLatin1(c.nom);
        menus.declencher(QString::fromLatin1(c.verbe));
        ASSERT_FALSE(ouverts.isEmpty()) << c.verbe;
        EXPECT_EQ(ouverts.last(), chemin);
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.nom;
        const QByteArray contenu = f.readAll();
        EXPECT_FALSE(contenu.isEmpty()) << c.nom;
        struct stat st {};
        ::stat(QFile::encodeName(chemin).constData(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.nom;
    }
    QFile env(dossier + QStringLiteral("/.env"));
    ASSERT_TRUE(env.open(QIODevice::ReadOnly));
    EXPECT_TRUE(EnvFile::parser(env.readAll()).isEmpty()) << "every line of the skeleton is a comment";
    QFile mcp(dossier + QStringLiteral("/mcp.json"));
    ASSERT_TRUE(mcp.open(QIODevice::ReadOnly));
    const QByteArray json = mcp.readAll();
    EXPECT_TRUE(QJsonDocument::fromJson(json).isObject()) << json.toStdString();
    EXPECT_TRUE(MCPConfigFile::parser(json).isEmpty());
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

// The help the MCP skeleton carries reads in the interface's language.
TEST(SqueletteMcp, ItsHelpIsInTheInterfacesLanguage)
{
    const auto avant = Langue::override();
    for (const AppLanguage langue : {AppLanguage::Fr, AppLanguage::En}) {
        Langue::setOverride(langue);
        const QJsonObject o = QJsonDocument::fromJson(FichierReglages::squeletteMcp()).object();
        EXPECT_EQ(o.value(QStringLiteral("servers")).toObject(), QJsonObject());
        const QString aide = o.value(QStringLiteral("_aide")).toString();
        EXPECT_TRUE(aide.startsWith(langue == AppLanguage::En ? QStringLiteral("One MCP server per entry")
                                                              : QStringLiteral("Un serveur MCP par entrée")))
            << aide.toStdString();
        EXPECT_TRUE(aide.endsWith(langue == AppLanguage::En ? QStringLiteral("is read from .env.")
                                                            : QStringLiteral("se lit dans .env.")))
            << aide.toStdString();
    }
    Langue::setOverride(avant);
}

// The .env skeleton's comments read in the interface's language; its commented keys are the
// same in both, and every line stays a comment.
TEST(SqueletteEnv, ItsCommentsAreInTheInterfacesLanguageAndItsKeysTheSame)
{
    const auto avant = Langue::override();
    struct Cas {
        AppLanguage langue;
        QString premiere, section;
        QStringList absents;
    };
    const Cas cas[] = {
        {AppLanguage::Fr,
         QStringLiteral("# Wexmoor — clés d'intégration."),
         QStringLiteral("# Cerveaux par clé d'API"),
         {QStringLiteral("integration keys"), QStringLiteral("Brains")}},
        {AppLanguage::En,
         QStringLiteral("# Wexmoor — integration keys."),
         QStringLiteral("# Brains by API key"),
         {QStringLiteral("clé"), QStringLiteral("Voix"), QStringLiteral("Intégrations"),
          QStringLiteral("vous")}},
    };
    QStringList clesFrancaises;
    for (const Cas &c : cas) {
        Langue::setOverride(c.langue);
        const QString texte = QString::fromUtf8(FichierReglages::squeletteEnv());
        const QStringList lignes = texte.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lignes.isEmpty());
        EXPECT_TRUE(lignes.first().startsWith(c.premiere)) << lignes.first().toStdString();
        EXPECT_TRUE(lignes.contains(c.section)) << texte.toStdString();
        for (const QString &absent : c.absents)
            EXPECT_FALSE(texte.contains(absent)) << absent.toStdString() << " in\n" << texte.toStdString();
        QStringList cles;
        for (const QString &l : lignes) {
            EXPECT_TRUE(l.startsWith(u'#')) << l.toStdString();
            if (l.endsWith(u'='))
                cles << l;
        }
        EXPECT_TRUE(EnvFile::parser(texte.toUtf8()).isEmpty()) << "a key left on";
        if (c.langue == AppLanguage::Fr)
            clesFrancaises = cles;
        else
            EXPECT_EQ(cles, clesFrancaises);
    }
    EXPECT_EQ(clesFrancaises.size(), 10);
    Langue::setOverride(avant);
}

// What stops the file from being made is said, not left to stderr.
TEST_F(Menus, aSettingsFileThatCannotBeMadeIsToldToTheUser)
{
    OuvreurFichiers::remplacer([](const QString &) { return true; });
    const QString dossier = MenuActions::dossierTravail();
    QDir(dossier).removeRecursively();
    // The workspace folder is a file: nothing can be created in it.
    {
        QFile bouchon(dossier);
        ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }
    QStringList dits;
    BusWx::observer(QStringLiteral("wx.signaler"), cockpit.get(),
                    [&](const QVariant &v) { dits << v.toString(); });
    menus.declencher(QStringLiteral("openEnv"));
    QFile::remove(dossier);
    ASSERT_EQ(dits.size(), 1);
    EXPECT_TRUE(
        dits.first().startsWith(QStringLiteral("Impossible de créer ") + dossier + QStringLiteral("/.env")))
        << dits.first().toStdString();
}

// With no program for the file on the desktop, the user is told, and the file shows as text
// in the cockpit: an opener's complaint on standard error is seen by nobody.
TEST_F(Menus, aSettingsFileNoProgramOpensIsShownAsText)
{
    OuvreurFichiers::remplacer([](const QString &) { return false; });
    QStringList dits, enTexte;
    BusWx::observer(QStringLiteral("wx.signaler"), cockpit.get(),
                    [&](const QVariant &v) { dits << v.toString(); });
    BusWx::observer(QStringLiteral("wx.ouvrirEnTexte"), cockpit.get(),
                    [&](const QVariant &v) { enTexte << v.toString(); });
    menus.declencher(QStringLiteral("openMcpJson"));
    for (int i = 0; i < 20 && enTexte.isEmpty(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(dits,
              QStringList{QStringLiteral("Aucun programme n'ouvre mcp.json sur cette machine — je l'ouvre "
                                         "en texte ici.")});
    EXPECT_EQ(enTexte, QStringList{MenuActions::dossierTravail() + QStringLiteral("/mcp.json")});

    // Opened by the desktop, nothing more is said.
    OuvreurFichiers::remplacer([](const QString &) { return true; });
    menus.declencher(QStringLiteral("openMcpJson"));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(dits.size(), 1);
    EXPECT_EQ(enTexte.size(), 1);
}

// The voice's registers, named in the kit in French, are listed in the interface language.
TEST(SourcesMenuParDefaut, NamesTheRegistersInTheInterfaceLanguage)
{
    QStringList titres;
    Langue::setOverride(AppLanguage::En);
    for (const SourcesMenu::Registre &r : SourcesMenuParDefaut().registres())
        titres << r.titre;
    Langue::setOverride(std::nullopt);
    EXPECT_TRUE(titres.contains(QStringLiteral("Plain"))) << titres.join(u',').toStdString();
    EXPECT_FALSE(titres.contains(QStringLiteral("Sobre"))) << titres.join(u',').toStdString();
}

// The task announcements' item shows the setting the settings window writes, old key included,
// read again at each opening; chosen, it turns it the other way under the current key.
TEST(SourcesMenuParDefaut, TheTaskAnnouncementsItemShowsTheStoredSetting)
{
    const struct {
        const char *nom;
        QVariant annonces, ancienne;
        bool actif;
    } cas[] = {
        {"nothing stored", {}, {}, true},
        {"turned off", false, {}, false},
        {"turned on over an old off", true, false, true},
        {"only the old key, off", {}, false, false},
    };
    const auto langue = Langue::override();
    Langue::setOverride(AppLanguage::Fr);
    auto reglages = UserDefaults::ouvrir();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        for (const auto &[cle, valeur] :
             {std::pair{"annoncesTaches", c.annonces}, {"calloutsConversation", c.ancienne}})
            valeur.isValid() ? reglages->setValue(QLatin1String(cle), valeur)
                             : reglages->remove(QLatin1String(cle));
        const SourcesMenu::AnnoncesTaches a = SourcesMenuParDefaut().annoncesTaches();
        EXPECT_EQ(a.actif, c.actif);
        EXPECT_EQ(a.titre, QStringLiteral("Annonces de tâches"));
        EXPECT_FALSE(a.detail.isEmpty());
    }
    reglages->remove(QStringLiteral("annoncesTaches"));
    reglages->remove(QStringLiteral("calloutsConversation"));
    Langue::setOverride(langue);
}

// The menu finds tmux where the terminals would: their PATH adds the usual folders even
// when the app was started with a bare one.
TEST(SourcesMenuParDefaut, FindsTmuxWhereTheTerminalsWould)
{
    const QByteArray avant = qgetenv("PATH");
    qputenv("PATH", "/nulle-part");
    const bool present = SourcesMenuParDefaut().tmuxPresent();
    qputenv("PATH", avant);
    EXPECT_TRUE(present) << "tmux is a test dependency, installed in a standard folder";
}

namespace {

// Every item of a menu and of its submenus, depth first.
void aplatir(const QList<ItemMenu> &items, QList<ItemMenu> &tous)
{
    for (const ItemMenu &i : items) {
        tous << i;
        aplatir(i.items, tous);
    }
}

QList<ItemMenu> tousLesItems(MenuActions &menus)
{
    QList<ItemMenu> tous;
    for (const QString &id :
         {QStringLiteral("application"), QStringLiteral("edition"), QStringLiteral("connexions"),
          QStringLiteral("canvas"), QStringLiteral("fenetre"), QStringLiteral("Thème"),
          QStringLiteral("Cerveau"), QStringLiteral("Voix"), QStringLiteral("Langue")})
        aplatir(menus.contenu(id), tous);
    return tous;
}

} // namespace

TEST_F(Menus, anItemWhoseNotificationNobodyCarriesOutIsDisabled)
{
    sources->cles = {QStringLiteral("XAI_API_KEY"), QStringLiteral("OPENAI_API_KEY")};
    sources->lesThemes = {{QStringLiteral("aube"), QStringLiteral("Aube"), false}};
    sources->lesCerveaux = {{QStringLiteral("claude"), true}};
    cockpit.reset();

    // Whatever an enabled item posts has an observer: nothing enabled is lost on the bus.
    int postants = 0;
    for (const ItemMenu &i : tousLesItems(menus)) {
        const auto p = MenuActions::poste(i.action, i.objet);
        if (!p)
            continue;
        ++postants;
        if (!BusWx::observe(p->nom)) {
            EXPECT_FALSE(i.actif) << i.titre.toStdString() << " posts " << p->nom.data()
                                  << ", observed by nobody";
        }
    }
    EXPECT_GT(postants, 20);

    // The settings window's items come alive with an observer of its notification, and go
    // when it goes.
    const QStringList reglages{QStringLiteral("Réglages…"), QStringLiteral("Veilleuse…"),
                               QStringLiteral("Configurer les connexions…"),
                               QStringLiteral("Réglages de la voix…")};
    const auto etats = [&] {
        QStringList actifs;
        for (const ItemMenu &i : tousLesItems(menus))
            if (reglages.contains(i.titre) && i.actif)
                actifs << i.titre;
        return actifs;
    };
    EXPECT_TRUE(etats().isEmpty()) << etats().join(u',').toStdString();
    int ouvertures = 0;
    {
        QObject fenetreReglages;
        BusWx::observer(QStringLiteral("wx.ouvrirReglages"), &fenetreReglages,
                        [&](const QVariant &) { ++ouvertures; });
        EXPECT_EQ(etats().size(), reglages.size()) << etats().join(u',').toStdString();
        menus.declencher(QStringLiteral("openReglages"));
        EXPECT_EQ(ouvertures, 1);
    }
    EXPECT_TRUE(etats().isEmpty()) << etats().join(u',').toStdString();

    // Items carried out here, without a notification, stay enabled.
    const auto items = menus.contenu(QStringLiteral("application"));
    EXPECT_TRUE(trouver(items, QStringLiteral("À propos de Harlune"))->actif);
    EXPECT_TRUE(trouver(items, QStringLiteral("Sessions reprenables (tmux)"))->actif);
    EXPECT_TRUE(trouver(menus.contenu(QStringLiteral("connexions")), QStringLiteral("Ouvrir .env…"))->actif);
}

TEST_F(Menus, theStageKeyIsOneNoOtherShortcutTakes)
{
    QString stage;
    QStringList autres;
    for (const QVariant &r : menus.raccourcis()) {
        const QVariantMap m = r.toMap();
        const QStringList s = m.value(QStringLiteral("sequences")).toStringList();
        (m.value(QStringLiteral("action")) == QStringLiteral("basculerStage") ? stage
                                                                              : autres.emplace_back()) =
            s.first();
    }
    ASSERT_FALSE(stage.isEmpty());
    EXPECT_FALSE(autres.contains(stage));
    // While a terminal holds the keyboard, Ctrl+Shift+K is the palette's Ctrl+K.
    EXPECT_NE(stage, QStringLiteral("Ctrl+Shift+K"));
    EXPECT_TRUE(stage.startsWith(QStringLiteral("Ctrl+Shift+")))
        << "a terminal would keep " << stage.toStdString();
    // The texts that name the stage's key (the aviary button's tooltip, the palette's table)
    // write it ⌘⇧K, and show it as the key bound here.
    EXPECT_EQ(ToucheAffichee::texte(QStringLiteral("Volière (⌘⇧K) — l'agent plein cadre, la liste à droite")),
              QStringLiteral("Volière (") + stage +
                  QStringLiteral(") — l'agent plein cadre, la liste à droite"));
}

TEST_F(Menus, editCommandsAreLiveOnlyWhereTheFocusedFieldCanCarryThemOut)
{
    QQmlEngine moteur;
    QQmlComponent composant(&moteur);
    composant.setData("import QtQuick\nTextInput {}", {});
    std::unique_ptr<QObject> champ(composant.create());
    ASSERT_TRUE(champ) << composant.errorString().toStdString();
    const auto possibles = [&](QObject *cible) {
        QStringList l;
        for (const QString &c :
             {QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("cut"), QStringLiteral("copy"),
              QStringLiteral("paste"), QStringLiteral("selectAll")})
            if (MenuActions::commandeEditionPossible(cible, c))
                l << c;
        return l.join(u' ');
    };
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(possibles(champ.get()), QString());

    QMetaObject::invokeMethod(champ.get(), "insert", Q_ARG(int, 0),
                              Q_ARG(QString, QStringLiteral("bonjour")));
    EXPECT_EQ(possibles(champ.get()), QStringLiteral("undo selectAll"));
    QMetaObject::invokeMethod(champ.get(), "selectAll");
    EXPECT_EQ(possibles(champ.get()), QStringLiteral("undo cut copy selectAll"));
    QMetaObject::invokeMethod(champ.get(), "copy");
    EXPECT_EQ(possibles(champ.get()), QStringLiteral("undo cut copy paste selectAll"));
    champ->setProperty("readOnly", true);
    QMetaObject::invokeMethod(champ.get(), "selectAll");
    EXPECT_EQ(possibles(champ.get()), QStringLiteral("copy selectAll"));

    // Nothing, or an object that has no such command, takes none.
    QObject rien;
    EXPECT_EQ(possibles(nullptr), QString());
    EXPECT_EQ(possibles(&rien), QString());
    EXPECT_FALSE(MenuActions::commandeEditionPossible(champ.get(), QStringLiteral("deleteLater")));
}
