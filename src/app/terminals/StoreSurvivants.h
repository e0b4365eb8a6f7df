#pragma once

#include "kit/ssh/HoteSSH.h"
#include "shell/Crochet.h"
#include "terminals/Survivants.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

// The tmux sessions of a previous run still alive on this machine or on the SSH hosts of the
// table, offered in one card until each is reattached or ended, or the offer is put off until
// the next launch. The card (SurvivantsCard.qml) only lays out what this exposes; a row's
// `nom` is the survivor's key (`Survivant::cle`). GUI thread only.
class StoreSurvivants : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList lignes READ lignes NOTIFY survivantsChanged)
    Q_PROPERTY(int nombre READ nombre NOTIFY survivantsChanged)
    Q_PROPERTY(QString aConfirmer READ aConfirmerTexte NOTIFY aConfirmerChanged)
    Q_PROPERTY(QVariantMap textes READ textes NOTIFY survivantsChanged)
    // The sessions a listing found past those offered, and the line that says how many.
    Q_PROPERTY(int nonListees READ nonListees NOTIFY survivantsChanged)
    Q_PROPERTY(QString autres READ autres NOTIFY survivantsChanged)
public:
    // The most sessions one listing (this machine's, or one host's) offers: a card holds a few
    // dozen rows, and a host may list any number of names.
    static constexpr qsizetype offertsMax = 50;

    explicit StoreSurvivants(RegistreTmuxLocal &registre, QObject *parent = nullptr);

    const QList<Survivant> &survivants() const { return m_survivants; }
    void setSurvivants(QList<Survivant> valeur);
    const std::optional<QString> &aConfirmer() const { return m_aConfirmer; }
    void setAConfirmer(std::optional<QString> nom);
    bool dejaSonde() const { return m_dejaSonde; }

    // Once per process life of the store: lists tmux and offers what the open keys do not
    // name. The registry is seeded from the listing whatever happens next.
    void sonder(const QStringList &ouverts, const std::optional<QString> &binaire);
    // Once per process life of the store, given a table that lists hosts: lists tmux on each host over ssh
    // (unattended, bounded) and offers what the open keys do not name once its listing comes. The keys are
    // read then, so the sessions a scene has reattached meanwhile are not offered.
    void sonderHotes(const QList<HoteSSH> &hotes, std::function<QStringList()> ouverts);
    // Forgets the survivors of that key (a name here, "<host>:<name>" on a host).
    void retirer(const QString &cle);
    // Forgets the survivor and kills its session.
    void terminer(const QString &nom, const std::optional<QString> &binaire);
    // The same for a survivor on a host, killed there over ssh.
    void terminerDistant(const Survivant &s, const HoteSSH &hote);

    // The card's actions. Reattaching and confirming an end go to the cockpit.
    Crochet<void(const Survivant &)> surRebrancher{"StoreSurvivants::surRebrancher"};
    Crochet<void(const Survivant &)> surConfirmerFin{"StoreSurvivants::surConfirmerFin"};
    Q_INVOKABLE void rebrancher(const QString &nom);
    Q_INVOKABLE void demanderFin(const QString &nom);
    Q_INVOKABLE void confirmerFin(const QString &nom);
    Q_INVOKABLE void plusTard();

    // {nom, titre, sousTitre, connu, marque (a PNG data URL or ""), confirmer, rebrancher,
    // terminer, infobulle…} per row, texts in the interface language.
    QVariantList lignes() const;
    int nombre() const { return int(m_survivants.size()); }
    int nonListees() const;
    QString autres() const;
    QVariantMap textes() const;

signals:
    void survivantsChanged();
    void aConfirmerChanged();

private:
    QString aConfirmerTexte() const { return m_aConfirmer.value_or(QString()); }
    std::optional<Survivant> trouver(const QString &nom) const;
    // The first `offertsMax` of one listing's survivors; the rest counted for `source`.
    QList<Survivant> borner(QList<Survivant> survivants, const QString &source);

    RegistreTmuxLocal &m_registre;
    QList<Survivant> m_survivants;
    std::optional<QString> m_aConfirmer;
    // How many survivors each listing found past those offered, by host ("" here).
    QHash<QString, qint64> m_nonListees;
    int m_nonListeesDites = 0;
    bool m_dejaSonde = false;
    bool m_hotesSondes = false;
};
