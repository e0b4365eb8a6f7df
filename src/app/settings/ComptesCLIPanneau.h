#pragma once

#include "headless/Comptes.h"

#include <QObject>
#include <QVariantList>

// One account row of the accounts panel, as drawn.
struct LigneCompte {
    QString id{};
    QString nom{};
    bool servi = false;              // the account a terminal opened now gets
    QString badge{};                 // "ACTIF", "ROUTÉ" or empty
    bool ajoute = false;             // an added account (it can be removed)
    std::optional<double> restant{}; // the most-used window's remaining share, when read
    QString jauge{};                 // "5h 3 % restants", or why there is no reading
    bool avertissement = false;
    QString resume{}; // every window of the reading with its used share, for the gauge's hover
    bool operator==(const LigneCompte &) const = default;
};

// The accounts panel of one tool: its accounts with the served one marked and each one's
// usage gauge, and the operations that change the stored state.
class ComptesCLIPanneau : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList outils READ outils NOTIFY outilsChanged)
    Q_PROPERTY(QVariantList segments READ segments NOTIFY outilsChanged)
    Q_PROPERTY(QString cliId READ cliId WRITE setCliId NOTIFY etatChanged)
    Q_PROPERTY(QVariantList comptes READ comptes NOTIFY etatChanged)
    Q_PROPERTY(bool autoRoute READ autoRoute WRITE setAutoRoute NOTIFY etatChanged)
    Q_PROPERTY(bool enCours READ enCours NOTIFY enCoursChanged)
    Q_PROPERTY(QString edite READ edite NOTIFY editionChanged)
    Q_PROPERTY(QString nomEdite READ nomEdite WRITE setNomEdite NOTIFY editionChanged)
public:
    explicit ComptesCLIPanneau(QObject *parent = nullptr);

    static QList<LigneCompte> lignes(const FicheComptesCLI &fiche, const EtatComptesClaude &etat,
                                     const QMap<QString, BrainQuota> &lectures);

    // The installed tools that have accounts.
    QStringList outils() const;
    // The picker's segments: each present tool's id and catalogue title.
    QVariantList segments() const;
    QString cliId() const;
    void setCliId(const QString &cliId);
    QVariantList comptes() const;
    bool autoRoute() const { return m_etat.autoRoute; }
    void setAutoRoute(bool oui);
    bool enCours() const { return m_enCours; }
    QString edite() const { return m_edite.value_or(QString()); }
    QString nomEdite() const { return m_nomEdite; }
    void setNomEdite(const QString &nom);

    // Reloads the stored state; an unforced refresh keeps readings younger than 5 minutes.
    Q_INVOKABLE void recharger();
    Q_INVOKABLE void relever(bool force);
    Q_INVOKABLE void activer(const QString &id);
    Q_INVOKABLE void retirer(const QString &id);
    Q_INVOKABLE void renommer(const QString &id, const QString &nom);
    // Renaming in place: the field starts with the shown name; a commit of an edit already
    // committed or cancelled does nothing (Return, then the focus loss that follows).
    Q_INVOKABLE void editer(const QString &id);
    Q_INVOKABLE void validerNom(const QString &id);
    Q_INVOKABLE void annulerNom();
    // The disk read again: a tool installed since shows up, one gone leaves.
    Q_INVOKABLE void resonder();

signals:
    void etatChanged();
    void enCoursChanged();
    void outilsChanged();
    void editionChanged();
    void releve();

private:
    const FicheComptesCLI *fiche() const;

    QString m_cliId;
    QStringList m_outils;
    std::optional<QString> m_edite;
    QString m_nomEdite;
    EtatComptesClaude m_etat;
    bool m_enCours = false;
};
