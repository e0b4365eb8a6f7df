#pragma once

#include "app/door/ApplicationPorte.h"
#include "app/door/ExecuteurPorte.h"

// The door's executor: carries each decoded verb out on the application and answers one
// reply. The verbs short enough to live here (the pilot's verbs, commande, inconnue,
// etat, fini, bloque) are handled here; every other verb goes to its subsystem through
// `ApplicationPorte`, its reply passed through unchanged.
class DispatcheurPorte : public ExecuteurPorte {
public:
    explicit DispatcheurPorte(ApplicationPorte &application) : m_app(application) {}

    void executer(const CommandeControle &commande, Repondre repondre) override;

    ReponsePorte etat();
    ReponsePorte commande(const QString &texte);
    ReponsePorte finiPorte(const QString &agent, const QString &note);
    ReponsePorte bloquePorte(const QString &agent, const QString &raison);
    // The memory verbs answer later: their work leaves the GUI thread.
    void retiensPorte(const QString &texte, const QString &portee, Repondre repondre);
    void rappellePorte(const QString &requete, qint64 limite, Repondre repondre);
    ReponsePorte rangerPorte(const QString &plan, const QString &vedette);

    // The refusal of a verb whose path or folder holds a control character: the shell or
    // the program that gets the path may read it otherwise than the checks did.
    static std::optional<QString> cheminIllisible(const CommandeControle &commande);

    // The plan a word names: the door's own words, then the command grammar's.
    std::optional<PlanPorte> planDeCommande(const QString &plan);

    // The session an agent text designates: exact id or folded call sign, then the
    // store's own name resolution.
    std::optional<SessionPorte> sessionDuPipe(const QString &agent);
    static ReponsePorte echecDuPipe(const QString &agent);

private:
    ReponsePorte pilote(const IntentionHarlune &intention);

    ApplicationPorte &m_app;
};
