#include "headless/AdaptateurTerminal.h"

#include "kit/fichiers/CheminStandard.h"
#include "kit/git/DecitageGit.h"
#include "terminals/EnvTerminal.h"

#include <QDir>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringDecoder>

namespace AdaptateurTerminal {

namespace {

std::optional<QString> lancerGit(const QStringList &arguments, const QString &cwd, int timeoutS, bool tolereCode1,
                              const QMap<QString, QString> &envSup)
{
    QProcess processus;
    processus.setProgram(QStringLiteral("/usr/bin/env"));
    processus.setArguments(QStringList{QStringLiteral("git"), QStringLiteral("--no-optional-locks"),
                                       QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false")} +
                           arguments);
    processus.setWorkingDirectory(cwd);
    QMap<QString, QString> cure =
        EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), cwd);
    for (auto it = envSup.cbegin(); it != envSup.cend(); ++it)
        cure.insert(it.key(), it.value());
    QProcessEnvironment env;
    for (auto it = cure.cbegin(); it != cure.cend(); ++it)
        env.insert(it.key(), it.value());
    processus.setProcessEnvironment(env);
    processus.setStandardInputFile(QProcess::nullDevice());
    processus.start();
    if (!processus.waitForStarted())
        return std::nullopt;
    if (!processus.waitForFinished(timeoutS * 1000)) {
        processus.terminate();
        if (!processus.waitForFinished(1000))
            processus.kill();
        processus.waitForFinished(1000);
        return std::nullopt;
    }
    const int code = processus.exitCode();
    if (processus.exitStatus() != QProcess::NormalExit || !(code == 0 || (code == 1 && tolereCode1)))
        return std::nullopt;
    QStringDecoder decodeur(QStringDecoder::Utf8);
    const QString sortie = decodeur.decode(processus.readAllStandardOutput());
    if (decodeur.hasError())
        return std::nullopt;
    return sortie;
}

// Commands that never read a working-tree file through the repository's attributes.
bool sansContenuDeLArbre(const QStringList &arguments)
{
    static const QSet<QString> surs{QStringLiteral("rev-parse"),   QStringLiteral("for-each-ref"),
                                    QStringLiteral("update-ref"),  QStringLiteral("commit-tree"),
                                    QStringLiteral("write-tree"),  QStringLiteral("ls-files"),
                                    QStringLiteral("config"),      QStringLiteral("--version")};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"-c") {
            ++i;
            continue;
        }
        return surs.contains(arguments.at(i));
    }
    return true;
}

} // namespace

std::optional<QMap<QString, QString>> sansFiltres(const QString &cwd, int timeoutS)
{
    // Exit 1: no filter configured anywhere.
    const auto noms = lancerGit({QStringLiteral("config"), QStringLiteral("-z"), QStringLiteral("--name-only"),
                              QStringLiteral("--get-regexp"), QStringLiteral("^filter\\..*\\.(clean|smudge|process)$")},
                             cwd, timeoutS, true, {});
    if (!noms)
        return std::nullopt;
    QStringList pilotes;
    for (const QString &nom : noms->split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        const qsizetype point = nom.lastIndexOf(u'.');
        const QString pilote = nom.mid(7, point - 7);
        if (point > 7 && !pilotes.contains(pilote))
            pilotes.append(pilote);
    }
    // Appended to the settings the environment may already carry; environment pairs take any
    // driver name, where "-c" would cut one holding "=".
    const QMap<QString, QString> cure =
        EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), cwd);
    bool ok = false;
    int n = cure.value(QStringLiteral("GIT_CONFIG_COUNT")).toInt(&ok);
    if (!ok || n < 0)
        n = 0;
    QMap<QString, QString> env;
    for (const QString &pilote : pilotes) {
        for (const auto &[cle, valeur] : {std::pair{"clean", ""}, std::pair{"smudge", ""}, std::pair{"process", ""},
                                          std::pair{"required", "false"}}) {
            env.insert(QStringLiteral("GIT_CONFIG_KEY_%1").arg(n),
                       QStringLiteral("filter.") + pilote + u'.' + QLatin1String(cle));
            env.insert(QStringLiteral("GIT_CONFIG_VALUE_%1").arg(n), QLatin1String(valeur));
            ++n;
        }
    }
    env.insert(QStringLiteral("GIT_CONFIG_COUNT"), QString::number(n));
    return env;
}

std::optional<QString> git(const QStringList &arguments, const QString &cwd, int timeoutS, bool tolereCode1,
                           const QMap<QString, QString> &envSup)
{
    if (envSup.contains(QStringLiteral("GIT_CONFIG_COUNT")) || sansContenuDeLArbre(arguments))
        return lancerGit(arguments, cwd, timeoutS, tolereCode1, envSup);
    auto env = sansFiltres(cwd, timeoutS);
    if (!env)
        return std::nullopt;
    env->insert(envSup);
    return lancerGit(arguments, cwd, timeoutS, tolereCode1, *env);
}

QString cheminNumstat(const QString &champ)
{
    const QString chemin = DecitageGit::deciter(champ);
    const QString fleche = QStringLiteral(" => ");
    if (!chemin.contains(fleche))
        return chemin;
    const qsizetype ouvre = chemin.indexOf(u'{');
    const qsizetype ferme = ouvre < 0 ? -1 : chemin.indexOf(u'}', ouvre);
    if (ouvre >= 0 && ferme > ouvre) {
        const QString dedans = chemin.mid(ouvre + 1, ferme - ouvre - 1);
        QString resultat = chemin.left(ouvre) + dedans.split(fleche).last() + chemin.mid(ferme + 1);
        resultat.replace(QLatin1String("//"), QLatin1String("/"));
        return resultat;
    }
    // "/dev/null => \"caf\\303\\251\"": git quotes each side of the arrow on its own.
    return DecitageGit::deciter(chemin.split(fleche).last());
}

QMap<QString, Chiffres> numstat(const QString &sortie)
{
    QMap<QString, Chiffres> resultat;
    for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList champs = ligne.split(u'\t');
        if (champs.size() < 3)
            continue;
        const QString chemin = cheminNumstat(champs.mid(2).join(u'\t'));
        if (chemin.isEmpty())
            continue;
        Chiffres c;
        if (champs.at(0) == QLatin1String("-") && champs.at(1) == QLatin1String("-")) {
            c.binaire = true;
        } else {
            bool ok = false;
            const qint64 a = champs.at(0).toLongLong(&ok);
            if (ok)
                c.ajouts = a;
            const qint64 r = champs.at(1).toLongLong(&ok);
            if (ok)
                c.retraits = r;
        }
        resultat.insert(chemin, c);
    }
    return resultat;
}

std::optional<QString> reference(const QString &cwd, int timeoutS, const QMap<QString, QString> &envSup)
{
    if (git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"), QStringLiteral("HEAD")}, cwd,
            timeoutS))
        return QStringLiteral("HEAD");
    // No HEAD: before the first commit. Its hash depends on the repository's object format.
    const auto vide = git({QStringLiteral("hash-object"), QStringLiteral("--no-filters"), QStringLiteral("-t"),
                           QStringLiteral("tree"), QStringLiteral("/dev/null")},
                          cwd, timeoutS, false, envSup);
    if (!vide || vide->trimmed().isEmpty())
        return std::nullopt;
    return vide->trimmed();
}

std::optional<ReleveGit> relever(const QString &cwd, int timeoutS)
{
    const auto top = git({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, cwd, timeoutS);
    if (!top || top->trimmed().isEmpty())
        return std::nullopt;
    ReleveGit r;
    r.racine = top->trimmed();
    const auto garde = sansFiltres(cwd, timeoutS);
    if (!garde)
        return std::nullopt;
    // A status git could not give is no clean tree.
    const auto statut = git({QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("-uall")}, cwd,
                            timeoutS, false, *garde);
    if (!statut)
        return std::nullopt;
    r.porcelain = *statut;
    // No program the repository names (external diff, textconv) runs on the agent's files.
    const QStringList mesure{QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"),
                             QStringLiteral("--numstat")};
    auto suivis = git(mesure + QStringList{QStringLiteral("HEAD")}, cwd, timeoutS, false, *garde);
    // Before the first commit the staged files are measured against the empty tree, all of
    // them at once rather than as new files, of which only a few are.
    if (!suivis)
        if (const auto base = reference(cwd, timeoutS, *garde); base && *base != u"HEAD")
            suivis = git(mesure + QStringList{*base}, cwd, timeoutS, false, *garde);
    // Status paths are from the top folder: an agent working in a subfolder still gets its
    // new files measured, and not a same-named file of its own folder.
    const QString neufs =
        numstatNonSuivis(r.porcelain, r.racine, timeoutS, numstat(suivis.value_or(QString())).keys(), *garde);
    QStringList parts;
    for (const QString &p : {suivis.value_or(QString()), neufs})
        if (!p.isEmpty())
            parts.append(p);
    r.numstat = parts.join(u'\n');
    return r;
}

QList<LigneStatut> statuts(const QString &porcelain)
{
    QList<LigneStatut> resultat;
    for (const QString &ligne : porcelain.split(u'\n', Qt::SkipEmptyParts)) {
        if (ligne.size() < 4)
            continue;
        const QString code = ligne.left(2);
        QString reste = ligne.mid(3);
        const qsizetype fleche = reste.indexOf(QLatin1String(" -> "));
        if (fleche >= 0)
            reste = reste.mid(fleche + 4);
        const QString chemin = DecitageGit::deciter(reste);
        if (chemin.isEmpty())
            continue;
        const bool cree = code.startsWith(QLatin1String("??")) || code.startsWith(u'A') || code.endsWith(u'A');
        resultat.append({.chemin = chemin, .nature = cree ? NatureTouche::cree : NatureTouche::modifie});
    }
    return resultat;
}

QString numstatNonSuivis(const QString &porcelain, const QString &cwd, int timeoutS, const QStringList &dejaMesures,
                         const QMap<QString, QString> &envSup)
{
    const QSet<QString> deja(dejaMesures.cbegin(), dejaMesures.cend());
    QStringList sorties;
    qsizetype mesures = 0;
    for (const LigneStatut &l : statuts(porcelain)) {
        if (l.nature != NatureTouche::cree || deja.contains(l.chemin))
            continue;
        if (mesures++ >= nonSuivisMesures)
            break;
        // "--" keeps a name that starts with "-" a path.
        const auto sortie = git({QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"),
                                 QStringLiteral("--numstat"), QStringLiteral("--no-index"), QStringLiteral("--"),
                                 QStringLiteral("/dev/null"), l.chemin},
                                cwd, timeoutS, true, envSup);
        if (sortie && !sortie->trimmed().isEmpty())
            sorties.append(sortie->trimmed());
    }
    return sorties.join(u'\n');
}

QList<ToucheFichier> touches(const QString &porcelain, const QString &numstat, const QString &racine,
                             const QDateTime &date)
{
    const QMap<QString, Chiffres> chiffres = AdaptateurTerminal::numstat(numstat);
    QString r = racine.isEmpty() ? QString() : CheminStandard::standardiser(racine);
    if (r == u"/")
        r.clear();
    QList<ToucheFichier> resultat;
    for (const LigneStatut &l : statuts(porcelain)) {
        ToucheFichier t{.chemin = r.isEmpty() ? l.chemin : r + u'/' + l.chemin, .nature = l.nature, .ajouts = {}, .retraits = {}, .date = date, .tour = {}};
        const auto it = chiffres.constFind(l.chemin);
        if (it != chiffres.cend() && !it->binaire) {
            t.ajouts = it->ajouts;
            t.retraits = it->retraits;
        }
        resultat.append(t);
    }
    return resultat;
}

bool Rafraichisseur::autorise(const QString &cle, const QDateTime &maintenant)
{
    const std::lock_guard garde(m_verrou);
    const auto it = m_derniers.constFind(cle);
    if (it != m_derniers.cend() && (maintenant < *it || it->msecsTo(maintenant) < qint64(m_intervalle * 1000)))
        return false;
    m_derniers.insert(cle, maintenant);
    return true;
}

} // namespace AdaptateurTerminal
