#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// How an utterance reaches the cockpit: heard from its recording, or submitted as written.
enum class CanalProduit { wav, texte };
// The voice road a scenario is written for; a pass plays only `local`.
enum class ModeProduit { local, realtime, fusion };
// The held voice gesture a scenario stands for; carried along, read by no step of a pass.
enum class GesteProduit { commande, dictee, conversation };

namespace CanalProduits {
QString toRaw(CanalProduit canal);
std::optional<CanalProduit> fromRaw(const QString &brut);
} // namespace CanalProduits

namespace ModesProduit {
QString toRaw(ModeProduit mode);
std::optional<ModeProduit> fromRaw(const QString &brut);
} // namespace ModesProduit

namespace GestesProduit {
QString toRaw(GesteProduit geste);
std::optional<GesteProduit> fromRaw(const QString &brut);
} // namespace GestesProduit

// What must be observed once the utterance has been played: a check's name and its parameters.
struct VeriteProduit {
    QString genre;
    QMap<QString, QString> params;

    // The parameter's text, empty when there is none.
    QString p(const QString &nom) const { return params.value(nom); }

    bool operator==(const VeriteProduit &) const = default;
};

// One precondition of a scenario, laid on the cockpit before the utterance.
struct FixtureAvant {
    struct Session {
        QString cli;
        QString nom;
        QString tampon;
        bool operator==(const Session &) const = default;
    };
    struct Agrandir {
        QString session;
        bool operator==(const Agrandir &) const = default;
    };
    struct Focus {
        QString session;
        bool operator==(const Focus &) const = default;
    };
    struct Fichiers {
        QString agent;
        QString selection;
        bool operator==(const Fichiers &) const = default;
    };
    struct Mission {
        QString titre;
        bool tacheActive = false;
        bool tacheAnnulee = false;
        bool operator==(const Mission &) const = default;
    };
    struct Approbations {
        QStringList titres;
        bool operator==(const Approbations &) const = default;
    };
    struct Skill {
        QString nom;
        bool actif = false;
        bool operator==(const Skill &) const = default;
    };
    struct Musique {
        qint64 volume = 60;
        bool operator==(const Musique &) const = default;
    };
    struct Recette {
        QString nom;
        bool operator==(const Recette &) const = default;
    };
    struct Document {
        QString titre;
        bool operator==(const Document &) const = default;
    };
    // A fixture object that named no known case: its keys, sorted, joined by ",".
    struct Inconnue {
        QString cles;
        bool operator==(const Inconnue &) const = default;
    };

    std::variant<Session, Agrandir, Focus, Fichiers, Mission, Approbations, Skill, Musique, Recette, Document,
                 Inconnue>
        cas;
    bool operator==(const FixtureAvant &) const = default;
};

struct ScenarioProduit {
    QString id; // unique within a plan; also names the recording "<id>.wav"
    qint64 section = 0;
    QString dit; // empty for a scenario of pure gesture
    CanalProduit canal = CanalProduit::texte;
    ModeProduit mode = ModeProduit::local;
    std::optional<GesteProduit> geste;
    QList<FixtureAvant> avant; // laid in this order
    VeriteProduit verite;
    QString attenduEchec; // the verdict's written name the scenario should end with; empty: success
    bool dependCerveau = false;

    bool operator==(const ScenarioProduit &) const = default;
};

// A plan is JSON Lines, one scenario a line. Reading touches neither files nor the cockpit:
// the caller hands over the text, and decides what to do with a plan that has errors.
namespace PlanProduit {

struct Lecture {
    QList<ScenarioProduit> scenarios;
    QStringList erreurs; // one French line per problem, in file order
    bool operator==(const Lecture &) const = default;
};

Lecture lire(const QString &texte);
std::optional<ScenarioProduit> scenario(const QJsonObject &objet);
FixtureAvant fixture(const QJsonObject &objet);
VeriteProduit verite(const QJsonObject &objet);

} // namespace PlanProduit

// The corpus folder holds one recording per `wav` scenario and, optionally, the name of the
// voice they were made with.
namespace CorpusProduit {

// "<id trimmed>.wav" in `dossier`.
QString enregistrement(const QString &dossier, const ScenarioProduit &scenario);
inline constexpr auto fichierVoix = "VOIX.txt";

} // namespace CorpusProduit
