#include "kit/voice/CorrectionVecue.h"

#include "kit/voice/TexteVoix.h"

namespace CorrectionVecue {

const QStringList &tournures()
{
    static const QStringList t{
        QStringLiteral("non"),
        QStringLiteral("non non"),
        QStringLiteral("pas ca"),
        QStringLiteral("pas ça"),
        QStringLiteral("c'est pas ca"),
        QStringLiteral("c est pas ca"),
        QStringLiteral("annule"),
        QStringLiteral("annule ca"),
        QStringLiteral("annule ça"),
        QStringLiteral("laisse tomber"),
        QStringLiteral("arrete"),
        QStringLiteral("arrête"),
        QStringLiteral("non pas ca"),
        QStringLiteral("non pas ça"),
        QStringLiteral("j ai pas dit ca"),
        QStringLiteral("je n ai pas dit ca"),
    };
    return t;
}

bool estUnDesaveu(const QString &phrase)
{
    const QString n = TexteVoix::normaliser(phrase);
    if (n.isEmpty())
        return false;
    for (const QString &t : tournures()) {
        if (n == t || n == TexteVoix::normaliser(t))
            return true;
    }
    return false;
}

std::optional<QString> marque(const QString &dit, const std::optional<QString> &derniere, double depuis)
{
    if (!estUnDesaveu(dit) || !derniere || derniere->isEmpty() || !(depuis >= 0.0 && depuis <= fenetre))
        return std::nullopt;
    return QStringLiteral("✗ « ") + *derniere + QStringLiteral(" » — désavoué : « ") + dit.trimmed() +
           QStringLiteral(" »");
}

} // namespace CorrectionVecue
