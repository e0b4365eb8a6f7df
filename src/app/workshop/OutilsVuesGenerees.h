#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

// The rules of the generated card's views, for QML: each is a function of VuesGenerees over
// the data the views hold.
class OutilsVuesGenerees : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Table: the indices shown, in order; the rows the filter hides; the next sort.
    Q_INVOKABLE QVariantList ordre(const QVariantList &rows, int colonne, bool ascendant, const QString &filtre) const;
    Q_INVOKABLE int masquees(const QVariantList &rows, int colonne, bool ascendant, const QString &filtre) const;
    Q_INVOKABLE QString texteMasquees(int n) const;
    // {colonne (-1: none), ascendant}
    Q_INVOKABLE QVariantMap trier(int colonne, bool ascendant, int choisie) const;

    // Figures: the text `ecoule` seconds after the figure came on screen; whether it counts.
    Q_INVOKABLE QString compteur(const QString &target, double ecoule) const;
    Q_INVOKABLE bool compte(const QString &target) const;

    // Form: the filled sentence, "" while it cannot be sent.
    Q_INVOKABLE QString remplir(const QVariantMap &form, const QVariantMap &texts, const QVariantMap &picks) const;

    // The sparkline's points in a w × h frame, [x0, y0, x1, y1, …].
    Q_INVOKABLE QVariantList courbe(const QVariantList &valeurs, double w, double h) const;
    // The colour name of a trend: "ok", "danger" or the tint's.
    Q_INVOKABLE QString couleurTendance(const QVariant &tendance, const QString &teinte) const;

    // A spring: its easing curve and the milliseconds it plays over.
    Q_INVOKABLE QEasingCurve ressort(int reponseMs, int amortissementCentiemes) const;
    Q_INVOKABLE int dureeRessort(int reponseMs, int amortissementCentiemes) const;
};
