#include "kit/voice/RealtimeRequest.h"

namespace RealtimeRequest {

namespace {

QString rognerEspacesTabulations(const QString &texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (debut < fin && blanc(texte.at(debut)))
        ++debut;
    while (fin > debut && blanc(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}

} // namespace

QString phraseDeNommage(const QStringList &sessions)
{
    QStringList noms;
    for (const QString &session : sessions) {
        const QString nom = rognerEspacesTabulations(session);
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
