#include "headless/Jalons.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

constexpr int delai = 5;

std::optional<QString> git(const QStringList &arguments, const QString &cwd, bool tolere = false,
                           const QMap<QString, QString> &env = {})
{
    return AdaptateurTerminal::git(arguments, cwd, delai, tolere, env);
}

std::optional<QString> nonVide(const std::optional<QString> &sortie)
{
    if (!sortie)
        return std::nullopt;
    const QString t = sortie->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

QString RefJalon::encoder(const QString &idDurable)
{
    return QString::fromLatin1(QCryptographicHash::hash(idDurable.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString RefJalon::pour(const QString &idDurable, qint64 tour)
{
    return prefixe.toString() + encoder(idDurable) + QStringLiteral("/tour/") + QString::number(tour);
}

std::optional<qint64> RefJalon::tour(const QString &ref)
{
    if (!ref.startsWith(prefixe))
        return std::nullopt;
    const QStringList pieces = ref.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() < 2 || pieces.at(pieces.size() - 2) != QLatin1String("tour"))
        return std::nullopt;
    bool ok = false;
    const qint64 n = pieces.last().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString CommandesJalon::message(const QString &idDurable, qint64 tour)
{
    return QStringLiteral("harlune: jalon tour %1 — %2").arg(tour).arg(idDurable);
}

QStringList CommandesJalon::commiterArbre(const QString &arbre, const QString &message)
{
    return {QStringLiteral("-c"), QStringLiteral("user.name=Harlune"), QStringLiteral("-c"),
            QStringLiteral("user.email=") + email.toString(), QStringLiteral("-c"), QStringLiteral("commit.gpgsign=false"),
            QStringLiteral("commit-tree"), arbre, QStringLiteral("-m"), message};
}

std::optional<QString> Jalons::photographier(const QString &cwd)
{
    const QString index = QDir::temp().filePath(QStringLiteral("hrl-jalon-index-")
                                                + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // "add" reads the agent's files: no filter its repository names runs on them.
    const auto garde = AdaptateurTerminal::sansFiltres(cwd, delai);
    if (!garde)
        return std::nullopt;
    QMap<QString, QString> env = *garde;
    env.insert(QStringLiteral("GIT_INDEX_FILE"), index);
    // Starting from a copy of the user's index keeps git's stat data, so "add" only hashes
    // the files that changed; "read-tree -m HEAD" then puts back the last commit's
    // content, giving the same tree as a fresh index would.
    bool depart = false;
    if (const auto cheminIndex = nonVide(git({QStringLiteral("rev-parse"), QStringLiteral("--git-path"),
                                              QStringLiteral("index")}, cwd))) {
        const QString source = QDir(cwd).absoluteFilePath(*cheminIndex);
        if (QFile::exists(source) && QFile::copy(source, index))
            depart = git({QStringLiteral("read-tree"), QStringLiteral("-m"), QStringLiteral("HEAD")}, cwd, false, env)
                         .has_value();
    }
    if (!depart) {
        QFile::remove(index);
        git({QStringLiteral("read-tree"), QStringLiteral("HEAD")}, cwd, false, env);
    }
    std::optional<QString> arbre;
    if (git({QStringLiteral("add"), QStringLiteral("-A"), QStringLiteral("--"), QStringLiteral(".")}, cwd, false, env))
        arbre = nonVide(git({QStringLiteral("write-tree")}, cwd, false, env));
    QFile::remove(index);
    return arbre;
}

PoseJalon Jalons::poser(const QString &cwd, const QString &idDurable, qint64 tour)
{
    PoseJalon pose{RefJalon::pour(idDurable, tour), std::nullopt, std::nullopt};
    const auto arbre = photographier(cwd);
    if (!arbre) {
        pose.echec = QStringLiteral("photo");
        return pose;
    }
    const auto commit =
        nonVide(git(CommandesJalon::commiterArbre(*arbre, CommandesJalon::message(idDurable, tour)), cwd));
    if (!commit) {
        pose.echec = QStringLiteral("commit-tree");
        return pose;
    }
    if (!git({QStringLiteral("update-ref"), pose.ref, *commit}, cwd)) {
        pose.echec = QStringLiteral("update-ref");
        return pose;
    }
    pose.commit = commit;
    return pose;
}

QStringList Jalons::listerJalons(const QString &cwd, const QString &idDurable)
{
    const auto sortie = git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname)"),
                             RefJalon::prefixe.toString() + RefJalon::encoder(idDurable)},
                            cwd);
    return sortie ? sortie->split(u'\n', Qt::SkipEmptyParts) : QStringList{};
}

int Jalons::oublier(const QString &cwd, const QString &idDurable)
{
    int n = 0;
    for (const QString &ref : listerJalons(cwd, idDurable)) {
        if (git({QStringLiteral("update-ref"), QStringLiteral("-d"), ref}, cwd))
            ++n;
    }
    return n;
}

std::optional<QString> Jalons::resoudre(const QString &cwd, const QString &ref)
{
    return nonVide(git({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                        ref + QStringLiteral("^{commit}")},
                       cwd, true));
}

std::optional<QString> Jalons::racineDepot(const QString &cwd)
{
    return nonVide(git({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, cwd));
}

std::optional<QMap<QString, AdaptateurTerminal::Chiffres>> Jalons::changementsDepuis(const QString &cwd,
                                                                                     const QString &idDurable,
                                                                                     qint64 tour)
{
    const QString ref = RefJalon::pour(idDurable, tour);
    if (!resoudre(cwd, ref))
        return std::nullopt;
    const auto arbre = photographier(cwd);
    if (!arbre)
        return std::nullopt;
    const auto sortie = git({QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"),
                             QStringLiteral("--numstat"), ref, *arbre},
                            cwd, true);
    if (!sortie)
        return std::nullopt;
    const auto chiffres = AdaptateurTerminal::numstat(*sortie);
    const auto racine = racineDepot(cwd);
    if (!racine)
        return chiffres;
    QMap<QString, AdaptateurTerminal::Chiffres> absolus;
    for (auto it = chiffres.cbegin(); it != chiffres.cend(); ++it)
        absolus.insert(QDir(*racine).filePath(it.key()), it.value());
    return absolus;
}

std::optional<qint64> Jalons::dernierTour(const QString &cwd, const QString &idDurable)
{
    std::optional<qint64> dernier;
    for (const QString &ref : listerJalons(cwd, idDurable)) {
        const auto n = RefJalon::tour(ref);
        if (n && (!dernier || *n > *dernier))
            dernier = n;
    }
    return dernier;
}

int Jalons::migrer(const QString &cwd, const QString &de, const QString &vers)
{
    if (de == vers)
        return 0;
    const QStringList refs = listerJalons(cwd, de);
    if (refs.isEmpty() || !listerJalons(cwd, vers).isEmpty())
        return 0;
    int n = 0;
    for (const QString &ref : refs) {
        const auto tour = RefJalon::tour(ref);
        if (!tour)
            continue;
        const auto commit = resoudre(cwd, ref);
        if (!commit)
            continue;
        if (!git({QStringLiteral("update-ref"), RefJalon::pour(vers, *tour), *commit}, cwd))
            continue;
        git({QStringLiteral("update-ref"), QStringLiteral("-d"), ref}, cwd);
        ++n;
    }
    return n;
}

std::optional<SommeFichiers> SommeJalon::somme(const std::optional<QMap<QString, AdaptateurTerminal::Chiffres>> &chiffres)
{
    if (!chiffres)
        return std::nullopt;
    SommeFichiers s;
    for (const auto &c : *chiffres) {
        s.ajouts += c.ajouts.value_or(0);
        s.retraits += c.retraits.value_or(0);
    }
    if (s.ajouts <= 0 && s.retraits <= 0)
        return std::nullopt;
    return s;
}
