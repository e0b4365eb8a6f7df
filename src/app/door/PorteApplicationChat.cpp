#include "app/door/PorteApplication.h"

#include "hermes/PorteChatHermes.h"

ReponsePorte PorteApplication::ouvrirChatPorte(const QString &hote, const QString &texte)
{
    return PorteChatHermes::ouvrirChat(m_etat, hote, texte);
}

ReponsePorte PorteApplication::messageChatPorte(const QString &texte, const QString &cible)
{
    return PorteChatHermes::messageChat(m_etat, texte, cible);
}
