#include "kit/voice/RealtimeRequest.h"
#include "kit/texte/Pliage.h"

namespace RealtimeRequest {

QString phraseDeNommage(const QStringList &sessions)
{
    QStringList noms;
    for (const QString &session : sessions) {
        const QString nom = Pliage::rognerEspacesTabs(session);
        if (!nom.isEmpty())
            noms.append(nom);
    }
    if (noms.isEmpty())
        return QStringLiteral("Les agents ouverts portent des noms PROPRES (Merlin, Milan, Harfang…) : nomme-les "
                              "toujours par ce nom-là, JAMAIS par le nom du CLI (« claude », « codex », « grok »).");
    return QStringLiteral("Les agents ouverts s'appellent ") + noms.join(QStringLiteral(", "))
         + QStringLiteral(". Nomme-les TOUJOURS par ces noms-là, JAMAIS par le nom du CLI ")
         + QStringLiteral("(« claude », « codex », « grok ») ni par un numéro.");
}

} // namespace RealtimeRequest
