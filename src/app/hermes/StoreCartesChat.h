#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class CarteChatHermes;

// The open chat cards, in opening order. The store owns them.
class StoreCartesChat : public QObject {
    Q_OBJECT

public:
    explicit StoreCartesChat(QObject *parent = nullptr);

    const QList<CarteChatHermes *> &cartes() const { return m_cartes; }
    CarteChatHermes *carte(const QString &id) const;
    void poser(CarteChatHermes *carte);
    // Every card with that id leaves; it is deleted once control returns to the event loop,
    // so that work in flight that holds it weakly sees it gone.
    void retirer(const QString &id);

    // The call sign of a new card: chat cards and terminals share one namespace, so the
    // names in use are the cards' and `existants` (the terminals'), case ignored.
    QString nommer(const QStringList &existants, const QStringList &surnoms) const;
    QString nommer(const QStringList &existants) const; // the user's roster

    QStringList noms() const;
    // The card a spoken or typed name designates; the first in store order on a tie.
    CarteChatHermes *carteNommee(const QString &nom) const;

signals:
    void cartesChanged();

private:
    QList<CarteChatHermes *> m_cartes;
};
