#include "kit/voice/ReconnexionRealtime.h"

#include <algorithm>

namespace ReconnexionRealtime {

const QStringList &codesIrrecuperables()
{
    static const QStringList codes{QStringLiteral("insufficient_quota"), QStringLiteral("invalid_api_key"),
                                   QStringLiteral("account_deactivated"),
                                   QStringLiteral("billing_hard_limit_reached")};
    return codes;
}

double delai(int tentative)
{
    return double(std::min(std::max(tentative, 1), 10));
}

std::optional<QString> code(const QString &message)
{
    QString plat = message.toLower();
    for (QChar &c : plat)
        if (!c.isLetterOrNumber())
            c = u'_';
    for (const QString &code : codesIrrecuperables())
        if (plat.contains(code))
            return code;
    return std::nullopt;
}

bool estIrrecuperable(const QString &message)
{
    return code(message).has_value();
}

std::optional<QString> explication(const QString &message)
{
    const auto trouve = code(message);
    if (!trouve)
        return std::nullopt;
    if (*trouve == u"insufficient_quota" || *trouve == u"billing_hard_limit_reached")
        return QStringLiteral("La voix s'arrête : le compte du fournisseur n'a plus de crédit.");
    return QStringLiteral("La voix s'arrête : la clé du fournisseur est refusée.");
}

Decision decision(bool fermetureVoulue, bool superviseurEnCours, const std::optional<QString> &message,
                  int tentative)
{
    if (fermetureVoulue)
        return Rien{};
    if (message) {
        if (const auto phrase = explication(*message))
            return Abandonner{*phrase};
    }
    if (!superviseurEnCours) {
        const int n = std::max(tentative, 1);
        return Reconnecter{delai(n), n};
    }
    return Rien{};
}

} // namespace ReconnexionRealtime
