#pragma once

#include "headless/StatutExact.h"
#include "kit/door/PorteJSON.h"
#include "windows/FenetreEtat.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace re2 {
class RE2;
}

// What a door request waits for in an agent's terminal, and how each look at the terminal
// is judged. The waits themselves are parked in a registry until the tick or the closing
// of their terminal resolves them.

enum class ConditionAttente { idle, besoin, fini, mort, motif };
enum class RaisonAttente { idle, besoin, fini, mort, motif, timeout };

namespace ConditionsAttente {
QString toRaw(ConditionAttente c);
// The five raw values, in the order the refusal lists them.
const QStringList &rawValues();
// An explicit "jusqu_a" (case and accents ignored) wins; without one, a pattern means
// "motif", else "idle". None for a word that names no condition.
std::optional<ConditionAttente> decoder(const QString &jusquA, const QString &motif);
} // namespace ConditionsAttente

QString toRaw(RaisonAttente r);

// The delays of waits; every one of them is short under WX_ATTENTE_FAST=1.
struct AttenteTuning {
    double defautS = 60;
    double plafondS = 300;
    double seuilCalmeS = 3;
    double travailCruS = 30; // quiet time after which a "travaille" status is no longer believed
    static constexpr int lignesQuestion = 14;
    static constexpr int motifMax = 200;
    // How long one look for a pattern on one screen may take; past it, the screen counts as
    // not showing the pattern and the wait goes on.
    static constexpr std::chrono::milliseconds budgetMotif{250};

    static AttenteTuning normal() { return {}; }
    static AttenteTuning rapide() { return {.defautS = 1, .plafondS = 3, .seuilCalmeS = 0.2, .travailCruS = 1.5}; }
    // Read once from the process environment.
    static const AttenteTuning &courant();
    static bool fastTest();

    // `timeout_s` below 1 gives the default; above the cap, the cap.
    double limite(qint64 timeoutS) const;
};

struct ObservationAttente {
    bool vivante = false;
    std::optional<double> calmeDepuis{};
    bool besoinDeVous = false;
    std::optional<StatutExact> statutExact{};
    std::optional<StatutExact> statutAuDebut{};
    QString tampon{}; // only for the "motif" condition
    // The cockpit's own reading of the screen, the one the door's `etat` gives; none while
    // the screen says nothing it knows.
    std::optional<FenetreEtat> ecran{};
};

struct ResultatAttente {
    bool atteint = false;
    RaisonAttente raison = RaisonAttente::timeout;
    double dureeS = 0;
    QString etatFinal{}; // "travaille", "besoin", "idle" or "mort"
    bool operator==(const ResultatAttente &) const = default;
    PorteJSON data() const;
};

struct VerdictAttente {
    bool conclu = false;
    RaisonAttente raison = RaisonAttente::timeout;
    bool atteint = false;
    bool operator==(const VerdictAttente &) const = default;
    static VerdictAttente enCours() { return {}; }
    static VerdictAttente fin(RaisonAttente r, bool atteint) { return {true, r, atteint}; }
};

struct MotifRefuse {
    QString message;
};

// A compiled pattern, matched in time linear in the text whatever the pattern says.
using MotifCompile = std::shared_ptr<const re2::RE2>;

namespace AttenteJuge {
std::expected<MotifCompile, MotifRefuse> compiler(const QString &motif);
bool trouve(const MotifCompile &motif, const QString &texte);
FenetreEtat activite(const ObservationAttente &o, const AttenteTuning &tuning = AttenteTuning::courant());
VerdictAttente verdict(ConditionAttente condition, const ObservationAttente &o, const MotifCompile &motif,
                       const AttenteTuning &tuning = AttenteTuning::courant());
// "mort" when not alive, else the activity's word.
QString etatFinal(const ObservationAttente &o, const AttenteTuning &tuning = AttenteTuning::courant());
// The end of the time-out sentence for a final state word: "il travaille encore.", …
QString phraseEtat(const QString &etatFinal);
} // namespace AttenteJuge

// The waits parked until a tick or a closing resolves them, in arrival order.
class RegistreAttentes {
public:
    struct Attente {
        QString id;
        QString session;
        ConditionAttente condition = ConditionAttente::idle;
        MotifCompile motif;
        QDateTime debutA;
        double timeout = 60;
        std::optional<StatutExact> statutAuDebut;
        std::function<void(const ResultatAttente &)> reprendre;
    };

    const QList<Attente> &attentes() const { return m_attentes; }
    QList<Attente> pour(const QString &session) const;
    void ajouter(Attente attente) { m_attentes.append(std::move(attente)); }
    // Takes the wait out; none when it is no longer there.
    std::optional<Attente> retirer(const QString &id);
    bool vide() const { return m_attentes.isEmpty(); }

private:
    QList<Attente> m_attentes;
};
