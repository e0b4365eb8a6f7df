#include "headless/HooksStatut.h"

#include "files/FichiersTouches.h"
#include "transcripts/CibleJournal.h"

#include "kit/door/PorteControle.h"
#include "kit/fichiers/FichierPrive.h"
#include "kit/ssh/CommandeSSH.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cmath>

namespace HooksStatut {

namespace {

// What the agents do and read is the owner's alone: the hooks only append to these files,
// which keep the permissions they were created with.
bool creerDossier(const QString &base)
{
    return FichierPrive::assurerDossier(dossier(base));
}

// Creates the file empty, or empties it.
bool vider(const QString &fichier)
{
    QFile f(fichier);
    return FichierPrive::ouvrir(f, QIODevice::WriteOnly | QIODevice::Truncate);
}

// Replaced in one step, owner-only from the first byte.
bool ecrireAtomique(const QString &fichier, const QByteArray &donnees)
{
    return PorteControle::ecrireFichierPrive(fichier, donnees).has_value();
}

// Decimal floating point as the hooks' `date +%s` writes it, and whatever a hand-written
// line may hold (fraction, exponent, "inf", "nan"); never the locale's decimal comma.
std::optional<double> nombre(QStringView champ)
{
    QByteArray octets = champ.toUtf8();
    if (octets.startsWith('+') && octets.size() > 1 && octets.at(1) != '-' && octets.at(1) != '+')
        octets.remove(0, 1);
    if (octets.isEmpty())
        return std::nullopt;
    double valeur = 0;
    const char *fin = octets.constData() + octets.size();
    const auto [ptr, erreur] = std::from_chars(octets.constData(), fin, valeur);
    if (erreur != std::errc() || ptr != fin)
        return std::nullopt;
    return valeur;
}

QDateTime dateDe(double secondes)
{
    // Beyond what a date can hold (inf, nan, 1e300) the line still counts, without a date.
    constexpr double limite = 9.0e12;
    if (!std::isfinite(secondes) || std::fabs(secondes) > limite)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(std::trunc(secondes * 1000.0)), Qt::UTC);
}

} // namespace

QString nomSur(const QString &session)
{
    // The same safe-name rule as the flight log's files on agent hosts.
    return CarnetDeVol::nomSur(session);
}

QString dossier(const QString &base)
{
    return QDir(base).filePath(dossierStatuts.toString());
}

QString chemin(const QString &base, const QString &session, QStringView suffixe)
{
    return QDir(dossier(base)).filePath(nomSur(session) + suffixe.toString());
}

QString ligne(StatutExact statut, const QDateTime &a)
{
    // Integer division truncates toward zero, as the line's format wants.
    return toRaw(statut) + u' ' + QString::number(a.toMSecsSinceEpoch() / 1000);
}

QString commande(StatutExact statut, const QString &journal)
{
    const QString interne = QStringLiteral("printf \"%s %s\\n\" ") + toRaw(statut) +
                            QStringLiteral(" \"$(date +%s)\" >> ") + CommandeSSH::guillemeter(journal);
    return QStringLiteral("/bin/sh -c ") + CommandeSSH::guillemeter(interne);
}

Reglages reglages(const QString &journal)
{
    const std::pair<const char *, StatutExact> evenements[] = {
        {"SessionStart", StatutExact::demarre},      {"UserPromptSubmit", StatutExact::travaille},
        {"PreToolUse", StatutExact::travaille},      {"PostToolUse", StatutExact::travaille},
        {"Notification", StatutExact::besoinDeVous}, {"Stop", StatutExact::fini},
        {"SessionEnd", StatutExact::fini},
    };
    Reglages r;
    for (const auto &[evenement, statut] : evenements) {
        const Reglages::Commande c{
            .type = QStringLiteral("command"), .command = commande(statut, journal), .timeout = 5};
        // claude notifies too when its prompt has sat idle a minute, or a sign-in went through:
        // only a permission or a question asks for the user.
        const std::optional<QString> filtre =
            statut == StatutExact::besoinDeVous ? std::optional<QString>(matcherBesoin) : std::nullopt;
        r.hooks.insert(QString::fromLatin1(evenement), {Reglages::Entree{.matcher = filtre, .hooks = {c}}});
    }
    return r;
}

std::optional<Lecture> lire(const QString &texte)
{
    const QStringList lignes = texte.split(u'\n', Qt::SkipEmptyParts);
    for (auto it = lignes.crbegin(); it != lignes.crend(); ++it) {
        const QStringList champs = it->split(u' ', Qt::SkipEmptyParts);
        if (champs.size() != 2)
            continue;
        const auto statut = statutExactFromRaw(champs[0]);
        if (!statut)
            continue;
        const auto secondes = nombre(champs[1]);
        if (!secondes)
            continue;
        return Lecture{.statut = *statut, .at = dateDe(*secondes)};
    }
    return std::nullopt;
}

std::optional<QString> compacter(const QString &texte, qsizetype max)
{
    if (texte.toUtf8().size() <= max)
        return std::nullopt;
    const QStringList lignes = texte.split(u'\n', Qt::SkipEmptyParts);
    if (lignes.isEmpty())
        return QString();
    return lignes.last() + u'\n';
}

std::optional<Lecture> statutSurDisque(const QString &base, const QString &session)
{
    const QString fichier = chemin(base, session, suffixeStatut);
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray octets = f.readAll();
    f.close();
    const QString texte = QString::fromUtf8(octets);
    if (const auto compact = compacter(texte, tailleMax))
        remplacerSiInchange(fichier, octets.size(), compact->toUtf8());
    return lire(texte);
}

bool remplacerSiInchange(const QString &fichier, qint64 tailleLue, const QByteArray &donnees)
{
    // A hook may have appended a line since the read ("fini" at the very end of a turn);
    // replacing then would lose it, so the file is left long until the next read.
    if (QFileInfo(fichier).size() != tailleLue)
        return false;
    return ecrireAtomique(fichier, donnees);
}

bool poserStatut(StatutExact statut, const QString &base, const QString &session, const QDateTime &a)
{
    if (!creerDossier(base))
        return false;
    const QByteArray donnees = (ligne(statut, a) + u'\n').toUtf8();
    // One unbuffered write in append mode: the hooks append to the same file at any time,
    // and whole lines never interleave.
    QFile f(chemin(base, session, suffixeStatut));
    if (!FichierPrive::ouvrir(f, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    return f.write(donnees) == donnees.size();
}

void poserRaison(const QString &texte, const QString &base, const QString &session)
{
    if (!creerDossier(base))
        return;
    ecrireAtomique(chemin(base, session, suffixeRaison), texte.toUtf8());
}

void reinitialiser(const QString &base, const QString &session)
{
    if (!creerDossier(base))
        return;
    vider(chemin(base, session, suffixeStatut));
    QFile::remove(chemin(base, session, suffixeRaison));
    FichiersTouches::reinitialiser(base, session);
}

QStringList poser(const AgentCLI &cli, const QString &session, const QString &base,
                  const std::optional<QString> &cwd)
{
    if (cli.id != u"claude")
        return {};
    if (!creerDossier(base))
        return {};
    const QString statut = chemin(base, session, suffixeStatut);
    vider(statut);
    vider(chemin(base, session, suffixeOutils));
    const QString cible = chemin(base, session, suffixeCible);
    if (!QFile::exists(cible))
        vider(cible);
    else
        FichierPrive::resserrer(cible);

    // The status hooks first, then the tool journal and the transcript identity, each fed
    // the hook's JSON input.
    FichiersTouches::poserCibleJournal(QFileInfo(cible).absoluteFilePath());
    const auto json = FichiersTouches::jsonFusionne(QFileInfo(statut).absoluteFilePath(),
                                                    QFileInfo(chemin(base, session, suffixeOutils)).absoluteFilePath());
    const QString fichier = chemin(base, session, suffixeReglages);
    if (!json || !ecrireAtomique(fichier, *json))
        return {};
    return QStringList{QStringLiteral("--settings"), QFileInfo(fichier).absoluteFilePath()} +
           CibleJournal::argumentsIdentite(base, session, cwd);
}

} // namespace HooksStatut
