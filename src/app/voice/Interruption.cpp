#include "voice/Interruption.h"

#include "shell/Traduction.h"

namespace Interruption {

QString nom(Source source)
{
    switch (source) {
    case Source::motAppel: return QStringLiteral("motAppel");
    case Source::pushToTalk: return QStringLiteral("pushToTalk");
    case Source::nouvelleDemande: return QStringLiteral("nouvelleDemande");
    case Source::echap: return QStringLiteral("echap");
    }
    return {};
}

std::optional<Source> depuisNom(const QString &texte)
{
    for (Source s : {Source::motAppel, Source::pushToTalk, Source::nouvelleDemande, Source::echap})
        if (nom(s) == texte)
            return s;
    return std::nullopt;
}

Verdict decider(Source source, bool ttsEnCours, bool tourEnVol)
{
    if (!ttsEnCours && !tourEnVol)
        return {};
    QString cle;
    switch (source) {
    case Source::motAppel: cle = QStringLiteral("mot d'appel — la parole revient à l'humain"); break;
    case Source::pushToTalk: cle = QStringLiteral("prise de parole — réponse abandonnée"); break;
    case Source::nouvelleDemande: cle = QStringLiteral("nouvelle demande — réponse abandonnée"); break;
    case Source::echap: cle = QStringLiteral("interrompu"); break;
    }
    return {ttsEnCours, tourEnVol, L(cle)};
}

} // namespace Interruption
