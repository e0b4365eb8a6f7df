#pragma once

#include "workshop/VuesGenerees.h"

#include <QObject>

#include <memory>

class Horloge;
class Echeance;

// The staged birth of a ready card's blocks: each block 320 ms as its skeleton, 260 ms in its
// writing look, then solid, the next one coming in as a skeleton. The card view owns one and
// starts it again each time its block count changes; a start cancels the running birth.
class NaissanceCarte : public QObject {
    Q_OBJECT
    Q_PROPERTY(int bornCount READ bornCount NOTIFY changed)
    Q_PROPERTY(QString curPhase READ curPhase NOTIFY changed)
    Q_PROPERTY(bool readyBirthActive READ readyBirthActive NOTIFY changed)
    // The card is not to be born: every block solid.
    Q_PROPERTY(bool sans READ sans WRITE setSans NOTIFY changed)
    // False while a start, or a change of `sans`, sets the counters: the looks it changes change
    // at once, as only the birth's steps ease them. Announced before the counters change and
    // after they have, so a view reads it false while it follows them.
    Q_PROPERTY(bool anime READ anime NOTIFY animeChanged)
public:
    explicit NaissanceCarte(QObject *parent = nullptr);
    ~NaissanceCarte() override;

    // The system's clock by default.
    void setHorloge(Horloge *horloge);

    // `blocs`: the ready card's block count (0 otherwise); `sans`: the card is not to be born
    // (image, restored, streamed, retouched, reduced motion).
    Q_INVOKABLE void demarrer(int blocs, bool sans);
    // Freezes the counters where they stand.
    Q_INVOKABLE void annuler();
    Q_INVOKABLE QString rendu(int index, bool sans) const;
    Q_INVOKABLE QString rendu(int index) const { return rendu(index, m_sans); }

    int bornCount() const { return m_etat.bornCount; }
    QString curPhase() const { return VuesGenerees::toRaw(m_etat.curPhase); }
    bool readyBirthActive() const { return m_actif; }
    bool sans() const { return m_sans; }
    void setSans(bool valeur);
    bool anime() const { return m_anime; }
    const VuesGenerees::Naissance &etat() const { return m_etat; }

signals:
    void changed();
    void animeChanged();

private:
    void etape(int index, VuesGenerees::BirthPhase phase);
    template <typename F> void sansAnimation(F &&changer);
    Horloge &horloge();

    VuesGenerees::Naissance m_etat;
    bool m_actif = false;
    bool m_sans = false;
    bool m_anime = true;
    int m_total = 0;
    std::unique_ptr<Horloge> m_horlogeSysteme;
    Horloge *m_horloge = nullptr;
    std::unique_ptr<Echeance> m_attente;
};
