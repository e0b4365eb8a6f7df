#pragma once

#include "brains/BrainQuota.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSettings>
#include <QString>

#include <functional>
#include <optional>

// claude and codex each run under the stock configuration or one of the user's extra
// accounts, each with its own configuration folder in the state directory.
struct FicheComptesCLI {
    QString cliId;
    QString variable;
    QString fichierJeton;
    QString serviceTrousseau;
    QString urlUsage;
    QMap<QString, QString> entetesUsage;
    std::function<std::optional<BrainQuota>(const QByteArray &, const QString &)> decoder;
};

namespace ComptesCLI {
const FicheComptesCLI &claude();
const FicheComptesCLI &codex();
QList<const FicheComptesCLI *> toutes();
const FicheComptesCLI *fiche(const QString &cliId);
} // namespace ComptesCLI

struct CompteClaude {
    QString id;
    QString nom;
    std::optional<QString> dossier;
    bool operator==(const CompteClaude &) const = default;
};

struct EtatComptesClaude {
    QList<CompteClaude> comptes;
    QString actifID = QStringLiteral("stock");
    bool autoRoute = false;
    std::optional<QString> nomStock;

    QByteArray versJson() const;
    static std::optional<EtatComptesClaude> depuisJson(const QByteArray &octets);
    bool operator==(const EtatComptesClaude &) const = default;
};

namespace Comptes {

inline constexpr double seuilRoutage = 95.0;

QString cle(const FicheComptesCLI &fiche);
EtatComptesClaude charger(const FicheComptesCLI &fiche, QSettings &reglages);
void enregistrer(const FicheComptesCLI &fiche, const EtatComptesClaude &etat, QSettings &reglages);
// <base>/comptes-<cli>/<id>, created owner-only: it will hold the account's login tokens.
std::optional<QString> dossierPour(const FicheComptesCLI &fiche, const QString &id, const QString &base);
CompteClaude compteStock(const EtatComptesClaude &etat);
// The stock account, then the added ones.
QList<CompteClaude> listeComplete(const EtatComptesClaude &etat);
QString cleQuota(const FicheComptesCLI &fiche, const QString &id);
// Highest used share per account with a reading in `lectures` (quota key → reading).
QMap<QString, double> usagesConnus(const FicheComptesCLI &fiche, const EtatComptesClaude &etat,
                                   const QMap<QString, BrainQuota> &lectures);
std::optional<CompteClaude> compteAServir(const FicheComptesCLI &fiche, const EtatComptesClaude &etat,
                                          const QMap<QString, BrainQuota> &lectures);
// At most the tool's configuration-folder variable, for a local claude or codex terminal.
QMap<QString, QString> envSupplement(const QString &cliId, QSettings &reglages,
                                     const QMap<QString, BrainQuota> &lectures);
QMap<QString, QString> envSupplement(const QString &cliId, QSettings &reglages);
void activer(const FicheComptesCLI &fiche, const QString &id, QSettings &reglages);
void retirer(const FicheComptesCLI &fiche, const QString &id, QSettings &reglages);
void renommer(const FicheComptesCLI &fiche, const QString &id, const QString &nom, QSettings &reglages);

} // namespace Comptes
