#include "support/OutilsReels.h"

#include "kit/ssh/CommandeSSH.h"

#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <signal.h>
#include <sys/prctl.h>

#include <gtest/gtest.h>

namespace wxtest {

namespace {

// Fake keys: no account lies behind them, and the stand-in takes any.
const QString cleClaude = QStringLiteral("sk-ant-api03-modeles-locaux-factice-00000000000000000000");
const QString cleCodex = QStringLiteral("sk-modeles-locaux-factice");
const QString cleGemini = QStringLiteral("modeles-locaux-factice");

// The pinned codex offers gpt-5.5's users its successor once; gpt-5.5 is the newest model of its
// catalogue that still works with plain function tools.
const QString modeleCodex = QStringLiteral("gpt-5.5");

QString genreBrut(TourModele::Genre g)
{
    switch (g) {
    case TourModele::Genre::texte:
        return QStringLiteral("texte");
    case TourModele::Genre::edition:
        return QStringLiteral("edition");
    case TourModele::Genre::commande:
        return QStringLiteral("commande");
    case TourModele::Genre::erreur:
        return QStringLiteral("erreur");
    case TourModele::Genre::sansFin:
        return QStringLiteral("sans_fin");
    }
    return QString();
}

void ecrireAtomique(const QString &chemin, const QByteArray &octets, bool prive = false)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path())) << chemin.toStdString();
    QSaveFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
    if (prive)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(octets);
    ASSERT_TRUE(f.commit()) << chemin.toStdString();
}

void ecrireJson(const QString &chemin, const QJsonObject &objet)
{
    ecrireAtomique(chemin, QJsonDocument(objet).toJson());
}

// The version of the pinned package, for the fields where a tool notes the last version it
// greeted its user with.
QString versionPaquet(const QString &paquet)
{
    const QString chemin =
        OutilsReels::dossier() + QStringLiteral("/../") + paquet + QStringLiteral("/package.json");
    return QJsonDocument::fromJson(lireFichier(chemin)).object().value(QStringLiteral("version")).toString();
}

QString chaineToml(const QString &texte)
{
    QString t = texte;
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + t + u'"';
}

void configurerClaude(const QString &maison, const QString &base, Accueil accueil, const QStringList &surs)
{
    QJsonObject reglages{
        // claude reads these before anything else, wherever it is started from; the cockpit
        // takes CLAUDE_CODE_* out of its terminals' environment, so they live here.
        {QStringLiteral("env"),
         QJsonObject{
             {QStringLiteral("ANTHROPIC_BASE_URL"), base},
             {QStringLiteral("ANTHROPIC_API_KEY"), cleClaude},
             {QStringLiteral("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"), QStringLiteral("1")},
             {QStringLiteral("DISABLE_AUTOUPDATER"), QStringLiteral("1")},
             {QStringLiteral("DISABLE_TELEMETRY"), QStringLiteral("1")},
             {QStringLiteral("DISABLE_ERROR_REPORTING"), QStringLiteral("1")},
             {QStringLiteral("CLAUDE_CODE_IDE_SKIP_AUTO_INSTALL"), QStringLiteral("1")},
             // Otherwise claude clones its plugin marketplace from GitHub at every start.
             {QStringLiteral("CLAUDE_CODE_DISABLE_OFFICIAL_MARKETPLACE_AUTOINSTALL"), QStringLiteral("1")}}},
    };
    if (accueil == Accueil::pret) {
        // Asking before each tool runs, as a user who turned the automatic mode down.
        reglages.insert(QStringLiteral("permissions"),
                        QJsonObject{{QStringLiteral("defaultMode"), QStringLiteral("default")}});
    }
    ecrireJson(maison + QStringLiteral("/.claude/settings.json"), reglages);
    if (accueil != Accueil::pret)
        return;
    QJsonObject projets;
    for (const QString &dossier : surs)
        projets.insert(dossier, QJsonObject{{QStringLiteral("hasTrustDialogAccepted"), true}});
    const QString version = versionPaquet(QStringLiteral("@anthropic-ai/claude-code"));
    ecrireJson(maison + QStringLiteral("/.claude.json"),
               QJsonObject{
                   {QStringLiteral("hasCompletedOnboarding"), true},
                   {QStringLiteral("lastOnboardingVersion"), version},
                   {QStringLiteral("lastReleaseNotesSeen"), version},
                   // The offer to make the automatic mode the default, answered "no".
                   {QStringLiteral("hasSeenAutoDefaultNudge"), true},
                   // claude asks about a key from its environment once, and keeps its last 20 characters.
                   {QStringLiteral("customApiKeyResponses"),
                    QJsonObject{{QStringLiteral("approved"), QJsonArray{cleClaude.right(20)}},
                                {QStringLiteral("rejected"), QJsonArray{}}}},
                   {QStringLiteral("projects"), projets},
                   // claude's reminder that its prompt sits idle, after 2 s rather than a minute:
                   // every idle claude of the suite meets it, and must stay idle through it.
                   {QStringLiteral("messageIdleNotifThresholdMs"), 2000},
               });
}

void configurerCodex(const QString &maison, const QString &base, Accueil accueil, const QStringList &surs)
{
    QString toml =
        QStringLiteral("model = %1\n"
                       "model_provider = \"modeles-locaux\"\n"
                       "check_for_update_on_startup = false\n"
                       "\n"
                       "[model_providers.modeles-locaux]\n"
                       "name = \"Modèles locaux\"\n"
                       "base_url = %2\n"
                       "experimental_bearer_token = %3\n"
                       "wire_api = \"responses\"\n"
                       // An error turn fails the turn at once.
                       "request_max_retries = 0\n"
                       "stream_max_retries = 0\n"
                       "\n"
                       "[analytics]\n"
                       "enabled = false\n"
                       "\n"
                       "[feedback]\n"
                       "enabled = false\n"
                       "\n"
                       // Otherwise the screen starts a server of its own that outlives it,
                       // after copying its 400 MB program into the home, and updates it.
                       "[features]\n"
                       "daemon_auto_start = false\n"
                       "daemon_updates = false\n")
            .arg(chaineToml(modeleCodex), chaineToml(base + QStringLiteral("/v1")), chaineToml(cleCodex));
    if (accueil == Accueil::pret) {
        toml +=
            QStringLiteral("\n[notice.model_migrations]\n%1 = \"gpt-6-sol\"\n").arg(chaineToml(modeleCodex));
        for (const QString &dossier : surs)
            toml += QStringLiteral("\n[projects.%1]\ntrust_level = \"trusted\"\n").arg(chaineToml(dossier));
    }
    ecrireAtomique(maison + QStringLiteral("/.codex/config.toml"), toml.toUtf8());
}

void configurerGemini(const QString &maison, const QString &base, Accueil accueil, const QStringList &surs)
{
    QJsonObject reglages{
        {QStringLiteral("general"), QJsonObject{{QStringLiteral("enableAutoUpdate"), false},
                                                {QStringLiteral("enableAutoUpdateNotification"), false}}},
        {QStringLiteral("privacy"), QJsonObject{{QStringLiteral("usageStatisticsEnabled"), false}}},
        {QStringLiteral("telemetry"), QJsonObject{{QStringLiteral("enabled"), false}}},
        {QStringLiteral("ide"), QJsonObject{{QStringLiteral("enabled"), false}}},
    };
    if (accueil == Accueil::pret)
        reglages.insert(
            QStringLiteral("security"),
            QJsonObject{{QStringLiteral("auth"),
                         QJsonObject{{QStringLiteral("selectedType"), QStringLiteral("gemini-api-key")}}}});
    ecrireJson(maison + QStringLiteral("/.gemini/settings.json"), reglages);
    // gemini reads its own .env once the folder it runs in is trusted.
    ecrireAtomique(
        maison + QStringLiteral("/.gemini/.env"),
        QStringLiteral("GEMINI_API_KEY=%1\nGOOGLE_GEMINI_BASE_URL=%2\n").arg(cleGemini, base).toUtf8(), true);
    if (accueil != Accueil::pret)
        return;
    QJsonObject confiance;
    for (const QString &dossier : surs)
        confiance.insert(dossier, QStringLiteral("TRUST_FOLDER"));
    ecrireJson(maison + QStringLiteral("/.gemini/trustedFolders.json"), confiance);
}

// The machine's own accounts, base addresses and homes of the tools (or of an enclosing agent):
// gemini's .env never overrides its environment, so one of these would send it elsewhere.
void oterComptes(QProcessEnvironment &env)
{
    static const QStringList prefixes{QStringLiteral("ANTHROPIC_"), QStringLiteral("CLAUDE"),
                                      QStringLiteral("OPENAI_"),    QStringLiteral("CODEX_"),
                                      QStringLiteral("GEMINI_"),    QStringLiteral("GOOGLE_")};
    for (const QString &nom : env.keys())
        if (std::any_of(prefixes.begin(), prefixes.end(),
                        [&](const QString &p) { return nom.startsWith(p); }))
            env.remove(nom);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TourModele TourModele::parle(const QString &si, const QString &texte, int morceaux, int delaiMs)
{
    TourModele t;
    t.si = si;
    t.texte = texte;
    t.morceaux = morceaux;
    t.delaiMs = delaiMs;
    return t;
}

TourModele TourModele::edite(const QString &si, const QString &fichier, const QString &contenu,
                             const QString &puis)
{
    TourModele t;
    t.si = si;
    t.genre = Genre::edition;
    t.texte = puis;
    t.fichier = fichier;
    t.contenu = contenu;
    return t;
}

TourModele TourModele::demande(const QString &si, const QString &commande, const QString &puis)
{
    TourModele t;
    t.si = si;
    t.genre = Genre::commande;
    t.texte = puis;
    t.commande = commande;
    return t;
}

TourModele TourModele::echoue(const QString &si, int statut, const QString &message)
{
    TourModele t;
    t.si = si;
    t.genre = Genre::erreur;
    t.statut = statut;
    t.message = message;
    return t;
}

TourModele TourModele::sansFin(const QString &si)
{
    TourModele t;
    t.si = si;
    t.genre = Genre::sansFin;
    return t;
}

QJsonObject TourModele::json() const
{
    QJsonObject o;
    if (!si.isEmpty())
        o.insert(QStringLiteral("si"), si);
    switch (genre) {
    case Genre::texte:
        o.insert(QStringLiteral("texte"), texte);
        o.insert(QStringLiteral("morceaux"), morceaux);
        o.insert(QStringLiteral("delai_ms"), delaiMs);
        break;
    case Genre::edition:
        o.insert(QStringLiteral("edition"),
                 QJsonObject{{QStringLiteral("fichier"), fichier}, {QStringLiteral("contenu"), contenu}});
        o.insert(QStringLiteral("puis"), texte);
        break;
    case Genre::commande:
        o.insert(QStringLiteral("commande"), commande);
        o.insert(QStringLiteral("puis"), texte);
        break;
    case Genre::erreur:
        o.insert(QStringLiteral("erreur"),
                 QJsonObject{{QStringLiteral("statut"), statut}, {QStringLiteral("message"), message}});
        break;
    case Genre::sansFin:
        o.insert(genreBrut(genre), true);
        break;
    }
    return o;
}

RequeteModele RequeteModele::depuis(const QJsonObject &ligne)
{
    RequeteModele r;
    r.n = ligne.value(QStringLiteral("n")).toInt();
    r.methode = ligne.value(QStringLiteral("methode")).toString();
    r.chemin = ligne.value(QStringLiteral("chemin")).toString();
    r.fil = ligne.value(QStringLiteral("fil")).toString();
    r.modele = ligne.value(QStringLiteral("modele")).toString();
    r.texte = ligne.value(QStringLiteral("texte")).toString();
    r.annexe = ligne.value(QStringLiteral("annexe")).toBool();
    r.genre = ligne.value(QStringLiteral("genre")).toString();
    if (ligne.value(QStringLiteral("tour")).isDouble())
        r.tour = ligne.value(QStringLiteral("tour")).toInt();
    if (ligne.value(QStringLiteral("resultat")).isString())
        r.resultat = ligne.value(QStringLiteral("resultat")).toString();
    return r;
}

// ---------------------------------------------------------------------------------------------

ModelesFactices::~ModelesFactices()
{
    arreter();
}

bool ModelesFactices::demarrer(const QString &dossier)
{
    arreter();
    dossier_ = dossier;
    port_ = 0;
    if (!QDir().mkpath(dossier_))
        return false;
    const QString fichierPort = dossier_ + QStringLiteral("/port");
    QFile::remove(fichierPort);
    jouer(QList<TourModele>{});
    QStringList arguments{fixture(QStringLiteral("agents/modeles-locaux.py")),
                          QStringLiteral("--port-fichier"),
                          fichierPort,
                          QStringLiteral("--scenario"),
                          scenario(),
                          QStringLiteral("--journal"),
                          journal()};
    // Every request kept whole there, to see what a tool's new version sends.
    if (const QString corps = qEnvironmentVariable("WX_MODELES_CORPS");
        !corps.isEmpty() && QDir().mkpath(corps))
        arguments << QStringLiteral("--corps") << corps;
    // A test process that crashes takes its stand-in with it.
    processus_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    processus_.setStandardErrorFile(erreurs());
    processus_.setStandardOutputFile(QProcess::nullDevice());
    processus_.start(QStandardPaths::findExecutable(QStringLiteral("python3")), arguments);
    if (!processus_.waitForStarted(10000))
        return false;
    const bool ecoute = wxtest::attendre(
        [&] {
            return processus_.state() != QProcess::Running || !lireFichier(fichierPort).trimmed().isEmpty();
        },
        20000);
    port_ = quint16(lireFichier(fichierPort).trimmed().toUInt());
    return ecoute && processus_.state() == QProcess::Running && port_ != 0;
}

void ModelesFactices::arreter()
{
    if (processus_.state() == QProcess::NotRunning)
        return;
    processus_.terminate();
    if (!processus_.waitForFinished(5000)) {
        processus_.kill();
        processus_.waitForFinished(5000);
    }
}

QString ModelesFactices::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void ModelesFactices::jouer(const QList<TourModele> &tours)
{
    QJsonArray liste;
    QJsonObject scenario;
    for (const TourModele &t : tours) {
        if (t.si.isEmpty())
            scenario.insert(QStringLiteral("defaut"), t.json());
        else
            liste.append(t.json());
    }
    scenario.insert(QStringLiteral("tours"), liste);
    jouer(QJsonDocument(scenario).toJson());
}

void ModelesFactices::jouer(const QByteArray &scenarioJson)
{
    ecrireAtomique(scenario(), scenarioJson);
}

QList<RequeteModele> ModelesFactices::requetes() const
{
    QList<RequeteModele> liste;
    for (const QByteArray &ligne : lignesFinies(journal()))
        liste.append(RequeteModele::depuis(QJsonDocument::fromJson(ligne).object()));
    return liste;
}

std::optional<RequeteModele>
ModelesFactices::attendre(const std::function<bool(const RequeteModele &)> &condition, int ms)
{
    std::optional<RequeteModele> trouvee;
    qsizetype vues = 0;
    wxtest::attendre(
        [&] {
            const QList<RequeteModele> liste = requetes();
            for (; vues < liste.size() && !trouvee; ++vues)
                if (condition(liste[vues]))
                    trouvee = liste[vues];
            return trouvee.has_value();
        },
        ms);
    return trouvee;
}

// ---------------------------------------------------------------------------------------------

namespace OutilsReels {

QString dossier()
{
    return buildDir() + QStringLiteral("/agents-reels/node_modules/.bin");
}

QString binaire(const QString &outil)
{
    const QFileInfo f(dossier() + u'/' + outil);
    return f.exists() && f.isExecutable() ? f.absoluteFilePath() : QString();
}

bool presents()
{
    return std::all_of(noms.begin(), noms.end(), [](const QString &n) { return !binaire(n).isEmpty(); });
}

void configurer(const QString &maison, const ModelesFactices &modeles, Accueil accueil,
                const QStringList &dossiersSurs)
{
    configurerClaude(maison, modeles.base(), accueil, dossiersSurs);
    configurerCodex(maison, modeles.base(), accueil, dossiersSurs);
    configurerGemini(maison, modeles.base(), accueil, dossiersSurs);
}

void preparer(CockpitReel &cockpit, const ModelesFactices &modeles, Accueil accueil,
              const QStringList &dossiersSurs)
{
    if (!presents())
        GTEST_SKIP()
            << "the real agent tools are installed into build/agents-reels by scripts/install-deps --tests";
    // npm links a global install the same way. gemini is a Node.js script that asks for
    // Node.js 20: the node on PATH may be older (Debian 12's is 18), so its link is a small
    // launcher on the set's own node, as a version manager's shim would be. A key it is given
    // is kept in the home, not in the keyring of the cockpit's session bus, which would ask for
    // a new keyring's password in a window of its own.
    for (const QString &outil : noms) {
        const QString lien = cockpit.maison + QStringLiteral("/.local/bin/") + outil;
        QFile::remove(lien);
        if (outil == u"gemini" && !binaire(QStringLiteral("node")).isEmpty()) {
            ecrireFichier(lien, "#!/bin/sh\nexport DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus\nexec " +
                                    CommandeSSH::guillemeter(binaire(QStringLiteral("node"))).toUtf8() + ' ' +
                                    CommandeSSH::guillemeter(QFileInfo(binaire(outil)).canonicalFilePath()).toUtf8() +
                                    " \"$@\"\n");
            ASSERT_TRUE(QFile::setPermissions(lien, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            continue;
        }
        ASSERT_TRUE(QFile::link(binaire(outil), lien)) << lien.toStdString();
    }
    QStringList surs{cockpit.maison};
    for (const QString &d : dossiersSurs)
        if (!surs.contains(d))
            surs.append(d);
    configurer(cockpit.maison, modeles, accueil, surs);
    oterComptes(cockpit.env);
    // claude's sockets, codex's helpers and gemini's error reports go with the test.
    const QString temporaire = cockpit.racine.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temporaire));
    cockpit.env.insert(QStringLiteral("TMPDIR"), temporaire);
}

void claudeHorsLigne(CockpitReel &cockpit)
{
    const QString lien = cockpit.maison + QStringLiteral("/.local/bin/claude");
    QFile::remove(lien);
    ecrireFichier(lien, "#!/bin/sh\nexport HTTPS_PROXY=http://127.0.0.1:9 HTTP_PROXY=http://127.0.0.1:9 "
                        "NO_PROXY=127.0.0.1,localhost\nexec " +
                            CommandeSSH::guillemeter(binaire(QStringLiteral("claude"))).toUtf8() + " \"$@\"\n");
    ASSERT_TRUE(QFile::setPermissions(lien, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void claudeParLEnvironnement(CockpitReel &cockpit, const ModelesFactices &modeles)
{
    cockpit.env.insert(QStringLiteral("ANTHROPIC_BASE_URL"), modeles.base());
    cockpit.env.insert(QStringLiteral("ANTHROPIC_API_KEY"), cleClaude);
    for (const char *nom : {"DISABLE_AUTOUPDATER", "DISABLE_TELEMETRY", "DISABLE_ERROR_REPORTING"})
        cockpit.env.insert(QString::fromLatin1(nom), QStringLiteral("1"));
}

QProcessEnvironment environnement(const QString &maison)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    oterComptes(env);
    for (const QString &nom : env.keys()) {
        // A tool that stores a key stores it in the home, not in the session's keyring.
        if (nom.startsWith(QStringLiteral("XDG_")) || nom.startsWith(QStringLiteral("TMUX")) ||
            nom == u"DBUS_SESSION_BUS_ADDRESS")
            env.remove(nom);
    }
    const QString temporaire = maison + QStringLiteral("/.tmp");
    QDir().mkpath(temporaire);
    env.insert(QStringLiteral("HOME"), maison);
    env.insert(QStringLiteral("TMPDIR"), temporaire);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    // The set's own node first: gemini asks for Node.js 20.
    env.insert(QStringLiteral("PATH"), dossier() + u':' + env.value(QStringLiteral("PATH")));
    return env;
}

QStringList transcripts(const QString &maison, const QString &outil)
{
    // claude: projects/<folder>/<session>.jsonl; codex: sessions/<y>/<m>/<d>/rollout-*.jsonl;
    // gemini: tmp/<project>/chats/session-*.jsonl.
    QList<QFileInfo> trouves;
    const auto ajouter = [&](const QString &dossier, const QStringList &motifs) {
        for (const QFileInfo &f : QDir(dossier).entryInfoList(motifs, QDir::Files))
            trouves.append(f);
    };
    if (outil == u"claude") {
        for (const QFileInfo &d : QDir(maison + QStringLiteral("/.claude/projects"))
                                      .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            ajouter(d.filePath(), {QStringLiteral("*.jsonl")});
    } else if (outil == u"codex") {
        for (QDirIterator it(maison + QStringLiteral("/.codex/sessions"), {QStringLiteral("rollout-*.jsonl")},
                             QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            trouves.append(QFileInfo(it.next()));
    } else if (outil == u"gemini") {
        for (const QFileInfo &d :
             QDir(maison + QStringLiteral("/.gemini/tmp")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            ajouter(d.filePath() + QStringLiteral("/chats"), {QStringLiteral("session-*")});
    }
    std::sort(trouves.begin(), trouves.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    QStringList chemins;
    for (const QFileInfo &f : trouves)
        chemins.append(f.absoluteFilePath());
    return chemins;
}

} // namespace OutilsReels

} // namespace wxtest
