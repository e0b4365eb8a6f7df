#pragma once

#include <QObject>
#include <QVariantList>

// The live summaries page's state: whether every agent is titled and at which cadence, read
// when the page is built. A choice is stored at once; a stored text that names no cadence shows
// as the normal one and stays as it is until the user chooses.
class ModeleResumes : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool actifs READ actifs WRITE setActifs NOTIFY change)
    Q_PROPERTY(QString cadence READ cadence NOTIFY change)
    // The cadences in order: { valeur, libelle }.
    Q_PROPERTY(QVariantList choix READ choix CONSTANT)
public:
    explicit ModeleResumes(QObject *parent = nullptr);

    bool actifs() const { return m_actifs; }
    void setActifs(bool v);
    QString cadence() const { return m_cadence; }
    QVariantList choix() const;

    // Only one of the three raw values is stored; anything else changes nothing.
    Q_INVOKABLE void choisir(const QString &cadence);

signals:
    void change();

private:
    bool m_actifs;
    QString m_cadence;
};
