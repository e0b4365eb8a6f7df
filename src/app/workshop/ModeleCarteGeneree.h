#pragma once

#include "cardspec/GenerativeCardModel.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class Horloge;
class Echeance;

Q_DECLARE_METATYPE(GenerativeCardModel)

// The blocks a card view lists, one row per block with its data as the block views read it.
// Rows are kept by identity: by the block's digest on a ready card (a changed block comes in
// under a new key, in the row of the block of its kind it replaces or in a new row, and its view
// starts again; an unchanged one keeps its view and its state), by position on a build site (a
// block replaced at its place keeps the view and its reveal).
class ModeleBlocsGeneres : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { RoleBloc = Qt::UserRole + 1, RoleCle, RoleKind };
    using QAbstractListModel::QAbstractListModel;

    // Ready card: (digest, block) in order.
    void remplacerParIdentite(const QList<std::pair<QString, CardBlock>> &blocs);
    // Build site: by position.
    void remplacerParPosition(const QList<CardBlock> &blocs);

    int count() const { return int(m_cles.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QStringList m_cles;
    QList<QVariantMap> m_blocs;
};

// One generated card as its view shows it. Whoever hosts the view (the canvas, the image
// export, a test) gives it the card each time the card changes: setCarte() from C++, or the
// `carte` property from QML, bound to a QVariant holding a GenerativeCardModel (a list model's
// role). The view reads everything it shows from here and sends every action out through its
// own signals; a direct action comes out as a map that actionDepuis() reads back.
class ModeleCarteGeneree : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant carte READ carteVariant WRITE setCarteVariant NOTIFY carteChanged)
    Q_PROPERTY(QString etat READ etat NOTIFY carteChanged)
    Q_PROPERTY(QString titre READ titre NOTIFY carteChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY carteChanged)
    Q_PROPERTY(QString accent READ accent NOTIFY carteChanged)
    Q_PROPERTY(QString request READ request NOTIFY carteChanged)
    Q_PROPERTY(QString message READ message NOTIFY carteChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY carteChanged)
    Q_PROPERTY(bool pinned READ pinned NOTIFY carteChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY carteChanged)
    Q_PROPERTY(bool restored READ restored NOTIFY carteChanged)
    Q_PROPERTY(bool streamed READ streamed NOTIFY carteChanged)
    Q_PROPERTY(int nombreBlocs READ nombreBlocs NOTIFY carteChanged)
    Q_PROPERTY(QObject *blocs READ blocs CONSTANT)
    Q_PROPERTY(QObject *blocsSite READ blocsSite CONSTANT)
    Q_PROPERTY(QString texteBande READ texteBande NOTIFY carteChanged)
    Q_PROPERTY(QVariantList journal READ journal NOTIFY carteChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY carteChanged)
    // The pill and the elapsed seconds, which move with the clock alone.
    Q_PROPERTY(QVariantMap pastille READ pastille NOTIFY tempsChanged)
    Q_PROPERTY(qint64 secondes READ secondes NOTIFY tempsChanged)
public:
    explicit ModeleCarteGeneree(QObject *parent = nullptr);
    ~ModeleCarteGeneree() override;

    void setCarte(const GenerativeCardModel &carte);
    const GenerativeCardModel &carte() const { return m_carte; }
    QVariant carteVariant() const { return QVariant::fromValue(m_carte); }
    // Anything but a GenerativeCardModel is ignored.
    void setCarteVariant(const QVariant &carte);
    // The clock of the pill's age and the site's seconds; the system's by default.
    void setHorloge(Horloge *horloge);

    QString etat() const;
    QString titre() const;
    QString detail() const;
    QString accent() const;
    QString request() const { return m_carte.request; }
    QString message() const;
    bool editing() const { return m_carte.editing; }
    bool pinned() const { return m_carte.pinned; }
    bool paused() const { return m_carte.paused; }
    bool restored() const { return m_carte.restored; }
    bool streamed() const { return m_carte.streamed; }
    int nombreBlocs() const;
    QObject *blocs() { return &m_blocs; }
    QObject *blocsSite() { return &m_blocsSite; }
    QString texteBande() const;
    QVariantList journal() const;
    QString phase() const;
    QVariantMap pastille() const;
    qint64 secondes() const;

    // The two directions between a direct action and what the views hold of it.
    static QVariantMap enVariant(const GenAction &action);
    static std::optional<GenAction> actionDepuis(const QVariant &valeur);
    static QVariantMap enVariant(const CardBlock &bloc);

signals:
    void carteChanged();
    void tempsChanged();

private:
    void armerTic();

    GenerativeCardModel m_carte;
    ModeleBlocsGeneres m_blocs;
    ModeleBlocsGeneres m_blocsSite;
    std::unique_ptr<Horloge> m_horlogeSysteme;
    Horloge *m_horloge = nullptr;
    std::unique_ptr<Echeance> m_tic;
};
