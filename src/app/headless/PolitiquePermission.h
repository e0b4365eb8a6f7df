#pragma once

#include "headless/HooksStatut.h"

#include <QByteArray>
#include <QSet>
#include <QSettings>
#include <QString>

#include <functional>
#include <optional>

// How much the green light lets a headless turn do without asking: "prudent" asks the
// human for anything it cannot prove harmless, "auto" only for what leaves the folder
// or cannot be undone.
enum class RegimeFeuVert { prudent, auto_ };

namespace RegimesFeuVert {
inline constexpr QStringView cle = u"feuVertRegime";
// Exactly "prudent" is prudent; anything else, or nothing, is auto.
RegimeFeuVert depuis(const QSettings &reglages);
RegimeFeuVert courant();
} // namespace RegimesFeuVert

// One tool call a headless turn asks leave for.
struct DemandePermission {
    QString id;
    QString outil;
    QString resume;
    std::optional<QString> chemin;
    QString sessionId;
    QString cwd;
    bool operator==(const DemandePermission &) const = default;
};

enum class VerdictPermission { autorise, horsContrat, irreversible };

namespace PolitiquePermission {

// The tools that write files.
const QSet<QString> &ecriture();

using Resolveur = std::function<QString(const QString &)>;

VerdictPermission verdict(const DemandePermission &demande, const QString &chantier, RegimeFeuVert regime,
                          const Resolveur &resoudre = {});

QString titre(const DemandePermission &demande);
QString raison(VerdictPermission verdict, const DemandePermission &demande);

// The hook's answer: one compact JSON line, line feeds of the reason made spaces.
QString sortieHook(VerdictPermission verdict, const QString &raison);

// The executable's name of a segment, leading variable assignments skipped.
QString verbe(const QString &segment);
// A network verb anywhere a command could start, wrappers and substitutions included.
bool aUnVerbeReseau(const QString &commande);
bool estLocalhost(const QString &url);
// A relative path is taken from the folder; both sides resolved before comparing.
bool dansLeChantier(const QString &chemin, const QString &chantier, const Resolveur &resoudre);
// The real path, links followed, also for the part that does not exist yet.
QString resoudreReel(const QString &chemin);

} // namespace PolitiquePermission

// The mailbox a headless turn's PreToolUse hook drops its requests into.
namespace FeuVertHeadless {

// The hook script: drops the request, waits for its own verdict at most `attenteMax`
// seconds, prints it or a denial.
QString script(const QString &racine, qint64 attenteMax);
// The settings file handing claude that script as its PreToolUse hook.
std::optional<QByteArray> json(const QString &script, qint64 attenteMax);
std::optional<DemandePermission> lireDemande(const QByteArray &octets, const QString &id);

} // namespace FeuVertHeadless
