#pragma once

#include <QDateTime>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

// One line of the voice usage ledger: what one realtime session spent.
struct LigneVoixUsage {
    QString ts;
    QString fournisseur;
    QString modele;
    qint64 tours = 0;
    qint64 texteEntree = 0;
    qint64 audioEntree = 0;
    qint64 texteSortie = 0;
    qint64 audioSortie = 0;
    qint64 cache = 0;
    qint64 secondes = 0;
    double usd = 0;
    bool campagne = false;

    bool operator==(const LigneVoixUsage &) const = default;
};

// The ledger voix-usage.jsonl: appended to, never rotated; the budget sums it.
namespace RegistreVoixUsage {
QString dossier(const QProcessEnvironment &env);
// Nothing when the folder cannot be made.
std::optional<QString> url(const QProcessEnvironment &env);
QString ligneJSON(const LigneVoixUsage &l);
std::optional<LigneVoixUsage> ligne(const QString &texte);
QList<LigneVoixUsage> lire(const QString &texte);
double cumul(const QList<LigneVoixUsage> &lignes, const QString &fournisseur);
double cumulSurDisque(const QString &fournisseur, const QProcessEnvironment &env);
bool inscrire(const LigneVoixUsage &l, const QProcessEnvironment &env);
bool campagne(const QProcessEnvironment &env);
} // namespace RegistreVoixUsage
