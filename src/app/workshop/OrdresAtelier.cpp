#include "workshop/OrdresAtelier.h"

#include "cardspec/DemandesCartes.h"
#include "workshop/AtelierStore.h"

bool OrdresAtelier::traiter(AppState &app, const QString &texte)
{
    AtelierStore &atelier = AtelierStore::de(app);
    if (const auto demande = ComposeIntent::parse(texte)) {
        atelier.startGenerativeCard(*demande);
        return true;
    }
    if (const auto commande = InstrumentCommand::parse(texte))
        if (atelier.applyInstrumentCommand(*commande))
            return true;
    if (const auto partage = ShareIntent::parse(texte))
        return atelier.applyShareCommand(partage->kind, partage->target);
    if (const auto retouche = EditIntent::parse(texte)) {
        if (const auto i = atelier.resolveInstrument(*retouche, false)) {
            atelier.editGenerativeCard(*i, *retouche);
            return true;
        }
        return atelier.missInstrument();
    }
    return false;
}
