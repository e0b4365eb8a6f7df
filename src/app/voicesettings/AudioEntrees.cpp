#include "voicesettings/AudioEntrees.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace AudioEntrees {

QList<Micro> disponibles()
{
    QList<Micro> liste;
    for (const QAudioDevice &d : QMediaDevices::audioInputs()) {
        const QString uid = QString::fromUtf8(d.id());
        if (uid.isEmpty())
            continue;
        const QString nom = d.description().trimmed();
        liste.append({uid, nom.isEmpty() ? uid : nom});
    }
    return liste;
}

} // namespace AudioEntrees
