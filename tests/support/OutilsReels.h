#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The real agent tools (claude, codex, gemini, pinned in scripts/agents-reels) pointed at a
// local stand-in of their model APIs (tests/fixtures/agents/modeles-locaux.py): one stand-in
// process per test, its scenario, journal and port in the test's own folder.
namespace wxtest {

class CockpitReel;

// One turn of the stand-in's scenario: what the model does when the user's last message
// holds `si` (the default turn when `si` is empty), in the wire of whichever tool asks.
struct TourModele {
    enum class Genre { texte, edition, commande, erreur, sansFin };

    QString si;
    Genre genre = Genre::texte;
    // texte: the answer; edition and commande: the closing answer once the tool's result is back.
    QString texte;
    // texte: streamed in this many pieces, this far apart.
    int morceaux = 1;
    int delaiMs = 0;
    // edition: the file (absolute, or taken in the tool's working folder) and its new content.
    QString fichier;
    QString contenu;
    // commande: a shell command, which each tool asks its user's permission to run.
    QString commande;
    // erreur: the HTTP status and the message of the vendor's error body.
    int statut = 400;
    QString message;

    static TourModele parle(const QString &si, const QString &texte, int morceaux = 1, int delaiMs = 0);
    static TourModele edite(const QString &si, const QString &fichier, const QString &contenu,
                            const QString &puis);
    static TourModele demande(const QString &si, const QString &commande, const QString &puis);
    static TourModele echoue(const QString &si, int statut, const QString &message);
    static TourModele sansFin(const QString &si);

    QJsonObject json() const;
    bool operator==(const TourModele &) const = default;
};

// One request the stand-in received, as its journal keeps it.
struct RequeteModele {
    int n = 0;
    QString methode;
    QString chemin; // with its query: "/v1/messages?beta=true"
    QString fil;    // "anthropic", "openai" or "gemini"
    QString modele;
    QString texte;             // the user's last message
    bool annexe = false;       // a side request (title, routing, token count…): no turn played
    QString genre;             // "texte", "edition", "commande", "erreur", "sans_fin", "cloture", "annexe"
    std::optional<int> tour{}; // the turn played (-1: the default), none for a side request
    std::optional<QString> resultat{}; // the last tool result the request carried back

    static RequeteModele depuis(const QJsonObject &ligne);
    bool operator==(const RequeteModele &) const = default;
};

// The stand-in process. Ended with the object.
class ModelesFactices {
public:
    ModelesFactices() = default;
    ~ModelesFactices();
    ModelesFactices(const ModelesFactices &) = delete;
    ModelesFactices &operator=(const ModelesFactices &) = delete;

    // Starts it with its files in `dossier` and waits for its port; false when it did not listen.
    bool demarrer(const QString &dossier);
    void arreter();

    quint16 port() const { return port_; }
    QString base() const; // http://127.0.0.1:<port>

    // The scenario, replaced at once (the stand-in reads it again at each request). A turn
    // with no `si` is the default one.
    void jouer(const QList<TourModele> &tours);
    void jouer(const QByteArray &scenarioJson);

    // Every request so far, in order; the event loop runs while `attendre` looks.
    QList<RequeteModele> requetes() const;
    std::optional<RequeteModele> attendre(const std::function<bool(const RequeteModele &)> &condition,
                                          int ms = 30000);

    QString journal() const { return dossier_ + QStringLiteral("/journal.jsonl"); }
    QString scenario() const { return dossier_ + QStringLiteral("/scenario.json"); }
    QString erreurs() const { return dossier_ + QStringLiteral("/modeles-locaux.err"); }

private:
    QString dossier_;
    quint16 port_ = 0;
    QProcess processus_;
};

// How far a test home has gone through each tool's first run.
enum class Accueil {
    // Onboarding done, the key approved, the folders trusted, the auth type chosen: each tool
    // starts at its prompt, and asks before it runs a command or (claude, gemini) edits a file.
    pret,
    // Nothing answered: codex and gemini stop at their trust screen (then gemini asks how to
    // sign in); claude's first run checks api.anthropic.com, fails offline and exits.
    nouveau,
};

namespace OutilsReels {

inline const QStringList noms{QStringLiteral("claude"), QStringLiteral("codex"), QStringLiteral("gemini")};

// build/agents-reels/node_modules/.bin, where scripts/install-deps puts the pinned tools.
QString dossier();
// One tool's program there; empty when it is missing.
QString binaire(const QString &outil);
bool presents();

// Each tool's configuration written into the home `maison`, so that it talks to `modeles` only,
// never updates itself or reports anything. With `pret`, `dossiersSurs` are the folders the
// tools trust.
void configurer(const QString &maison, const ModelesFactices &modeles, Accueil accueil,
                const QStringList &dossiersSurs);
// Before `demarrer`: the three tools where the cockpit finds them (~/.local/bin), configured in
// its home as `configurer` does, its home and `dossiersSurs` trusted, and the temporary files
// they leave kept in the test's folder. Skips the test when the tools are not installed. A
// tool may be put back to the fake agent afterwards with `installerAgents`.
void preparer(CockpitReel &cockpit, const ModelesFactices &modeles, Accueil accueil = Accueil::pret,
              const QStringList &dossiersSurs = {});

// After `preparer`: claude's entry a launcher that sends everything but loopback to a proxy that
// answers nothing. Whatever network the machine has, claude reaches the stand-in and nowhere
// else, as a user who is offline.
void claudeHorsLigne(CockpitReel &cockpit);
// After `preparer`: the stand-in's address and claude's key in the cockpit's environment as
// well, as a user who exported them. claude run with no setting sources (the cockpit's runs
// without a terminal) finds them only there.
void claudeParLEnvironnement(CockpitReel &cockpit, const ModelesFactices &modeles);

// The environment a test runs a tool in by itself: that home, a temporary folder inside it,
// nothing of the machine's own accounts.
QProcessEnvironment environnement(const QString &maison);

// The transcripts a tool wrote in that home, oldest first: claude's ~/.claude/projects/*/*.jsonl,
// codex's ~/.codex/sessions/**/rollout-*.jsonl, gemini's ~/.gemini/tmp/*/chats/session-*.
QStringList transcripts(const QString &maison, const QString &outil);

} // namespace OutilsReels

} // namespace wxtest
