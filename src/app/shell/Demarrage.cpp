#include "shell/Demarrage.h"

#include "platform/CanalInstance.h"
#include "platform/InstanceLock.h"

#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace Demarrage {

namespace {

void ecrireErreur(const QByteArray &texte)
{
    [[maybe_unused]] const auto n = ::write(STDERR_FILENO, texte.constData(), size_t(texte.size()));
}

bool vivant(qint32 pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

} // namespace

std::optional<AppLanguage> langueForcee(const QProcessEnvironment &env, bool demo)
{
    if (!demo || !env.contains(QStringLiteral("WX_LANG")))
        return std::nullopt;
    return appLanguageFromRaw(env.value(QStringLiteral("WX_LANG")));
}

QStringList liens(const QStringList &arguments)
{
    QStringList l;
    for (const QString &a : arguments) {
        const QUrl u(a, QUrl::StrictMode);
        if (u.isValid() && u.scheme().compare(QStringLiteral("wexmoor"), Qt::CaseInsensitive) == 0)
            l << a;
    }
    return l;
}

QByteArray messageRefus(const QString &dossierEtat, std::optional<qint32> pid)
{
    const QString detenteur = pid ? QStringLiteral("pid ") + QString::number(*pid) : QStringLiteral("un autre process");
    return (QStringLiteral("Harlune : l'état « ") + dossierEtat + QStringLiteral(" » est déjà détenu par ") + detenteur
            + QStringLiteral(".\n"
                             "Je m'efface et j'active l'instance en place.\n"
                             "Pour faire tourner un SECOND build en parallèle, donne-lui son propre état :\n"
                             "  WX_SUPPORT_DIR=~/.local/share/Wexmoor-dev ./build/bin/wexmoor\n"))
        .toUtf8();
}

QByteArray messageSansProtection(const QString &raison)
{
    return (QStringLiteral("Harlune : verrou d'état impossible à poser (") + raison
            + QStringLiteral(") — je démarre SANS protection d'instance.\n"))
        .toUtf8();
}

std::shared_ptr<void> prendreVerrou(const QString &dossierEtat, const QStringList &liensRecus)
{
    const InstanceLock::Outcome issue = InstanceLock::acquire(dossierEtat);
    if (const auto *pris = std::get_if<InstanceLock::Acquired>(&issue))
        return pris->lock;
    if (const auto *echec = std::get_if<InstanceLock::Failed>(&issue)) {
        ecrireErreur(messageSansProtection(echec->reason));
        return {};
    }
    const auto pid = std::get<InstanceLock::HeldByOther>(issue).pid;
    ecrireErreur(messageRefus(dossierEtat, pid));
    // The holder may still be starting: its channel opens once its state is built.
    if (pid && vivant(*pid))
        CanalInstance::transmettre(dossierEtat, liensRecus, std::chrono::seconds(10),
                                   [pid] { return vivant(*pid); });
    std::_Exit(0);
}

} // namespace Demarrage
