#include "brains/BrainError.h"

#include "shell/Traduction.h"

QString BrainError::description() const
{
    switch (cas) {
    case Cas::notFound:
        return Lf(QStringLiteral("Cerveau « %@ » introuvable."), nom);
    case Cas::launchFailed:
        return Lf(QStringLiteral("Lancement de %@ impossible : %@"), nom, detail);
    case Cas::timedOut:
        return Lf(QStringLiteral("%@ n'a pas répondu (timeout)."), nom);
    case Cas::emptyOutput:
        return Lf(QStringLiteral("%@ n'a renvoyé aucune sortie."), nom);
    }
    return {};
}

QString description(const ErreurCerveau &erreur)
{
    if (const auto *b = std::get_if<BrainError>(&erreur))
        return b->description();
    return std::get<ErreurTiers>(erreur).description;
}
