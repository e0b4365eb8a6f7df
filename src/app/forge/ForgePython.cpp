#include "forge/ForgePython.h"

#include "brains/CLIRunner.h"
#include "forge/EncadrementBac.h"
#include "forge/ForgeTexte.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include <cmath>

namespace ForgePython {

namespace {

// A stream that is not UTF-8 is named, not dropped in silence: the model learns what it wrote.
QString lisible(const QByteArray &octets, const char *flux)
{
    if (const auto texte = ForgeTexte::utf8(octets))
        return *texte;
    return QStringLiteral("[%1 non UTF-8 : %2 octets]").arg(QLatin1String(flux)).arg(octets.size());
}

} // namespace

std::optional<QString> locate(const QStringList &candidats)
{
    for (const QString &c : candidats) {
        const QFileInfo info(c);
        if (info.isFile() && info.isExecutable())
            return c;
    }
    return std::nullopt;
}

QCoro::Task<Issue> executer(QString script, ForgeChantier chantier, double timeout, QString lanceur,
                            std::optional<QString> python, LimitesBac limites, Encadrement encadrement)
{
    if (!python)
        co_return Issue{introuvable, {}};
    if (auto bac = co_await ForgeBac::verifier(lanceur); !bac)
        co_return Issue{sansBac, bac.error()};
    const QString canonique = QFileInfo(chantier.racine).canonicalFilePath();
    const QString reel = canonique.isEmpty() ? chantier.racine : canonique;
    const QString fichier = QDir(reel).filePath(QStringLiteral(".forge-script.py"));
    {
        // Replaced whole by a rename, without waiting for the disk: the script lives for this run.
        // A failure is not reported: python3 then says the file is missing, and that comes back.
        QTemporaryFile f(fichier + QStringLiteral(".XXXXXX"));
        if (f.open()) {
            const QByteArray octets = script.toUtf8();
            const bool ecrit = f.write(octets) == octets.size() && f.flush();
            f.close();
            if (ecrit && ::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(fichier).constData()) == 0)
                f.setAutoRemove(false);
        }
    }
    const QStringList arguments =
        ForgeBac::argumentsPython(ForgeBac::Racine::courante(), reel, *python, fichier, limites);
    const QMap<QString, QString> env{{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin")},
                                     {QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1")}};
    const EncadrementBac cadre = EncadrementBac::choisir(limites, encadrement.capacites);
    // Said before the run, which may take the machine's memory.
    if (!cadre.nonBorne.isEmpty()) {
        ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()),
                              QStringLiteral("limite"), cadre.nonBorne},
                             chantier.journal());
        if (encadrement.avertir)
            encadrement.avertir(cadre.nonBorne);
    }
    auto lancement = CLIRunner::run(cadre.programme(lanceur), cadre.arguments(lanceur, arguments),
                                    cadre.environnement(env), timeout, reel, std::nullopt, {},
                                    cadre.bornes(limites.sortie));
    const auto r = co_await std::move(lancement);
    if (!r)
        co_return Issue{1, r.error().description()};
    QString sortie = r->stdoutData.isEmpty() ? QString() : lisible(r->stdoutData, "sortie standard");
    if (!r->stderrData.isEmpty()) {
        const QString erreurs = lisible(r->stderrData, "sortie d'erreur");
        if (!erreurs.isEmpty())
            sortie += (sortie.isEmpty() ? QString() : QStringLiteral("\n")) + erreurs;
    }
    if (r->sortieCoupee)
        sortie += (sortie.isEmpty() ? QString() : QStringLiteral("\n")) + limites.ligneCoupure();
    // Each cap the run hit is said in the journal and to the model, which can then do less;
    // first, so that cutting a long answer keeps them.
    const QStringList refus = limites.refus(*r, cadre.plein(), cadre.tues());
    for (const QString &phrase : refus)
        ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()), QStringLiteral("limite"),
                              phrase},
                             chantier.journal());
    if (!refus.isEmpty())
        sortie = refus.join(u'\n') + (sortie.isEmpty() ? QString() : QStringLiteral("\n") + sortie);
    if (!cadre.nonBorne.isEmpty())
        sortie = cadre.nonBorne + (sortie.isEmpty() ? QString() : QStringLiteral("\n") + sortie);
    if (r->sortieCoupee)
        co_return Issue{r->parSignal ? 128 + r->exitCode : (r->exitCode == 0 ? 1 : r->exitCode), sortie};
    if (r->timedOut)
        co_return Issue{124, sortie + QStringLiteral("\n[timeout ") + QString::number(qint64(std::floor(timeout))) +
                                 QStringLiteral(" s]")};
    co_return Issue{r->parSignal ? 128 + r->exitCode : r->exitCode, sortie};
}

} // namespace ForgePython
