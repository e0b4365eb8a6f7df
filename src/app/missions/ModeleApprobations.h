#pragma once

#include <QAbstractListModel>
#include <QPointer>

class AppState;

// The approval queue as the approvals card lists it, in queue order, and its verdicts.
class ModeleApprobations : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int nombre READ nombre NOTIFY nombreChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitreRole, CibleRole, LigneRole, SymboleRole, AgentRole };

    explicit ModeleApprobations(QObject *parent = nullptr);

    QObject *app() const;
    void setApp(QObject *app);
    int nombre() const { return rowCount(); }

    // The category's glyph name, and the role's colour key in the palette.
    static QString symbole(int categorie);
    // One verdict, through the cockpit's decision with no reason given.
    Q_INVOKABLE void decider(const QString &id, bool approuver);
    // Every held action at once: all approved, or all refused.
    Q_INVOKABLE void lot(bool approuver);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appChanged();
    void nombreChanged();

private:
    QPointer<AppState> m_app;
    QMetaObject::Connection m_lien;
};
