#pragma once

#include <QObject>
#include <QVariantList>

// The night-watch page: how long the user may be away before the watch goes hunting on its
// own. The choice shown starts from the stored threshold; only a pick that changes it stores
// it and announces it, so a stored value outside the choices stays as it is until then.
class ModeleVeilleuse : public QObject {
    Q_OBJECT
    Q_PROPERTY(int seuil READ seuil NOTIFY seuilChange)
    Q_PROPERTY(QVariantList choix READ choix CONSTANT)
    // Whether something answers the "now" button; without it the page shows only the threshold.
    Q_PROPERTY(bool veilleuseJoignable READ veilleuseJoignable CONSTANT)
public:
    explicit ModeleVeilleuse(QObject *parent = nullptr);

    int seuil() const { return m_seuil; }
    // {valeur: minutes, libelle}, in the picker's order.
    QVariantList choix() const;
    bool veilleuseJoignable() const;

    // Minutes that are not one of the choices change nothing.
    Q_INVOKABLE void choisir(int minutes);
    Q_INVOKABLE void passerEnVeilleuse();

signals:
    void seuilChange();

private:
    int m_seuil;
};
