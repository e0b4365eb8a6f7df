#pragma once

#include "aviary/RefEnvoi.h"
#include "background/JobPlanning.h"
#include "background/RelaisDicte.h"
#include "intents/CommandeMusique.h"
#include "kit/agents/AgentCLI.h"
#include "missions/RegleApprobation.h"
#include "shell/AgentKind.h"
#include "windows/PlanFenetres.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// One thing the command grammar understood an order to ask for, with the arguments read from
// the user's words. Only the grammar builds them; the executor carries them out.
struct IntentADE {
    // ---- With a payload, in declaration order.
    struct LancerMission {
        QString texte;
        bool operator==(const LancerMission &) const = default;
    };
    // The template's name and the request, split when it is carried out.
    struct LancerTemplate {
        QString texte;
        bool operator==(const LancerTemplate &) const = default;
    };
    struct AnnulerTache {
        QString nom;
        bool operator==(const AnnulerTache &) const = default;
    };
    struct MontrerAgent {
        AgentKind kind = AgentKind::Chef;
        bool operator==(const MontrerAgent &) const = default;
    };
    struct ApprobationLot {
        RegleApprobation regle;
        bool operator==(const ApprobationLot &) const = default;
    };
    struct RefuserAvecRaison {
        QString motif;
        QString raison;
        bool operator==(const RefuserAvecRaison &) const = default;
    };
    struct Retenir {
        QString texte;
        bool operator==(const Retenir &) const = default;
    };
    struct ChercherMemoire {
        QString sujet;
        bool operator==(const ChercherMemoire &) const = default;
    };
    struct CreerSkill {
        QString nom;
        bool operator==(const CreerSkill &) const = default;
    };
    struct BasculerSkill {
        QString nom;
        std::optional<bool> actif; // none: toggle
        bool operator==(const BasculerSkill &) const = default;
    };
    struct BasculerCerveau {
        QString nom;
        bool operator==(const BasculerCerveau &) const = default;
    };
    struct CreerJob {
        QString titre;
        JobPlanning planning;
        bool operator==(const CreerJob &) const = default;
    };
    struct BasculerJob {
        QString nom;
        std::optional<bool> actif;
        bool operator==(const BasculerJob &) const = default;
    };
    struct TirerJob {
        QString nom;
        bool operator==(const TirerJob &) const = default;
    };
    struct OuvrirFenetre {
        AgentKind kind = AgentKind::Chef;
        bool operator==(const OuvrirFenetre &) const = default;
    };
    struct FermerFenetre {
        std::optional<AgentKind> kind; // none: every window
        bool operator==(const FermerFenetre &) const = default;
    };
    // Every closable surface of the visible scene but those the text names.
    struct FermerTout {
        QString sauf;
        bool operator==(const FermerTout &) const = default;
    };
    struct RetournerFenetres {
        std::optional<AgentKind> kind; // none: every window and terminal
        bool operator==(const RetournerFenetres &) const = default;
    };
    struct AgrandirFenetre {
        std::optional<QString> nom; // none: the window looked at
        bool operator==(const AgrandirFenetre &) const = default;
    };
    struct ChoisirPlan {
        PlanFenetres plan = PlanFenetres::Grille;
        bool operator==(const ChoisirPlan &) const = default;
    };
    struct MettreEnVedette {
        QString nom;
        bool operator==(const MettreEnVedette &) const = default;
    };
    struct StageLentille {
        std::optional<QString> nom; // none: the current window
        bool operator==(const StageLentille &) const = default;
    };
    struct AllerScene {
        QString nom;
        bool operator==(const AllerScene &) const = default;
    };
    struct NouvelleSceneDistante {
        QString hote;
        std::optional<QString> dossier;
        bool operator==(const NouvelleSceneDistante &) const = default;
    };
    // A folder of that name when there is one, else a scene of that name; none: a blank scene.
    struct NouvelleSceneLocale {
        std::optional<QString> nom;
        bool operator==(const NouvelleSceneLocale &) const = default;
    };
    struct SauverRecette {
        QString nom;
        bool operator==(const SauverRecette &) const = default;
    };
    struct OuvrirRecette {
        QString nom;
        bool operator==(const OuvrirRecette &) const = default;
    };
    struct SupprimerRecette {
        QString nom;
        bool operator==(const SupprimerRecette &) const = default;
    };
    struct QueFaitAgent {
        AgentKind kind = AgentKind::Chef;
        bool operator==(const QueFaitAgent &) const = default;
    };
    struct EnvoyerAAgent {
        AgentKind kind = AgentKind::Chef;
        QString texte;
        bool operator==(const EnvoyerAAgent &) const = default;
    };
    struct OuvrirTerminal {
        std::optional<AgentCLI> cli; // none: the default tool
        bool operator==(const OuvrirTerminal &) const = default;
    };
    struct OuvrirTerminalDansDossier {
        std::optional<AgentCLI> cli;
        QString dossier;
        bool operator==(const OuvrirTerminalDansDossier &) const = default;
    };
    struct OuvrirTerminalSurHote {
        std::optional<AgentCLI> cli;
        QString hote;
        bool operator==(const OuvrirTerminalSurHote &) const = default;
    };
    struct FermerTerminal {
        std::optional<QString> nom; // none: the focused one
        bool operator==(const FermerTerminal &) const = default;
    };
    struct ReglerIndicatifs {
        QStringList noms; // empty: back to the factory names
        bool operator==(const ReglerIndicatifs &) const = default;
    };
    struct EnvoyerANomme {
        QString nom;
        QString texte;
        bool operator==(const EnvoyerANomme &) const = default;
    };
    struct ParlerAHermes {
        QString texte;
        bool operator==(const ParlerAHermes &) const = default;
    };
    struct Musique {
        CommandeMusique commande;
        bool operator==(const Musique &) const = default;
    };
    struct ResumerTerminal {
        std::optional<QString> nom; // none: the followed one
        bool operator==(const ResumerTerminal &) const = default;
    };
    struct CommenterRevueNavigateur {
        QString texte;
        bool operator==(const CommenterRevueNavigateur &) const = default;
    };
    struct EnvoyerRevueNavigateur {
        QString nom;
        bool operator==(const EnvoyerRevueNavigateur &) const = default;
    };
    struct EcrireDocument {
        QString texte;
        bool operator==(const EcrireDocument &) const = default;
    };
    struct CreerDocument {
        QString nom;
        bool operator==(const CreerDocument &) const = default;
    };
    struct AjouterTaches {
        QStringList taches;
        bool operator==(const AjouterTaches &) const = default;
    };
    struct EnvoyerReferences {
        QList<RefEnvoi> envois;
        bool cocher = false;
        bool operator==(const EnvoyerReferences &) const = default;
    };
    struct CreerRelais {
        RelaisDicte relais;
        bool operator==(const CreerRelais &) const = default;
    };
    struct AnnulerRelais {
        QString nom; // empty: every relay
        bool operator==(const AnnulerRelais &) const = default;
    };
    struct MontrerTacheEnFenetre {
        std::optional<QString> nom; // none: the running one
        bool operator==(const MontrerTacheEnFenetre &) const = default;
    };
    struct ChoisirTheme {
        QString nom;
        bool operator==(const ChoisirTheme &) const = default;
    };
    struct ChoisirAmbiance {
        QString id;
        bool operator==(const ChoisirAmbiance &) const = default;
    };
    struct OuvrirFichiers {
        std::optional<QString> nom;
        bool operator==(const OuvrirFichiers &) const = default;
    };
    struct DireFichiers {
        std::optional<QString> nom;
        bool operator==(const DireFichiers &) const = default;
    };
    struct OuvrirFichierNomme {
        QString nom; // a name or a path
        bool operator==(const OuvrirFichierNomme &) const = default;
    };

    // ---- Without a payload.
#define WX_ADE_SANS_CHARGE(Nom)                                                                              \
    struct Nom {                                                                                             \
        bool operator==(const Nom &) const = default;                                                        \
    }
    WX_ADE_SANS_CHARGE(ContinuerMission);
    WX_ADE_SANS_CHARGE(SuspendreMission);
    WX_ADE_SANS_CHARGE(ReprendreMission);
    WX_ADE_SANS_CHARGE(ArreterMission);
    WX_ADE_SANS_CHARGE(EtatMission);
    WX_ADE_SANS_CHARGE(MontrerHistorique);
    WX_ADE_SANS_CHARGE(MesIssues);
    WX_ADE_SANS_CHARGE(EtatCrew);
    WX_ADE_SANS_CHARGE(QuiBloque);
    WX_ADE_SANS_CHARGE(ApprobationsEnAttente);
    WX_ADE_SANS_CHARGE(ApprisCetteNuit);
    WX_ADE_SANS_CHARGE(QuotasRestants);
    WX_ADE_SANS_CHARGE(CerveauCourant);
    WX_ADE_SANS_CHARGE(RaconterVeille);
    WX_ADE_SANS_CHARGE(RestaurerFenetres);
    WX_ADE_SANS_CHARGE(Organiser);
    WX_ADE_SANS_CHARGE(PlanAuto);
    WX_ADE_SANS_CHARGE(SortirDuStage);
    WX_ADE_SANS_CHARGE(ListerRecettes);
    WX_ADE_SANS_CHARGE(Voliere);
    WX_ADE_SANS_CHARGE(AllerDormir);
    WX_ADE_SANS_CHARGE(ActiverRevueNavigateur);
    WX_ADE_SANS_CHARGE(OuvrirDocument);
    WX_ADE_SANS_CHARGE(FermerDocument);
    WX_ADE_SANS_CHARGE(LireDocument);
    WX_ADE_SANS_CHARGE(MontrerRelais);
    WX_ADE_SANS_CHARGE(QuitterAmbiance);
    WX_ADE_SANS_CHARGE(EpinglerMusiqueAmbiance);
    WX_ADE_SANS_CHARGE(EpinglerFichier);
#undef WX_ADE_SANS_CHARGE

    // The cases in declaration order. Only a list: an intent holds one case behind a shared,
    // never-changed pointer, because a std::variant of 82 records costs every file that copies
    // one tens of seconds to compile.
    using Cas = std::tuple<
        LancerMission, LancerTemplate, AnnulerTache, MontrerAgent, ApprobationLot, RefuserAvecRaison, Retenir,
        ChercherMemoire, CreerSkill, BasculerSkill, BasculerCerveau, CreerJob, BasculerJob, TirerJob,
        OuvrirFenetre, FermerFenetre, FermerTout, RetournerFenetres, AgrandirFenetre, ChoisirPlan,
        MettreEnVedette, StageLentille, AllerScene, NouvelleSceneDistante, NouvelleSceneLocale, SauverRecette,
        OuvrirRecette, SupprimerRecette, QueFaitAgent, EnvoyerAAgent, OuvrirTerminal,
        OuvrirTerminalDansDossier, OuvrirTerminalSurHote, FermerTerminal, ReglerIndicatifs, EnvoyerANomme,
        ParlerAHermes, Musique, ResumerTerminal, CommenterRevueNavigateur, EnvoyerRevueNavigateur,
        EcrireDocument, CreerDocument, AjouterTaches, EnvoyerReferences, CreerRelais, AnnulerRelais,
        MontrerTacheEnFenetre, ChoisirTheme, ChoisirAmbiance, OuvrirFichiers, DireFichiers,
        OuvrirFichierNomme, ContinuerMission, SuspendreMission, ReprendreMission, ArreterMission, EtatMission,
        MontrerHistorique, MesIssues, EtatCrew, QuiBloque, ApprobationsEnAttente, ApprisCetteNuit,
        QuotasRestants, CerveauCourant, RaconterVeille, RestaurerFenetres, Organiser, PlanAuto, SortirDuStage,
        ListerRecettes, Voliere, AllerDormir, ActiverRevueNavigateur, OuvrirDocument, FermerDocument,
        LireDocument, MontrerRelais, QuitterAmbiance, EpinglerMusiqueAmbiance, EpinglerFichier>;
    static constexpr size_t nombreDeCas = std::tuple_size_v<Cas>;

private:
    template <typename T, typename L> struct Rang;
    template <typename T, typename... U> struct Rang<T, std::tuple<U...>> {
        static constexpr size_t valeur = [] {
            constexpr bool memes[] = {std::is_same_v<T, U>...};
            for (size_t i = 0; i < sizeof...(U); ++i)
                if (memes[i])
                    return i;
            return sizeof...(U);
        }();
    };

    struct Charge {
        virtual ~Charge() = default;
        virtual bool egale(const Charge &autre) const = 0;
    };
    template <typename T> struct Porteur final : Charge {
        T valeur;
        explicit Porteur(T v) : valeur(std::move(v)) {}
        bool egale(const Charge &autre) const override
        {
            return valeur == static_cast<const Porteur &>(autre).valeur;
        }
    };

public:
    template <typename T> static constexpr size_t rangDe = Rang<T, Cas>::valeur;
    template <typename T> static constexpr bool estUnCas = rangDe<T> < nombreDeCas;

    template <typename T>
    requires estUnCas<T> IntentADE(T valeur)
        : m_rang(rangDe<T>), m_charge(std::make_shared<const Porteur<T>>(std::move(valeur)))
    {
    }

    // The case's place in the declaration order.
    size_t rang() const
    {
        return m_rang;
    }

    template <typename T>
    requires estUnCas<T>
    const T *si() const
    {
        return m_rang == rangDe<T> ? &static_cast<const Porteur<T> &>(*m_charge).valeur : nullptr;
    }

    // Calls `f` with the case the intent holds.
    template <typename F> decltype(auto) visiter(F &&f) const
    {
        return visiter(std::forward<F>(f), std::make_index_sequence<nombreDeCas>{});
    }

    bool operator==(const IntentADE &autre) const;

private:
    template <typename F, size_t... I> decltype(auto) visiter(F &&f, std::index_sequence<I...>) const
    {
        using R = std::invoke_result_t<F, const std::tuple_element_t<0, Cas> &>;
        using Appel = R (*)(F &, const Charge &);
        static constexpr Appel table[] = {+[](F &g, const Charge &c) -> R {
            return g(static_cast<const Porteur<std::tuple_element_t<I, Cas>> &>(c).valeur);
        }...};
        return table[m_rang](f, *m_charge);
    }

    size_t m_rang;
    std::shared_ptr<const Charge> m_charge;
};
