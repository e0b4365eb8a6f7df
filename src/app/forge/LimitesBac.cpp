#include "forge/LimitesBac.h"

#include "shell/Traduction.h"

#include <csignal>

LimitesBac LimitesBac::script()
{
    return {.processus = 64,
            .memoire = qint64(1) << 30,
            .espaceAdresses = true,
            .memoireTotale = qint64(2) << 30,
            .sortie = qint64(8) << 20,
            .fichier = qint64(256) << 20};
}

LimitesBac LimitesBac::agent()
{
    return {.processus = 512,
            .memoire = qint64(8) << 30,
            .espaceAdresses = false,
            .memoireTotale = qint64(8) << 30,
            .sortie = qint64(64) << 20,
            .fichier = qint64(1) << 30};
}

QStringList LimitesBac::prefixe() const
{
    // Soft and hard alike: the run cannot raise them again. No core files either.
    const auto cap = [](const char *nom, qint64 v) {
        return QStringLiteral("--%1=%2:%2").arg(QLatin1String(nom)).arg(v);
    };
    return {QStringLiteral("/usr/bin/prlimit"), cap("nproc", processus), cap(espaceAdresses ? "as" : "data", memoire), cap("fsize", fichier),
            QStringLiteral("--core=0:0"), QStringLiteral("--")};
}

QStringList LimitesBac::refus(const CLIProcessResult &r, bool groupePlein, qint64 tues) const
{
    const QByteArray erreurs = r.stderrData;
    const auto dit = [&](std::initializer_list<const char *> mots) {
        for (const char *m : mots)
            if (erreurs.contains(m))
                return true;
        return false;
    };
    QStringList phrases;
    if (groupePlein || dit({"Resource temporarily unavailable", "BlockingIOError", "fork: retry"}))
        phrases << Lf(QStringLiteral("Plus de %lld processus à la fois : le bac à sable a refusé d'en créer d'autres."),
                      qint64(processus));
    if (dit({"MemoryError", "Cannot allocate memory", "bad_alloc", "out of memory", "allocation failed"}))
        phrases << Lf(QStringLiteral("Plus de %@ de mémoire demandés : le bac à sable a refusé l'allocation."),
                      taille(memoire));
    if (tues == 1)
        phrases << Lf(
            QStringLiteral("Plus de %@ de mémoire pour tout le lancement : le bac à sable a arrêté un de ses "
                           "processus."),
            taille(memoireTotale));
    else if (tues > 1)
        phrases << Lf(
            QStringLiteral("Plus de %@ de mémoire pour tout le lancement : le bac à sable a arrêté %lld de "
                           "ses processus."),
            taille(memoireTotale), tues);
    if ((r.parSignal && r.exitCode == SIGXFSZ) || dit({"File too large"}))
        phrases << Lf(QStringLiteral("Un fichier a dépassé %@ : le bac à sable a refusé de l'agrandir."), taille(fichier));
    if (r.sortieCoupee)
        phrases << Lf(QStringLiteral("Plus de %@ de sortie : la suite est coupée et le lancement arrêté."), taille(sortie));
    return phrases;
}

QString LimitesBac::ligneCoupure() const
{
    return Lf(QStringLiteral("[sortie coupée à %@]"), taille(sortie));
}

QString LimitesBac::taille(qint64 octets)
{
    if (octets >= (qint64(1) << 30) && octets % (qint64(1) << 30) == 0)
        return Lf(QStringLiteral("%lld Gio"), octets >> 30);
    if (octets >= (qint64(1) << 20))
        return Lf(QStringLiteral("%lld Mio"), octets >> 20);
    return Lf(QStringLiteral("%lld octets"), octets);
}
