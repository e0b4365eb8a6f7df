#pragma once

#include "kit/hermes/SessionsHermes.h"
#include "mainwindow/Appeau.h"
#include "shell/Crochet.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The command palette's catalogue: every family with its entries, the filter that answers what
// the user types, and the shortcut table. Pure: the palette store gathers the inputs and caches.
namespace Appeaux {

using Joignable = std::function<std::optional<bool>(const QString &nomHote)>;
// Where a host is shown to lead; its destination when left out.
using Destination = std::function<QString(const HoteSSH &hote)>;
using IdNom = QPair<QString, QString>;

struct Entrees {
    QString dossier;
    QList<HoteSSH> hotes;
    Joignable joignable;
    Destination destination;
    QList<IdNom> scenes;
    QString sceneActive;
    QStringList recents; // already cleaned
    std::optional<HoteSSH> hoteChat;
    QList<FilHermesDistant> filsHermes;
    std::optional<HoteSSH> hoteFils; // the host `filsHermes` were listed on
    bool aimant = false;
    std::optional<QString> ambianceCourante;
    std::optional<QString> musiqueEnCours;
    QList<IdNom> agentsFichiers;
    // Whether a tool is installed here; the tool's own answer when left out.
    Crochet<bool(const AgentCLI &)> disponible{"Entrees::disponible"};
};

QList<AppeauFamille> toutes(const Entrees &entrees);

const AppeauFamille &familleAide();
const AppeauFamille &familleCanvas();
// A resumed thread is sent to the host it was listed on, which may not be the chat host.
AppeauFamille familleTerminaux(const QString &dossier, const std::function<bool(const AgentCLI &)> &disponible,
                               const std::optional<HoteSSH> &hoteChat, const QList<FilHermesDistant> &filsHermes,
                               const std::optional<HoteSSH> &hoteFils);
std::optional<AppeauFamille> familleHotes(const QList<HoteSSH> &hotes, const Joignable &joignable,
                                          const Destination &destination = {});
std::optional<AppeauFamille> familleScenesDistantes(const QList<HoteSSH> &hotes, const Joignable &joignable,
                                                    const Destination &destination = {});
AppeauFamille familleAmbiances(const std::optional<QString> &courante, const std::optional<QString> &musiqueEnCours);
AppeauFamille familleThemes();
AppeauFamille familleVue(bool aimant);
AppeauFamille familleFichiers(const QList<IdNom> &agents);
std::optional<AppeauFamille> familleScenesOuvertes(const QList<IdNom> &scenes, const QString &active);

Appeau appeauHeadless(const AgentCLI &outil, bool disponible);
Appeau appeauChatHermes(const AgentCLI &outil, const std::optional<HoteSSH> &hote);
QList<Appeau> appeauxReprendreFil(const AgentCLI &outil, const std::optional<HoteSSH> &hote,
                                  const QList<FilHermesDistant> &fils);

// The twelve families of example commands, shown when everything is asked for.
const QList<AppeauFamille> &familles();

// A catalogue with its texts folded once, so that each keystroke only compares.
struct CatalogueIndexe {
    QList<AppeauFamille> familles;
    QList<QString> titresPlies;
    // Per entry: folded title + " " + phrase + " " + detail, then the phrase and detail as the
    // view shows them where they read otherwise.
    QList<QList<QString>> textesPlies;
};
CatalogueIndexe indexer(const QList<AppeauFamille> &familles);

// `texte` is already trimmed of spaces and tabs. No scoring: families and entries keep their order.
QList<AppeauFamille> filtrer(const QString &texte, const QList<AppeauFamille> &familles, bool toutMontrer);
QList<AppeauFamille> filtrer(const QString &texte, const CatalogueIndexe &catalogue, bool toutMontrer);

// The same answer as positions, so that a caller keeping only the first rows copies only those:
// each kept family and the indices of its kept entries, in order.
struct Correspondance {
    const AppeauFamille *famille = nullptr;
    QList<int> entrees;
};
QList<Correspondance> correspondances(const QString &texte, const CatalogueIndexe &catalogue, bool toutMontrer);

struct Raccourci {
    QString groupe;
    QString touche;
    QString action;
};
const QList<Raccourci> &raccourcis();
QStringList groupesRaccourcis();

} // namespace Appeaux

namespace RecentsAppeaux {

inline constexpr int maximum = 3;
QStringList assainir(const QStringList &phrases);
QStringList ajouter(const QString &phrase, const QStringList &liste);

} // namespace RecentsAppeaux
