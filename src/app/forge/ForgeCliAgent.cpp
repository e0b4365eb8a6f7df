#include "forge/ForgeCliAgent.h"

#include "brains/ClaudeBridge.h"
#include "brains/CodexBrain.h"
#include "forge/EncadrementBac.h"
#include "forge/ForgeTexte.h"
#include "forge/LimitesBac.h"
#include "kit/door/PorteControle.h"
#include "kit/texte/Graphemes.h"
#include "shell/Traduction.h"
#include "terminals/EnvTerminal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace ForgeCliAgent {

Cadre Cadre::courant(const QString &dossierEtat)
{
    return {QDir::homePath(), dossierEtat, PorteControle::dossierSupport(), qEnvironmentVariable("XDG_RUNTIME_DIR"),
            ForgeBac::lanceurParDefaut, EnvTerminal::environnementProcessus()};
}

QMap<QString, QString> curatedEnv(const QString &home, const std::optional<QString> &tmpdir,
                                  const QMap<QString, QString> &source)
{
    QMap<QString, QString> env{
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/local/bin:/opt/homebrew/bin:") + home +
                                     QStringLiteral("/.local/bin")},
        {QStringLiteral("HOME"), home},
        {QStringLiteral("TERM"), source.value(QStringLiteral("TERM"), QStringLiteral("xterm-256color"))},
    };
    const QString utilisateur = source.contains(QStringLiteral("USER"))      ? source.value(QStringLiteral("USER"))
                                : source.contains(QStringLiteral("LOGNAME")) ? source.value(QStringLiteral("LOGNAME"))
                                                                             : QFileInfo(home).fileName();
    if (!utilisateur.isEmpty()) {
        env.insert(QStringLiteral("USER"), utilisateur);
        env.insert(QStringLiteral("LOGNAME"), utilisateur);
    }
    for (const char *nom : {"LANG", "LC_ALL"})
        if (source.contains(QLatin1String(nom)))
            env.insert(QLatin1String(nom), source.value(QLatin1String(nom)));
    if (tmpdir)
        env.insert(QStringLiteral("TMPDIR"), *tmpdir);
    else if (source.contains(QStringLiteral("TMPDIR")))
        env.insert(QStringLiteral("TMPDIR"), source.value(QStringLiteral("TMPDIR")));
    return env;
}

QString instruction()
{
    return QStringLiteral("Tu es un forgeron d'artefacts. Tu travailles DANS un chantier (le dossier courant).\n"
                          "Les fichiers d'entrée sont dans entrants/. Tu écris TOUT livrable dans sortants/.\n"
                          "Règles : reste dans le chantier (jamais de chemin absolu, jamais de ..), n'accède\n"
                          "pas au réseau, produis exactement le livrable demandé par la mission. Quand c'est\n"
                          "fait, annonce en une phrase le fichier produit dans sortants/ et son type.");
}

QStringList argumentsClaude(int maxTours)
{
    return {QStringLiteral("-p"),
            QStringLiteral("--output-format"),
            QStringLiteral("stream-json"),
            QStringLiteral("--include-partial-messages"),
            QStringLiteral("--verbose"),
            QStringLiteral("--max-turns"),
            QString::number(maxTours),
            QStringLiteral("--strict-mcp-config"),
            QStringLiteral("--allowedTools"),
            QStringLiteral("Read,Write,Edit,Bash,Glob,Grep"),
            QStringLiteral("--system-prompt"),
            instruction()};
}

QStringList argumentsCodex(bool externallySandboxed)
{
    return {QStringLiteral("exec"),
            QStringLiteral("--skip-git-repo-check"),
            QStringLiteral("-s"),
            externallySandboxed ? QStringLiteral("danger-full-access") : QStringLiteral("workspace-write"),
            QStringLiteral("--color"),
            QStringLiteral("never"),
            QStringLiteral("-c"),
            QStringLiteral("model_reasoning_effort=\"high\""),
            QStringLiteral("-")};
}

QString bruit(const CLIProcessResult &resultat, qsizetype max)
{
    const QString texte = (ForgeTexte::utf8(resultat.stderrData).value_or(QString()) + u'\n' +
                           ForgeTexte::utf8(resultat.stdoutData).value_or(QString()))
                              .trimmed();
    qsizetype enTrop = Graphemes::compter(texte) - max;
    if (enTrop <= 0)
        return texte;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texte);
    qsizetype debut = 0;
    while (enTrop-- > 0)
        debut = f.toNextBoundary();
    return texte.mid(debut);
}

ForgeBac::CadreAgent cadreBac(const Cadre &cadre, const QString &chantierReel, const QString &outilReel)
{
    ForgeBac::CadreAgent c;
    c.chantierReel = chantierReel;
    c.home = cadre.home;
    // Only folders that exist: a mount point cannot be made in the read-only system.
    for (const QString &d : {cadre.dossierEtat, cadre.dossierPorte, cadre.runtime})
        if (!d.isEmpty() && QFileInfo(d).isDir())
            c.caches.append(QFileInfo(d).absoluteFilePath());
    for (const char *nom : {"/.claude", "/.codex", "/.claude.json", "/.codex.json"}) {
        const QString chemin = cadre.home + QLatin1String(nom);
        if (QFileInfo::exists(chemin))
            c.ecritures.append(chemin);
    }
    c.outil = outilReel;
    c.dossierOutil = QFileInfo(outilReel).absolutePath();
    return c;
}

QCoro::Task<Sortie> executer(QString id, std::optional<QString> executable, QString mission, ForgeChantier chantier,
                             double timeout, Cadre cadre)
{
    QStringList argumentsOutil;
    if (id == u"claude")
        argumentsOutil = argumentsClaude(24);
    else if (id == u"codex")
        argumentsOutil = argumentsCodex(true);
    if (argumentsOutil.isEmpty() || !executable)
        co_return Sortie{};
    // Each awaited task is named before its co_await: g++ 12 destroys the temporaries of a
    // co_await expression (copied arguments, the task itself) twice.
    QCoro::Task<std::expected<void, QString>> verification = ForgeBac::verifier(cadre.lanceur);
    if (const auto bac = co_await std::move(verification); !bac)
        co_return Sortie{false, Lf(QStringLiteral("Bac à sable indisponible : %@"), bac.error())};

    const QString canonique = QFileInfo(chantier.racine).canonicalFilePath();
    const QString chantierReel = canonique.isEmpty() ? chantier.racine : canonique;
    const QString outilReel = QFileInfo(*executable).canonicalFilePath();
    const QStringList arguments =
        ForgeBac::argumentsAgent(cadreBac(cadre, chantierReel, outilReel.isEmpty() ? *executable : outilReel),
                                 argumentsOutil);
    const auto env = curatedEnv(cadre.home, QStringLiteral("/tmp"), cadre.environnement);

    ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()), QStringLiteral("outil"),
                          QStringLiteral("cli:") + id + QStringLiteral(" démarrée"), id},
                         chantier.journal());
    const LimitesBac &limites = cadre.limites;
    const EncadrementBac encadre = EncadrementBac::choisir(limites, cadre.capacites);
    QString dit;
    // Said before the run, which may take the machine's memory.
    if (!encadre.nonBorne.isEmpty()) {
        ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()),
                              QStringLiteral("limite"), encadre.nonBorne, id},
                             chantier.journal());
        if (cadre.avertir)
            cadre.avertir(encadre.nonBorne);
        dit = encadre.nonBorne + u'\n';
    }
    auto lancement =
        CLIRunner::run(encadre.programme(cadre.lanceur), encadre.arguments(cadre.lanceur, arguments),
                       encadre.environnement(env), timeout, chantierReel, mission.toUtf8(), {},
                       encadre.bornes(limites.sortie));
    const auto r = co_await std::move(lancement);
    if (!r)
        co_return Sortie{false, r.error().nom + u' ' + r.error().description()};
    dit += bruit(*r, 2000);
    if (r->sortieCoupee)
        dit += u'\n' + limites.ligneCoupure();
    for (const QString &phrase : limites.refus(*r, encadre.plein(), encadre.tues())) {
        ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()), QStringLiteral("limite"),
                              phrase, id},
                             chantier.journal());
        dit += u'\n' + phrase;
    }
    co_return Sortie{!r->timedOut && !r->parSignal && r->exitCode == 0 && !r->sortieCoupee, dit};
}

QCoro::Task<Sortie> executerDetaille(BrainPtr brain, QString mission, ForgeChantier chantier, double timeout,
                                     Cadre cadre)
{
    const QString id = brain ? brain->id() : QString();
    const std::optional<QString> executable = id == u"claude"  ? ClaudeBridge::locateBinary()
                                              : id == u"codex" ? CodexBrain::locateBinary()
                                                               : std::nullopt;
    QCoro::Task<Sortie> execution =
        executer(id, executable, std::move(mission), std::move(chantier), timeout, std::move(cadre));
    co_return co_await std::move(execution);
}

} // namespace ForgeCliAgent
