#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "shell/AppLanguage.h"

// The language page: the choice shown starts from the stored setting; a pick that changes it
// sets the interface language, which applies at once.
class ModeleLangue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString langue READ langue NOTIFY langueChange)
    Q_PROPERTY(QVariantList choix READ choix CONSTANT)
public:
    explicit ModeleLangue(QObject *parent = nullptr);

    QString langue() const;
    // {valeur: "auto" | "fr" | "en", libelle}, in the menu's order.
    QVariantList choix() const;
    // Anything but the three raw values changes nothing.
    Q_INVOKABLE void choisir(const QString &raw);

signals:
    void langueChange();

private:
    AppLanguage m_langue;
};
