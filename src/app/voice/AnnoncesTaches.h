#pragma once

#include "headless/StatutExact.h"
#include "windows/FenetreEtat.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

enum class PhaseAnnonce { demarre, travaille, besoin, repos };
enum class ExactitudeAnnonce { exacte, heuristique };

// Who the news is about; `cle()` indexes the followed states.
struct SourceAnnonce {
    enum class Genre { terminal, mission, hermes };
    Genre genre = Genre::terminal;
    QString id;
    QString cle() const;
    bool operator==(const SourceAnnonce &) const = default;
};

// What is known of one followed agent at this tick.
struct ContexteAgent {
    SourceAnnonce source;
    QString agent;
    QString scene;
    bool aLEcran = true;
    std::optional<QString> titre;
    std::optional<QString> resume;
};

// One thing worth saying about an agent: it finished, or it needs the user.
struct EvenementAnnonce {
    enum class Genre { fini, besoin };
    QString agent;
    Genre genre = Genre::fini;
    std::optional<QString> titre;
    QString scene;
    bool aLEcran = true;
    SourceAnnonce source{};
    std::optional<QString> resume{};
    ExactitudeAnnonce exactitude = ExactitudeAnnonce::exacte;
    QDateTime a{};

    // Titles and summaries are trimmed; an empty one is none.
    static EvenementAnnonce depuis(const ContexteAgent &c, Genre genre, ExactitudeAnnonce exactitude,
                                   const QDateTime &a);
};

struct EtatAnnonces {
    std::optional<PhaseAnnonce> phase;
    bool aTravaille = false;
    bool finiAnnonce = false;
    bool besoinAnnonce = false;
    std::optional<QDateTime> travailleDepuis;
    bool operator==(const EtatAnnonces &) const = default;
};

namespace DetecteurAnnonces {
// The agent's own status report wins over what its screen suggests. An agent still starting
// (never ready yet, nothing recognisable on its screen) is starting, whatever the screen's
// activity says: the drawing of its first screen is not work that will later "finish".
std::pair<PhaseAnnonce, ExactitudeAnnonce> phase(const std::optional<StatutExact> &statut, FenetreEtat ecran,
                                                 bool demarreEncore = false);
} // namespace DetecteurAnnonces

// Holds news while the cockpit listens or speaks, and lets it go in one batch once settled.
struct PorteAnnonces {
    static constexpr int capacite = 8;
    QList<EvenementAnnonce> attente;
    void retenir(const EvenementAnnonce &e);
    QList<EvenementAnnonce> flush(bool occupe, const QDateTime &maintenant);
};

// The per-agent cycle: work, then rest after work says "finished" once; a request says
// "needs you" once until the agent is seen working again.
class SuiviAnnonces {
public:
    QHash<QString, EtatAnnonces> etats;
    PorteAnnonces porte;
    bool rapide = false; // short thresholds for fast test runs

    void avancer(const ContexteAgent &c, PhaseAnnonce phase, ExactitudeAnnonce exactitude, double calme,
                 const QDateTime &maintenant);
    // Agents that no longer exist are forgotten, with their news still waiting: a terminal
    // closed while working would otherwise keep "every agent at rest" false for ever.
    void garderSeulement(const QSet<QString> &cles);
    bool tousAuRepos() const;
};

// The texts of task announcements: a line for toasts and history, a paragraph to speak.
// Pure functions of the events and the interface language.
namespace AnnoncesTaches {
QString enumerer(const QStringList &noms);
QString scenePrecision(const EvenementAnnonce &e);
QString ligne(const QList<EvenementAnnonce> &evenements);
} // namespace AnnoncesTaches

namespace PhrasesRepli {
QStringList bouts(const QList<EvenementAnnonce> &evenements);
QString phrase(const QList<EvenementAnnonce> &evenements);
} // namespace PhrasesRepli
