#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class ChoixPoliceRangee;
Q_MOC_INCLUDE("terminals/ChoixPoliceRangee.h")
class QSettings;

// What the appearance page shows: the theme cards (the featured one, the dark and the light
// grids), the terminal size pills with their preview colours, and the face row. It is read
// again whenever the palette changes, so a theme applied by any road moves the cards at once.
class ModeleApparence : public QObject {
    Q_OBJECT
    // {id, nom, tagline, fond, bg, carte, accent, textePrincipal, texteDim, actif}
    Q_PROPERTY(QVariantList sombres READ sombres NOTIFY change)
    Q_PROPERTY(QVariantList clairs READ clairs NOTIFY change)
    // The card of the theme in force; empty when none is, or under the epic theme.
    Q_PROPERTY(QVariantMap affiche READ affiche NOTIFY change)
    Q_PROPERTY(double taille READ taille NOTIFY change)
    // {nom, points, choisie, accessible, bulle}
    Q_PROPERTY(QVariantList tailles READ tailles NOTIFY change)
    // The preview's colours, as the theme in force defines them.
    Q_PROPERTY(QColor encreTerminal READ encreTerminal NOTIFY change)
    Q_PROPERTY(QColor fondTerminal READ fondTerminal NOTIFY change)
    Q_PROPERTY(QColor accentTheme READ accentTheme NOTIFY change)
    Q_PROPERTY(ChoixPoliceRangee *rangee READ rangee CONSTANT)
public:
    explicit ModeleApparence(QObject *parent = nullptr);
    ~ModeleApparence() override;

    QVariantList sombres() const;
    QVariantList clairs() const;
    QVariantMap affiche() const;
    double taille() const;
    QVariantList tailles() const;
    QColor encreTerminal() const;
    QColor fondTerminal() const;
    QColor accentTheme() const;
    ChoixPoliceRangee *rangee() const { return m_rangee.get(); }

    // A theme card clicked: applied by its display name, as every other road does.
    Q_INVOKABLE void choisirTheme(const QString &nom);
    // A size pill: stored at once, for the terminals opened afterwards.
    Q_INVOKABLE void choisirTaille(double points);
    // Shown again: everything read afresh.
    Q_INVOKABLE void relire();

signals:
    void change();

private:
    std::unique_ptr<QSettings> m_reglages;
    std::unique_ptr<ChoixPoliceRangee> m_rangee;
};
