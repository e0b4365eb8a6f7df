#pragma once

#include "app/door/ExecuteurPorte.h"
#include "kit/voice/IntentionHarlune.h"
#include "kit/voice/MondeVoix.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One open terminal session as the door's verbs see it, in the terminal store's order.
struct SessionPorte {
    // `mort`: its tool has ended (the terminal stays, showing its last screen).
    enum class Activite { travaille, besoin, idle, mort };
    // A text the terminal holds back: its start and why it waits.
    struct Attente {
        QString texte;
        QString raison;
        bool operator==(const Attente &) const = default;
    };

    QString id;   // "term.N", also its canvas node id
    QString nom;  // call sign
    QString tmux; // wrapping tmux session, empty when none
    QString hote; // SSH host, empty for a local terminal
    Activite activite = Activite::idle;
    QString fin{};              // how its tool ended ("terminé (code 1)"), empty while it runs
    QList<Attente> enAttente{}; // oldest first

    bool operator==(const SessionPorte &) const = default;
};

// The exact statuses an agent reports through the door, as its hooks write them.
enum class StatutPipe { fini, besoinDeVous };

// The window plans a "ranger" request may name.
enum class PlanPorte { grille, colonnes, scene, previewAgents };

// A window found by a spoken or typed name.
struct FenetrePorte {
    QString id;
    QString libelle;
    bool operator==(const FenetrePorte &) const = default;
};

// The memory database, as "retiens" and "rappelle" use it.
class MemoirePorte {
public:
    struct Entree {
        QString source;
        QString sourceId;
        QString artefact;
        QString reformulations;
        QString brut;
        QMap<QString, QString> metadata;
        bool operator==(const Entree &) const = default;
    };
    struct Hit {
        QString source;
        QString sourceId;
        QString artefact;
        double score = 0;
        bool operator==(const Hit &) const = default;
    };
    struct Scene {
        QString id;
        QString libelle;
        bool operator==(const Scene &) const = default;
    };

    // The work of one verb: it waits on the database and the disk, so it runs away from the
    // GUI thread and its reply reaches `repondre` on the GUI thread.
    using Travail = std::function<ReponsePorte(MemoirePorte &)>;

    virtual ~MemoirePorte() = default;
    virtual void horsFil(Travail travail, ExecuteurPorte::Repondre repondre) = 0;

    // Called from inside a `Travail` only.
    // Nothing when the search fails.
    virtual std::optional<QList<Hit>> search(const QString &requete, qint64 k, const QDateTime &maintenant,
                                             const Scene &scene) = 0;
    // Whether the entry was written (false when a human locked it or the write failed).
    virtual bool upsert(const Entree &entree) = 0;
    // Writes the note as a markdown file in the project at `racine`; its file name, or
    // nothing when the write failed.
    virtual std::optional<QString> ecrireFiche(const QString &texte, const QString &portee,
                                               const Scene &scene, const QString &racine,
                                               const QDateTime &date) = 0;
};

// The board at one instant: the world the door tells and its terminal sessions.
struct PlateauPorte {
    MondeVoix monde;
    QList<SessionPorte> sessions;
};

// What the door's dispatcher needs of the application; the application state implements
// it. Every member has a default that answers `ReponsePorte::pasCable()`, so a stand-in
// application in a test answers the verbs it does not implement. All calls come on the GUI thread.
class ApplicationPorte {
public:
    using Repondre = ExecuteurPorte::Repondre;

    virtual ~ApplicationPorte() = default;

    // ---- What the dispatcher's own verbs read and do.

    // Carries out an intent with no voice addressing and gives the sentence to speak
    // (empty when the pilot says nothing). Nothing while the voice pilot is not wired.
    virtual std::optional<QString> piloter(const IntentionHarlune &) { return std::nullopt; }
    // The pilot's report of the board (the intention `etat`), told of the world the caller
    // has just taken rather than taking it again.
    virtual std::optional<QString> piloterEtat(const MondeVoix & /*monde*/)
    {
        return piloter({IntentionHarlune::Etat{}});
    }
    // Why `ouvrir_agent` cannot open that tool (empty: the default one) on `hote` (empty: where
    // the current scene runs), as the sentence to say: a name that is no agent tool, a host
    // nobody knows, a tool not installed here. Nothing when it can, or when that is not known
    // before trying.
    virtual std::optional<QString> outilIntrouvable(const QString & /*cli*/, const QString & /*hote*/)
    {
        return std::nullopt;
    }
    // Opens the tool on the known host `hote`, in its folder `dossier` there when one is given,
    // and answers once the tool was looked for there: the agent's call sign, or why it did not
    // start.
    virtual void ouvrirAgentSurHote(const QString &cli, const QString &hote, const QString &dossier,
                                    Repondre repondre)
    {
        const auto texte = piloter({IntentionHarlune::OuvrirAgent{cli, dossier, hote}});
        repondre(texte ? ReponsePorte::succes(*texte) : ReponsePorte::pasCable());
    }
    // Submits a typed request, not marked as spoken. False while not wired.
    virtual bool soumettre(const QString &) { return false; }
    // Why the request just submitted cannot run, when it was known at once (no agent tool to
    // open, an unknown host), as the sentence the cockpit showed; nothing otherwise.
    virtual std::optional<QString> refusDeLaDemande() { return std::nullopt; }
    // The world as the door's answers tell it: without the known hosts, which none of them
    // carries (reading them costs two files on every `etat`).
    virtual std::optional<MondeVoix> mondeVoix() { return std::nullopt; }
    // The open terminal sessions with their window state at `maintenant`.
    virtual QList<SessionPorte> sessions(const QDateTime &) { return {}; }
    // `mondeVoix()` and `sessions()` now, together; nothing while the world is not wired. An
    // application may work each session's state out once for both.
    virtual std::optional<PlateauPorte> plateau()
    {
        auto monde = mondeVoix();
        if (!monde)
            return std::nullopt;
        return PlateauPorte{.monde = std::move(*monde), .sessions = sessions(maintenant())};
    }
    // The store's own name resolution: the id of the session a spoken or typed name
    // designates.
    virtual std::optional<QString> terminalNomme(const QString &) { return std::nullopt; }
    virtual QString dossierDeSceneCourante() { return {}; }
    // The user default "themeNomme", empty when unset.
    virtual QString themeNomme() { return {}; }

    // The agents' status files: whether the line was appended; nothing while not wired.
    virtual std::optional<bool> poserStatut(const QString & /*session*/, StatutPipe, const QDateTime &)
    {
        return std::nullopt;
    }
    // The session's reason file; the empty text clears it.
    virtual void poserRaison(const QString & /*session*/, const QString & /*texte*/) {}
    // Makes the next status reading take the file again.
    virtual void oublierStatutExact(const QString & /*session*/) {}
    virtual void addHistory(const QString & /*glyphe*/, const QString & /*texte*/) {}
    // The localised text of a French key, its "%@" filled in order.
    virtual QString lf(const QString &cle, const QStringList &arguments);
    virtual QDateTime maintenant() { return QDateTime::currentDateTimeUtc(); }

    // The memory subsystem: false while not wired; then the open database, or none.
    virtual bool memoireCablee() { return false; }
    virtual MemoirePorte *memoire() { return nullptr; }
    // The active scene's id and display label.
    virtual MemoirePorte::Scene sceneActive() { return {}; }

    // The window manager, for "ranger". False while not wired.
    virtual bool fenetresCablees() { return false; }
    virtual std::optional<FenetrePorte> fenetreNommee(const QString & /*nom*/, const QString & /*raison*/)
    {
        return std::nullopt;
    }
    // Among the windows of another scene.
    virtual bool fenetreMasquee(const QString & /*id*/) { return false; }
    virtual void activerPlanAuto() {}
    virtual void appliquerPlan(PlanPorte, const std::optional<QString> & /*vedette*/) {}
    virtual QString libellePlan(PlanPorte) { return {}; }
    // The plan the command grammar names in a text.
    virtual std::optional<PlanPorte> planNomme(const QString &) { return std::nullopt; }
    virtual void showToast(const QString &) {}

    // ---- Verbs carried out by other subsystems, passed through unchanged.

    // Refused when nothing closed, with the sentence that says why.
    virtual std::optional<ReponsePorte> fermerALaPorte(const QString & /*cible*/, bool /*parle*/)
    {
        return std::nullopt;
    }
    virtual std::optional<QString> fermerToutALaPorte(const QString & /*sauf*/, bool /*parle*/)
    {
        return std::nullopt;
    }
    virtual ReponsePorte pondreAgentPorte(const CommandeControle::PondreAgent &)
    {
        return ReponsePorte::pasCable();
    }
    virtual ReponsePorte soufflerPorte(const QString &, const QString &) { return ReponsePorte::pasCable(); }
    virtual ReponsePorte lireTerminalPorte(const QString &, bool) { return ReponsePorte::pasCable(); }
    virtual ReponsePorte shellPorte(const QString &, const QString &) { return ReponsePorte::pasCable(); }
    virtual ReponsePorte capturePorte(const QString &, const QString &, bool)
    {
        return ReponsePorte::pasCable();
    }
    virtual void captureWebPorte(const QString &, bool, Repondre repondre)
    {
        repondre(ReponsePorte::pasCable());
    }
    virtual ReponsePorte diffuserPorte(const QString &, bool) { return ReponsePorte::pasCable(); }
    virtual ReponsePorte postitPorte(const QString &) { return ReponsePorte::pasCable(); }
    virtual ReponsePorte nommerZonePorte(const QString &, const QString &)
    {
        return ReponsePorte::pasCable();
    }
    virtual void relancerAgentPorte(const QString &, Repondre repondre)
    {
        repondre(ReponsePorte::pasCable());
    }
    virtual ReponsePorte scriptPorte(const QString &, const QString &) { return ReponsePorte::pasCable(); }
    virtual ReponsePorte ouvrirChatPorte(const QString &, const QString &)
    {
        return ReponsePorte::pasCable();
    }
    virtual ReponsePorte messageChatPorte(const QString &, const QString &)
    {
        return ReponsePorte::pasCable();
    }
    virtual void attendrePorte(const CommandeControle::Attendre &, const QDateTime &, Repondre repondre)
    {
        repondre(ReponsePorte::pasCable());
    }
    virtual ReponsePorte envoyerTouchesPorte(const QString &, const QString &)
    {
        return ReponsePorte::pasCable();
    }
    virtual ReponsePorte nommagePorte(const QStringList &) { return ReponsePorte::pasCable(); }
    virtual ReponsePorte tachesPorte() { return ReponsePorte::pasCable(); }
};
