#include "kit/door/EndpointPorte.h"

#include "kit/socle/Porte.h"

// The companions read the record without Qt: one reader and one writer for both sides.

QByteArray EndpointPorte::versJSON() const
{
    return QByteArray::fromStdString(
        SoclePorte::versJSON({host.toStdString(), pid, port, token.toStdString()}));
}

std::optional<EndpointPorte> EndpointPorte::depuisJSON(QByteArrayView texte)
{
    const auto lu = SoclePorte::depuisJSON(std::string_view(texte.data(), size_t(texte.size())));
    if (!lu)
        return std::nullopt;
    return EndpointPorte{QString::fromStdString(lu->host), lu->pid, lu->port,
                         QString::fromStdString(lu->token)};
}
