#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class AppState;

// The memory cards as the canvas hosts them: the cards, the lessons and skills they list, and
// what each of a card's controls does.
class ModeleCartesMemoire : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QAbstractItemModel *cartes READ cartes NOTIFY appChanged)
    // Per lesson: {id, cle, titre, date, portee, corps}.
    Q_PROPERTY(QVariantList lecons READ lecons NOTIFY leconsChanged)
    // Per skill: {id, nom, description, parAgent, active, outils}.
    Q_PROPERTY(QVariantList skills READ skills NOTIFY skillsChanged)
public:
    explicit ModeleCartesMemoire(QObject *parent = nullptr);

    QObject *app() const;
    void setApp(QObject *app);
    QAbstractItemModel *cartes() const;
    QVariantList lecons() const;
    QVariantList skills() const;

    Q_INVOKABLE void fermer(const QString &cardId);
    Q_INVOKABLE void reinjecter(const QString &cardId, int rang);
    Q_INVOKABLE void perimee(const QString &cardId, int rang);
    Q_INVOKABLE void editerFiche(const QString &cardId, int rang, const QString &texte);
    Q_INVOKABLE void editerLecon(const QString &id, const QString &texte);
    Q_INVOKABLE void basculerSkill(const QString &id);
    // The card's editor after "Corriger" on the entry `cle`: {edite, brouillon}.
    Q_INVOKABLE QVariantMap basculerEdition(const QString &edite, const QString &brouillon, const QString &cle,
                                            const QString &texte) const;

signals:
    void appChanged();
    void leconsChanged();
    void skillsChanged();

private:
    QPointer<AppState> m_app;
    QList<QMetaObject::Connection> m_liens;
};
