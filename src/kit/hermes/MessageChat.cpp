#include "kit/hermes/MessageChat.h"

namespace {

template <typename E, size_t N>
std::optional<E> depuisTable(const QString &raw, const std::pair<E, const char *> (&table)[N])
{
    for (const auto &[valeur, nom] : table)
        if (raw == QLatin1String(nom))
            return valeur;
    return std::nullopt;
}

template <typename E, size_t N>
QString versTable(E valeur, const std::pair<E, const char *> (&table)[N])
{
    for (const auto &[v, nom] : table)
        if (v == valeur)
            return QString::fromLatin1(nom);
    return {};
}

const std::pair<RoleChat, const char *> roles[] = {{RoleChat::moi, "moi"},
                                                   {RoleChat::lui, "lui"},
                                                   {RoleChat::systeme, "systeme"},
                                                   {RoleChat::approbation, "approbation"}};
const std::pair<EtatMessage, const char *> etats[] = {{EtatMessage::envoi, "envoi"},
                                                      {EtatMessage::recu, "recu"},
                                                      {EtatMessage::echec, "echec"},
                                                      {EtatMessage::streaming, "streaming"}};

} // namespace

QString toRaw(RoleChat role)
{
    return versTable(role, roles);
}

std::optional<RoleChat> roleChatFromRaw(const QString &raw)
{
    return depuisTable(raw, roles);
}

QString toRaw(EtatMessage etat)
{
    return versTable(etat, etats);
}

std::optional<EtatMessage> etatMessageFromRaw(const QString &raw)
{
    return depuisTable(raw, etats);
}
