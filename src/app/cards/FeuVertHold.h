#pragma once

#include "kit/temps/Horloge.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

struct ToucheClavier;

// The one keyboard go-ahead of every green-light row: Ctrl held with Return for half a second,
// measured here and drawn by the row's confirm button. The row shown last arms it with its
// action; any row leaving the screen disarms it. Its fill runs on the injected clock; when the
// window system stamps its key events, the hold itself is measured by those stamps, so a
// release that reaches a busy event loop late still counts at its own time.
class FeuVertHold : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
public:
    static constexpr std::chrono::milliseconds delaiGarde{300};
    static constexpr std::chrono::milliseconds dureeTenue{500};
    static constexpr std::chrono::milliseconds pas{16};
    // How long a release waits for the press of an auto-repeat at its very time.
    static constexpr std::chrono::milliseconds attenteRepetition{30};

    explicit FeuVertHold(Horloge &horloge, QObject *parent = nullptr);
    ~FeuVertHold() override;
    // The application's hold, on the system clock until another is handed in (a test's;
    // none gives the application's back). WX_FEU_VERT_RALENTI slows it down (see the .cpp).
    static FeuVertHold &shared();
    void utiliserHorloge(Horloge *horloge);

    double progress() const { return m_progress; }
    bool arme() const { return bool(m_onConfirm); }
    bool tient() const { return m_enCours; }

    void activate(const QDateTime &appearedAt, std::function<void()> onConfirm);
    Q_INVOKABLE void deactivate();
    Q_INVOKABLE void endHold();

    // The key monitor, first of the window's: true when the key is taken. A Return key that a
    // terminal holds passes; while armed, Return is taken, except a bare Return typed in a
    // text field (a spoken-style « vas-y » can still be sent from the console).
    bool touche(const ToucheClavier &t, bool terminalTientLeClavier, bool saisieTexte);
    // Whether `touche` would take that key, with no effect (asked before the shortcuts).
    bool prend(const ToucheClavier &t, bool terminalTientLeClavier, bool saisieTexte) const;

    // For the rows: the clock's time, whether a row shown at `appearedAt` takes a click
    // now, and the arming of a row whose confirm is told by `confirme(jeton)`.
    Q_INVOKABLE double maintenant() const;
    Q_INVOKABLE bool garde(double appearedAt) const;
    Q_INVOKABLE int activer(double appearedAt);

    // Whether a click or key at `maintenant` falls after the guard of a row shown at `appearedAt`.
    static bool apresLaGarde(const std::optional<QDateTime> &appearedAt, const QDateTime &maintenant);

signals:
    void progressChanged();
    void confirme(int jeton);

private:
    bool concerne(const ToucheClavier &t, bool terminalTientLeClavier) const;
    void beginHold(unsigned long horodatage);
    void tour();
    // Whether the key events' own times show the keys down for the whole hold by `horodatage`.
    bool tenueAtteinte(unsigned long horodatage) const;
    void confirmer();
    double fraction() const;
    void setProgress(double p);

    Horloge *m_horloge;
    double m_progress = 0;
    std::optional<QDateTime> m_appearedAt;
    std::function<void()> m_onConfirm;
    bool m_enCours = false;
    std::unique_ptr<Echeance> m_tache;
    // A release that may be an auto-repeat's, and its time.
    std::unique_ptr<Echeance> m_finDifferee;
    unsigned long m_relacheA = 0;
    QDateTime m_debut;
    // The window system's time of the press that began the hold; 0 when it gave none.
    unsigned long m_appuiA = 0;
    // Event milliseconds in one millisecond of the hold's clock (more than 1 on a slowed clock).
    double m_echelleEvenements = 1;
    int m_jetons = 0;
};
