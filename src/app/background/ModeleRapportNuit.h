#pragma once

#include "background/NightLog.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

class AppState;

// The morning report card's content, rebuilt from the report on show; closing it clears it.
class ModeleRapportNuit : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString resume READ resume NOTIFY changed)
    Q_PROPERTY(QString plage READ plage NOTIFY changed)
    // [{libelle, nombre, couleur}] with couleur one of "ok", "muted", "warn", "danger".
    Q_PROPERTY(QVariantList compteurs READ compteurs NOTIFY changed)
    // [{symbole, titre, detail}], then the failure texts.
    Q_PROPERTY(QVariantList lignes READ lignes NOTIFY changed)
    Q_PROPERTY(QStringList echecs READ echecs NOTIFY changed)
public:
    explicit ModeleRapportNuit(QObject *parent = nullptr) : QObject(parent) {}
    QObject *app() const;
    void setApp(QObject *app);

    bool present() const { return m_rapport.has_value(); }
    QString resume() const { return m_rapport ? m_rapport->resume() : QString(); }
    QString plage() const;
    QVariantList compteurs() const;
    QVariantList lignes() const;
    QStringList echecs() const { return m_rapport ? m_rapport->echecs : QStringList{}; }

    Q_INVOKABLE void fermer();

    // The parts of the card that a test reads without a view.
    static QVariantList compteursDe(const NightReport &r);
    static QString symboleSource(const QString &source);

signals:
    void appChanged();
    void changed();

private:
    void actualiser();

    QPointer<AppState> m_app;
    std::optional<NightReport> m_rapport;
    QMetaObject::Connection m_lien;
};
