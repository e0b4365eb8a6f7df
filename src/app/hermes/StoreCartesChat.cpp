#include "hermes/StoreCartesChat.h"

#include "hermes/CarteChatHermes.h"
#include "kit/agents/AgentCLI.h"
#include "kit/agents/NommageTerminal.h"
#include "settings/RosterNoms.h"

StoreCartesChat::StoreCartesChat(QObject *parent) : QObject(parent) {}

CarteChatHermes *StoreCartesChat::carte(const QString &id) const
{
    for (CarteChatHermes *c : m_cartes)
        if (c->id() == id)
            return c;
    return nullptr;
}

void StoreCartesChat::poser(CarteChatHermes *carte)
{
    carte->setParent(this);
    m_cartes.append(carte);
    emit cartesChanged();
}

void StoreCartesChat::retirer(const QString &id)
{
    QList<CarteChatHermes *> partantes;
    m_cartes.removeIf([&](CarteChatHermes *c) {
        if (c->id() != id)
            return false;
        partantes.append(c);
        return true;
    });
    if (partantes.isEmpty())
        return;
    emit cartesChanged();
    for (CarteChatHermes *c : partantes)
        c->deleteLater();
}

QString StoreCartesChat::nommer(const QStringList &existants, const QStringList &surnoms) const
{
    return NommageTerminal::nom(AgentCLI::hermes(), noms() + existants, surnoms);
}

QString StoreCartesChat::nommer(const QStringList &existants) const
{
    return nommer(existants, RosterNoms::effectif());
}

QStringList StoreCartesChat::noms() const
{
    QStringList l;
    for (const CarteChatHermes *c : m_cartes)
        l.append(c->nom());
    return l;
}

CarteChatHermes *StoreCartesChat::carteNommee(const QString &nom) const
{
    const auto resolu = NommageTerminal::resoudre(nom, noms());
    if (!resolu)
        return nullptr;
    for (CarteChatHermes *c : m_cartes)
        if (c->nom() == *resolu)
            return c;
    return nullptr;
}
