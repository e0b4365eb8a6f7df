#include "workshop/OrdresAtelier.h"

#include "cardspec/DemandesCartes.h"
#include "workshop/AtelierStore.h"

namespace {

// `plie(t)` is the folding of `t`: the request as it came, or trimmed.
template <typename Pli>
bool traiterPlie(AppState &app, const QString &texte, Pli plie)
{
    AtelierStore &atelier = AtelierStore::de(app);
    const QString t = texte.trimmed();
    if (const auto demande = ComposeIntent::parse(t, plie(t))) {
        atelier.startGenerativeCard(*demande);
        return true;
    }
    if (const auto commande = InstrumentCommand::parse(texte, plie(texte)))
        if (atelier.applyInstrumentCommand(*commande))
            return true;
    if (const auto partage = ShareIntent::parse(t, plie(t)))
        return atelier.applyShareCommand(partage->kind, partage->target);
    if (const auto retouche = EditIntent::parse(t, plie(t))) {
        if (const auto i = atelier.resolveInstrument(*retouche, false)) {
            atelier.editGenerativeCard(*i, *retouche);
            return true;
        }
        return atelier.missInstrument();
    }
    return false;
}

} // namespace

bool OrdresAtelier::traiter(AppState &app, const QString &texte)
{
    return traiterPlie(app, texte, [](const QString &t) { return DemandesCartes::normaliser(t); });
}

bool OrdresAtelier::traiter(AppState &app, const QString &texte, const QString &plie)
{
    return traiterPlie(app, texte, [&](const QString &) { return plie; });
}
