// An agent's screen as the cockpit reads it: the approval prompt and the state its bottom lines
// show. The first byte picks the tool whose manifest reads it and how many bottom lines count.
#include "Octets.h"

#include "app/terminals/LectureEcran.h"
#include "app/transcripts/ApprobationTUI.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    static const std::array<QString, 5> outils{QStringLiteral("claude"), QStringLiteral("codex"),
                                               QStringLiteral("gemini"), QStringLiteral("grok"), QString()};
    const uint8_t choix = data[0];
    const QString &cli = outils[choix % outils.size()];
    const QString ecran = QString::fromUtf8(Octets::vue(data + 1, taille - 1));
    if (const auto demande = ApprobationTUI::lire(ecran, cli)) {
        for (const auto &c : demande->choix)
            (void)ReponseApprobation::pour(*demande, c);
        for (const auto &c : demande->actions)
            (void)ReponseApprobation::pour(*demande, c);
    }
    const int lignes = 1 + (choix >> 3);
    (void)LectureEcran::classer(ecran, cli, lignes);
    const QString bas = LectureEcran::bas(ecran, lignes);
    (void)LectureEcran::travailEnCours(bas, {QStringLiteral("esc to interrupt")});
    return 0;
}
