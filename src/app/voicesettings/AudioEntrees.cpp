#include "voicesettings/AudioEntrees.h"

#include "platform/audio/ServeurSon.h"
#include "platform/audio/SourcesPulse.h"
#include "voicesettings/ListeMicros.h"

#include <QMediaDevices>

#include <algorithm>
#include <mutex>

namespace {

std::mutex verrou;
QList<Micro> derniere;

} // namespace

namespace AudioEntrees {

QList<Micro> disponibles()
{
    // Qt's list waits on a mute sound server for half a minute: the one read last stands
    // meanwhile, so that a chosen input is not shown as unplugged.
    if (!ServeurSon::repond()) {
        const std::lock_guard garde(verrou);
        return derniere;
    }
    QList<Micro> liste;
    for (const QAudioDevice &d : QMediaDevices::audioInputs()) {
        const QString uid = QString::fromUtf8(d.id());
        if (uid.isEmpty())
            continue;
        const QString nom = d.description().trimmed();
        liste.append({uid, nom.isEmpty() ? uid : nom});
    }
    // The sound server's sources Qt leaves out (sinks' monitors) can be recorded from too; two
    // that the server describes alike are told apart by their names.
    if (const auto pulse = sourcesPulse()) {
        const auto description = [](const SourcePulse &s) {
            const QString d = s.description.trimmed();
            return d.isEmpty() ? QString::fromUtf8(s.nom) : d;
        };
        for (const SourcePulse &s : pulse->sources) {
            const QString uid = QString::fromUtf8(s.nom);
            if (uid.isEmpty() ||
                std::any_of(liste.begin(), liste.end(), [&](const Micro &m) { return m.uid == uid; }))
                continue;
            const QString nom = description(s);
            const bool pareil =
                std::count_if(pulse->sources.begin(), pulse->sources.end(),
                              [&](const SourcePulse &autre) { return description(autre) == nom; }) > 1;
            liste.append(
                {uid, pareil && nom != uid ? nom + QStringLiteral(" (") + uid + QLatin1Char(')') : nom});
        }
    }
    const std::lock_guard garde(verrou);
    derniere = liste;
    return liste;
}

QAudioDevice appareil(const QString &uid)
{
    if (uid.isEmpty() || !ServeurSon::repond())
        return {};
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        if (QString::fromUtf8(d.id()) == uid)
            return d;
    return {};
}

QAudioDevice pourChoix(const QString &uidChoisi)
{
    const QString uid = ListeMicros::resolu(uidChoisi, disponibles());
    if (!uid.isEmpty())
        if (QAudioDevice d = appareil(uid); !d.isNull())
            return d;
    return ServeurSon::repond() ? QMediaDevices::defaultAudioInput() : QAudioDevice();
}

} // namespace AudioEntrees
