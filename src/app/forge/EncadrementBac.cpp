#include "forge/EncadrementBac.h"

#include "forge/PorteeUtilisateur.h"
#include "shell/Traduction.h"

#include <QAtomicInteger>

#include <unistd.h>

EncadrementBac::Capacites EncadrementBac::Capacites::systeme()
{
    return {&GroupeBac::creer, &PorteeUtilisateur::disponible};
}

EncadrementBac EncadrementBac::choisir(const LimitesBac &limites, const Capacites &capacites)
{
    EncadrementBac e;
    e.groupe = capacites.groupe ? capacites.groupe(limites.processus, limites.memoireTotale) : nullptr;
    if (limites.memoireTotale <= 0 || (e.groupe && e.groupe->borneMemoire()))
        return e;
    if (capacites.portee && capacites.portee()) {
        static QAtomicInteger<quint32> rang;
        const QString nom =
            QStringLiteral("wexmoor-bac-%1-%2").arg(::getpid()).arg(rang.fetchAndAddRelaxed(1));
        e.portee = PorteeUtilisateur::prefixe(nom, limites.memoireTotale, limites.processus);
        return e;
    }
    e.nonBorne =
        Lf(QStringLiteral("Mémoire du lancement non bornée : ni groupe de contrôle ni scope systemd ne peut "
                          "la contenir ici, chacun de ses processus reste borné à %@."),
           LimitesBac::taille(limites.memoire));
    return e;
}

QString EncadrementBac::programme(const QString &lanceur) const
{
    return portee.isEmpty() ? lanceur : portee.first();
}

QStringList EncadrementBac::arguments(const QString &lanceur, const QStringList &arguments) const
{
    if (portee.isEmpty())
        return arguments;
    return portee.mid(1) + QStringList{lanceur} + arguments;
}

QMap<QString, QString> EncadrementBac::environnement(QMap<QString, QString> env) const
{
    // systemd-run finds the user's manager in the runtime folder.
    if (!portee.isEmpty() && qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    return env;
}

CLIRunner::Bornes EncadrementBac::bornes(qint64 sortie) const
{
    return {sortie, groupe ? groupe->procs() : QList<QByteArray>()};
}
