#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The records of the in-app guide: one sheet explains a walk, a door command, a concept or a
// way out of a problem. Texts are French; the surface translates headings when it shows them.

// `concept_`: the word is taken by the language.
enum class GenreFiche { parcours, commande, concept_, depannage };
enum class PublicFiche { premierLancement, debutant, intermediaire, aguerri };
enum class ConditionFiche {
    plateauVide,
    unAgentOuvert,
    unNavigateurOuvert,
    uneMissionOuverte,
    unChatOuvert,
    voixPrete,
    dessinEnCours,
};
enum class SectionGuide { demarrer, essentiels, agents, conversation, navigateur, plateau, vue, memoire, depannage };

QString toRaw(GenreFiche genre);
QString toRaw(PublicFiche public_);
QString toRaw(ConditionFiche condition);
QString toRaw(SectionGuide section);
// Exact, case-sensitive raw values only.
std::optional<GenreFiche> genreFicheFromRaw(const QString &brut);
std::optional<PublicFiche> publicFicheFromRaw(const QString &brut);
std::optional<ConditionFiche> conditionFicheFromRaw(const QString &brut);
std::optional<SectionGuide> sectionGuideFromRaw(const QString &brut);

const QList<GenreFiche> &tousLesGenres();
const QList<PublicFiche> &tousLesPublics();
const QList<ConditionFiche> &toutesLesConditions();
const QList<SectionGuide> &toutesLesSections();

QString etiquette(GenreFiche genre); // "PARCOURS", …
QString prefixe(GenreFiche genre);   // first word of the sheet ids of that kind
int niveau(PublicFiche public_);     // 0 (first launch) … 3 (seasoned)
QString titre(SectionGuide section);
int ordre(SectionGuide section);

struct EtapeGuide {
    QString titre;
    QString detail;
    EtapeGuide(const QString &titre, const QString &detail);
    bool operator==(const EtapeGuide &) const = default;
};

struct PhraseGuide {
    QString texte;
    std::optional<QString> variante; // kept as given: absent differs from empty
    explicit PhraseGuide(const QString &texte, std::optional<QString> variante = std::nullopt);
    bool operator==(const PhraseGuide &) const = default;
};

namespace ActionsGuide {
struct RemplirCommande {
    QString commande;
    bool operator==(const RemplirCommande &) const = default;
};
struct LancerCommande {
    QString commande;
    bool operator==(const LancerCommande &) const = default;
};
struct OuvrirReglages {
    QString section;
    bool operator==(const OuvrirReglages &) const = default;
};
struct MontrerScenes {
    bool operator==(const MontrerScenes &) const = default;
};
struct DemarrerTutoriel {
    bool operator==(const DemarrerTutoriel &) const = default;
};
} // namespace ActionsGuide

using ActionGuide = std::variant<ActionsGuide::RemplirCommande, ActionsGuide::LancerCommande,
                                 ActionsGuide::OuvrirReglages, ActionsGuide::MontrerScenes,
                                 ActionsGuide::DemarrerTutoriel>;

struct FicheGuide {
    QString id;
    QString titre;
    QString sousTitre;
    QString symbole;
    SectionGuide section = SectionGuide::essentiels;
    GenreFiche genre = GenreFiche::concept_;
    PublicFiche auditoire = PublicFiche::debutant;
    QList<ConditionFiche> conditions;
    QList<EtapeGuide> etapes;
    QList<PhraseGuide> phrases;
    QList<ActionGuide> actions;

    bool operator==(const FicheGuide &) const = default;
};

inline size_t qHash(ConditionFiche c, size_t seed = 0) noexcept { return size_t(c) ^ seed; }
