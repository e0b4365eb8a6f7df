#include "headless/RepriseExterieure.h"

#include "headless/Comptes.h"
#include "kit/agents/AgentCLI.h"
#include "kit/sessions/SessionsExterieures.h"
#include "platform/FileDeFond.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "scenes/SceneWorkspace.h"
#include "settings/FlagsCLI.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/EnvTerminal.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/RenduTUI.h"
#include "terminals/TerminauxStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>

// One line per check of a scene's folder, with what came of it.
Q_LOGGING_CATEGORY(lcReprise, "wx.reprise", QtInfoMsg)

namespace RepriseDuDossier {

bool activee()
{
    const QVariant v = UserDefaults::ouvrir()->value(QStringLiteral("reprendreSessionDuDossier"));
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

} // namespace RepriseDuDossier

MemoireReprises &MemoireReprises::partage()
{
    static MemoireReprises memoire{.rejointes = {}, .enVol = {}, .maison = QDir::homePath()};
    return memoire;
}

bool MemoireReprises::dejaRejointe(const QString &scene, const QString &sessionId) const
{
    return rejointes.value(scene).contains(sessionId);
}

void MemoireReprises::noter(const QString &scene, const QString &sessionId)
{
    rejointes[scene].insert(sessionId);
}

namespace ScanSessionsExterieures {

namespace {

constexpr qint64 fraicheurMs = TriExterieures::fraicheur * 1000;

bool frais(const QDateTime &modifieLe, const QDateTime &maintenant)
{
    return modifieLe.msecsTo(maintenant) <= fraicheurMs;
}

// One thread: scans run one after another and never on the GUI thread.
QThreadPool &filScan()
{
    static QThreadPool *fil = [] {
        QThreadPool *p = FileDeFond::creer(1, 3000);
        p->setObjectName(QStringLiteral("harlune.exterieures.scan"));
        return p;
    }();
    return *fil;
}

} // namespace

QList<Journal> journaux(const QString &dossier)
{
    QList<Journal> liste;
    const QFileInfoList entrees = QDir(dossier).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : entrees) {
        if (f.suffix() != CheminProjets::extensionJournal)
            continue;
        const QDateTime date = f.lastModified();
        if (!date.isValid())
            continue;
        liste.append(
            {.chemin = f.absoluteFilePath(), .modifieLe = date, .taille = std::max<qint64>(f.size(), 0)});
    }
    return liste;
}

std::optional<std::pair<QString, bool>> queue(const QString &chemin, qint64 taille)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool partielle = false;
    if (taille > LecteurQueueJSONL::tailleQueue) {
        (void)f.seek(taille - LecteurQueueJSONL::tailleQueue);
        partielle = true;
    }
    // Read no further than the tail's length, should the file have grown since it was listed.
    const QByteArray octets = f.read(LecteurQueueJSONL::tailleQueue);
    if (octets.isEmpty())
        return std::nullopt;
    return std::pair(QString::fromUtf8(octets), partielle);
}

QList<SessionExterieure> scanner(const QString &cwd, const QString &home, const QDateTime &maintenant)
{
    const QString reel = QFileInfo(cwd).canonicalFilePath();
    const QString dossier = CheminProjets::dossier(reel.isEmpty() ? cwd : reel, home);
    QList<Journal> liste = journaux(dossier);
    liste.removeIf([&](const Journal &j) { return !frais(j.modifieLe, maintenant); });
    std::stable_sort(liste.begin(), liste.end(),
                     [](const Journal &a, const Journal &b) { return a.modifieLe > b.modifieLe; });
    QList<SessionExterieure> sessions;
    for (const Journal &j : liste.mid(0, lusAuPlus)) {
        const auto q = queue(j.chemin, j.taille);
        if (!q)
            continue;
        const QStringList lignes = LecteurQueueJSONL::lignes(q->first, q->second);
        if (auto s = LecteurQueueJSONL::session(lignes, j.chemin, j.taille, j.modifieLe))
            sessions.append(std::move(*s));
    }
    return sessions;
}

void scannerEnFond(const QString &cwd, const QString &home, const QDateTime &maintenant, QObject *garde,
                   std::function<void(QList<SessionExterieure>)> ensuite)
{
    QPointer<QObject> cible(garde);
    filScan().start([cwd, home, maintenant, cible, ensuite = std::move(ensuite)] {
        QList<SessionExterieure> trouvees = scanner(cwd, home, maintenant);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(app, [cible, ensuite, trouvees = std::move(trouvees)] {
            if (cible)
                ensuite(trouvees);
        });
    });
}

} // namespace ScanSessionsExterieures

bool idConversationSur(const QString &id)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    return uuid.match(id).hasMatch();
}

namespace {

void noter(const QString &cwd, const QString &issue)
{
    qCInfo(lcReprise).noquote() << QStringLiteral("Reprise dans %1 : %2").arg(cwd, issue);
}

void apresLeScan(AppState &app, const QString &scene, const QString &cwd, const QDateTime &maintenant,
                 QList<SessionExterieure> trouvees)
{
    if (app.geo().sceneActive() != scene || app.geo().dossierDeSceneCourante() != cwd)
        return noter(cwd, QStringLiteral("la scène a changé pendant la recherche."));
    if (claudeDuPlateauSurLeDossierDeScene(app))
        return noter(cwd, QStringLiteral("claude y travaille déjà."));
    // A transcript whose id is not a conversation id cannot be resumed (and would reach
    // claude's command line as an option).
    trouvees.removeIf([](const SessionExterieure &s) { return !idConversationSur(s.sessionId); });
    const QList<SessionExterieure> retenues = TriExterieures::retenir(
        std::move(trouvees), maintenant, TriExterieures::fraicheur, TriExterieures::cap);
    if (retenues.isEmpty())
        return noter(cwd, QStringLiteral("aucune conversation récente."));
    // Only the newest: an older one is never tried instead.
    const QString id = retenues.first().sessionId;
    if (MemoireReprises::partage().dejaRejointe(scene, id))
        return noter(cwd, QStringLiteral("%1 déjà rejointe.").arg(id));
    noter(cwd, adopterSessionExterieure(app, retenues.first())
                   ? QStringLiteral("%1 rejointe.").arg(id)
                   : QStringLiteral("%1 n'a pas pu s'ouvrir.").arg(id));
}

} // namespace

void reprendreLaSessionDuDossier(AppState &app, const QString &home, const QDateTime &maintenant)
{
    if (app.demoSeed)
        return;
    // The folder first: a scene without one (most switches) never reads the setting.
    const std::optional<QString> cwd = app.geo().dossierDeSceneCourante();
    if (!cwd || !RepriseDuDossier::activee())
        return;
    if (claudeDuPlateauSurLeDossierDeScene(app))
        return noter(*cwd, QStringLiteral("claude y travaille déjà."));
    const QString scene = app.geo().sceneActive();
    MemoireReprises &memoire = MemoireReprises::partage();
    if (memoire.enVol.contains(scene))
        return;
    memoire.enVol.insert(scene);
    QPointer<AppState> garde(&app);
    ScanSessionsExterieures::scannerEnFond(
        *cwd, home, maintenant, &app,
        [garde, scene, cwd = *cwd, maintenant](QList<SessionExterieure> trouvees) {
            MemoireReprises::partage().enVol.remove(scene);
            if (garde)
                apresLeScan(*garde, scene, cwd, maintenant, std::move(trouvees));
        });
}

bool claudeDuPlateauSurLeDossierDeScene(AppState &app)
{
    const std::optional<QString> dossier = app.geo().dossierDeSceneCourante();
    if (!dossier)
        return false;
    const QString claude = AgentCLI::claude().id;
    // The scene's own claude, still to come back after a restart: its conversation is no
    // outside one, and resuming it beside the re-attached session would run it twice.
    if (OperationsScenes::aRamener(app, claude))
        return true;
    const QString scene = SceneWorkspace::normaliserDossier(*dossier);
    const QList<SessionTerminal> sessions = app.terminaux().sessions();
    return std::any_of(sessions.begin(), sessions.end(), [&](const SessionTerminal &s) {
        return s.cli.id == claude && CycleTerminal::estVivant(s.vie) &&
               SceneWorkspace::normaliserDossier(s.cwd) == scene;
    });
}

std::optional<QString> adopterSessionExterieure(AppState &app, const SessionExterieure &session)
{
    const std::optional<QString> dossier = app.geo().dossierDeSceneCourante();
    if (!dossier || !idConversationSur(session.sessionId))
        return std::nullopt;
    const AgentCLI claude = FlagsCLI::armer(AgentCLI::claude());
    const std::optional<QString> binaire = claude.binaire();
    if (!binaire)
        return std::nullopt;
    QMap<QString, QString> env =
        EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), *dossier);
    const QMap<QString, QString> compte = Comptes::envSupplement(claude.id, *UserDefaults::ouvrir());
    for (auto it = compte.cbegin(); it != compte.cend(); ++it)
        env.insert(it.key(), it.value());
    env.remove(QStringLiteral("COLORTERM"));
    // The conversation is resumed as the terminal resumes any claude conversation: "--resume <id>"
    // last, in place of the fresh identity a new claude terminal is given (claude refuses both).
    const std::optional<QString> id = app.posteTerminaux().ouvrirTerminal(
        AgentCLI::claude(),
        {.reprendreFil = session.sessionId,
         .config =
             ConfigTerminal{
                 .binaire = *binaire, .arguments = RenduTUI::arguments(claude), .cwd = *dossier, .env = env},
         .reason = QStringLiteral("exterieure-reprise")});
    if (!id)
        return std::nullopt;
    MemoireReprises::partage().noter(app.geo().sceneActive(), session.sessionId);
    app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Session rejointe : %@"), session.extrait()));
    return id;
}
