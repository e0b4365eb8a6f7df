#pragma once

#include "kit/git/FichierDiff.h"
#include "review/ReleveDiff.h"
#include "review/PanierRevue.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// The diff line a comment is being typed on. The file is part of it: an entry opened on one
// file's line never lands under another file's line of the same number.
struct AncreRevue {
    QString fichier; // as comments carry it, relative to the agent's folder
    qint64 ligne = 0;
    CoteLigne cote = CoteLigne::nouvelle;
    QString citation;

    bool operator==(const AncreRevue &) const = default;
};

// The state of the diff review: the captured diff, the baskets of comments (one per agent,
// in memory only) and the comment input. GUI thread only.
class RevueStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool actif READ actif NOTIFY actifChanged)
    Q_PROPERTY(bool enCours READ enCours NOTIFY diffChanged)
    Q_PROPERTY(QString cheminDiff READ cheminDiff NOTIFY diffChanged)
    Q_PROPERTY(int hunk READ hunk NOTIFY hunkChanged)
    Q_PROPERTY(bool panierOuvert READ panierOuvert WRITE setPanierOuvert NOTIFY panierOuvertChanged)
    Q_PROPERTY(QString brouillon READ brouillon WRITE setBrouillon NOTIFY saisieChanged)
    Q_PROPERTY(bool saisieOuverte READ saisieOuverte NOTIFY saisieChanged)
    Q_PROPERTY(bool enEdition READ enEdition NOTIFY saisieChanged)
public:
    explicit RevueStore(QObject *parent = nullptr);

    bool actif() const { return m_actif; }
    void setActif(bool actif);
    const std::optional<FichierDiff> &diff() const { return m_diff; }
    const QString &cheminDiff() const { return m_cheminDiff; }
    bool enCours() const { return m_enCours; }
    // A capture starts, or its result (or the lack of one) arrives.
    void commencerReleve(const QString &chemin);
    void publierDiff(std::optional<FichierDiff> diff, const QString &chemin, bool enCours,
                     ReleveDiff::SansDiff sansDiff = ReleveDiff::SansDiff::rien);
    // Why `diff` is none; meaningless while it holds one.
    ReleveDiff::SansDiff sansDiff() const { return m_sansDiff; }
    int hunk() const { return m_hunk; }
    void setHunk(int hunk);

    // A missing basket reads as an empty one.
    PanierRevue panier(const QString &agent) const { return m_paniers.value(agent); }
    void setPanier(const QString &agent, const PanierRevue &panier);
    const QMap<QString, PanierRevue> &paniers() const { return m_paniers; }
    bool panierOuvert() const { return m_panierOuvert; }
    void setPanierOuvert(bool ouvert);

    const std::optional<AncreRevue> &ancre() const { return m_ancre; }
    const QString &brouillon() const { return m_brouillon; }
    void setBrouillon(const QString &texte);
    const std::optional<QString> &edition() const { return m_edition; }
    void ouvrirSaisie(const AncreRevue &ancre, const QString &brouillon, const std::optional<QString> &edition);
    bool saisieOuverte() const { return m_ancre.has_value(); }
    bool enEdition() const { return m_edition.has_value(); }
    Q_INVOKABLE void annulerSaisie();

signals:
    void actifChanged();
    void diffChanged();
    void hunkChanged();
    void paniersChanged();
    void panierOuvertChanged();
    void saisieChanged();

private:
    bool m_actif = false;
    std::optional<FichierDiff> m_diff;
    ReleveDiff::SansDiff m_sansDiff = ReleveDiff::SansDiff::rien;
    QString m_cheminDiff;
    bool m_enCours = false;
    int m_hunk = 0;
    QMap<QString, PanierRevue> m_paniers;
    bool m_panierOuvert = false;
    std::optional<AncreRevue> m_ancre;
    QString m_brouillon;
    std::optional<QString> m_edition;
};
