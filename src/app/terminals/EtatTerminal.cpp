#include "terminals/EtatTerminal.h"

#include "shell/Traduction.h"

namespace CycleTerminal {

bool estFini(const EtatTerminal &etat)
{
    return std::holds_alternative<EtatsTerminal::Termine>(etat) ||
           std::holds_alternative<EtatsTerminal::Echec>(etat);
}

bool estVivant(const EtatTerminal &etat)
{
    return !estFini(etat);
}

QString libelle(const EtatTerminal &etat)
{
    if (const auto *t = std::get_if<EtatsTerminal::Termine>(&etat))
        return t->code == 0 ? L(QStringLiteral("terminé"))
                            : Lf(QStringLiteral("terminé (code %lld)"), static_cast<qint64>(t->code));
    if (const auto *e = std::get_if<EtatsTerminal::Echec>(&etat))
        return e->message;
    if (std::holds_alternative<EtatsTerminal::Demarrage>(etat))
        return L(QStringLiteral("démarrage"));
    return L(QStringLiteral("en vol"));
}

QString messageInterruption()
{
    return L(QStringLiteral("le terminal s'est interrompu"));
}

EtatTerminal transition(const EtatTerminal &actuel, std::optional<int> sortie)
{
    if (estFini(actuel))
        return actuel;
    if (sortie)
        return EtatsTerminal::Termine{*sortie};
    return EtatsTerminal::Echec{messageInterruption()};
}

} // namespace CycleTerminal
