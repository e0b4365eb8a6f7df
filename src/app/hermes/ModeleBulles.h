#pragma once

#include "kit/hermes/MessageChat.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantMap>

#include <optional>

class CarteChatHermes;

// The bubbles of one chat card, one row per message: what each draws, worked out here so the
// view only lays them out. A change of one message repaints its row alone; the answer that
// streams in repaints at most once a frame, however many pieces came, and its markdown is
// read again only when the view asks.
class ModeleBulles : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { BulleRole = Qt::UserRole + 1, IdentifiantRole };

    explicit ModeleBulles(QObject *parent = nullptr);

    // What one bubble shows: role, etat, texte, blocs (Ridaru's markdown), heure, proactif,
    // marque and titreInitiative, and for a green light titreFeuVert, detail, statut,
    // statutTon ("ok", "danger", "faible" or empty), actionnable, idDemande, refuser, approuver;
    // accessible is the whole row's label.
    static QVariantMap bulle(const MessageChat &message);

    void poser(const QList<MessageChat> &messages);
    // Follows a card: each change of its conversation is posed at once, but the row that
    // streams is read from the card only when its frame comes. Holding it at every piece would
    // share the growing text with the card, which would then copy it whole at the next piece.
    void suivre(CarteChatHermes *carte);
    // True when the last change posed only grew rows that stream (or changed nothing).
    bool enFluxSeulement() const { return m_enFluxSeulement; }
    // What the rows show; a streaming row of a followed card may be a frame behind.
    const QList<MessageChat> &messages() const { return m_messages; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static constexpr int msParImage = 16;

private:
    void repeindre();

    QPointer<CarteChatHermes> m_carte;
    QList<MessageChat> m_messages;
    mutable QList<std::optional<QVariantMap>> m_bulles; // worked out when the view asks
    bool m_enFluxSeulement = false;
    QSet<int> m_enAttente;                              // streaming rows not yet repainted
    QTimer m_image;
};
