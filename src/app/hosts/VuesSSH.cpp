#include "hosts/VuesSSH.h"

#include "brains/CLIRunner.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/VueSSH.h"
#include "shell/Traduction.h"
#include "terminals/EnvTerminal.h"

#include <QFileInfo>
#include <QPointer>

#include <QCoroTask>

namespace {

QString cle(const HoteSSH &hote)
{
    return (QStringList(hote.options) << hote.destination).join(QChar(0x1f));
}

// ssh also reads the system's file when it is not given one of the user's.
QString empreinte(const QStringList &fichiers)
{
    QStringList parts;
    const QStringList tous = QStringList(fichiers) << QStringLiteral("/etc/ssh/ssh_config");
    for (const QString &f : tous) {
        const QFileInfo info(f);
        parts << f + u'|' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
                     QString::number(info.size());
    }
    return parts.join(u'\n');
}

VuesSSH::Vue depuis(const HoteSSH &hote, const std::expected<CLIProcessResult, BrainError> &r)
{
    if (!r)
        return {Lf(QStringLiteral("ssh -G %@ n'a pas pu être lancé."), hote.nom), true};
    if (r->timedOut)
        return {Lf(QStringLiteral("ssh -G %@ n'a pas répondu."), hote.nom), true};
    if (!r->parSignal && r->exitCode == 0)
        if (const auto vue = VueSSH::lire(r->stdoutData))
            return {VueSSH::texte(*vue), false};
    const QString raison = VueSSH::raison(r->stderrData);
    if (raison.isEmpty())
        return {Lf(QStringLiteral("ssh -G %@ a échoué sans dire pourquoi."), hote.nom), true};
    return {Lf(QStringLiteral("ssh -G %@ a échoué : %@"), hote.nom, raison), true};
}

} // namespace

VuesSSH::VuesSSH(QObject *parent) : QObject(parent) {}

void VuesSSH::demander(const QList<HoteSSH> &hotes, const QStringList &fichiers)
{
    if (const QString e = empreinte(fichiers); e != m_empreinte) {
        m_empreinte = e;
        ++m_generation;
        m_vues.clear();
        m_aDemander.clear();
        m_demandes.clear();
    }
    for (const HoteSSH &h : hotes) {
        if (h.origine != HoteSSH::Origine::sshConfig || m_demandes.contains(cle(h)))
            continue;
        m_demandes.insert(cle(h));
        m_aDemander.append(h);
    }
    lancer();
}

std::optional<VuesSSH::Vue> VuesSSH::vue(const HoteSSH &hote) const
{
    if (const auto it = m_vues.constFind(cle(hote)); it != m_vues.cend())
        return *it;
    return std::nullopt;
}

void VuesSSH::lancer()
{
    if (m_enMarche || m_aDemander.isEmpty())
        return;
    m_enMarche = true;
    [](QPointer<VuesSSH> moi) -> QCoro::Task<void> {
        while (moi && !moi->m_aDemander.isEmpty()) {
            const HoteSSH hote = moi->m_aDemander.takeFirst();
            const quint64 generation = moi->m_generation;
            Vue vue;
            if (const auto arguments = VueSSH::arguments(hote)) {
                const auto r = co_await CLIRunner::run(CommandeSSH::binaire, *arguments,
                                                       EnvTerminal::environnementProcessus(), delai);
                if (!moi)
                    co_return;
                vue = depuis(hote, r);
            } else {
                vue = {arguments.error(), true};
            }
            // An answer about files that changed meanwhile is dropped; the new round asks again.
            if (generation != moi->m_generation)
                continue;
            moi->m_vues.insert(cle(hote), vue);
            emit moi->changed();
        }
        if (moi) {
            moi->m_enMarche = false;
            emit moi->changed();
        }
    }(QPointer(this));
}
