#pragma once

#include "aviary/RefEnvoi.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A document's objectives sent by number to named terminals.
struct EnvoiResolu {
    QString nom;
    QString tache;
    QString message;
    bool operator==(const EnvoiResolu &) const = default;
};

namespace ResolutionRefs {
struct Envois {
    QList<EnvoiResolu> envois;
    bool operator==(const Envois &) const = default;
};
struct HorsLimite {
    int demande = 0;
    int total = 0;
    bool operator==(const HorsLimite &) const = default;
};
struct SansDocument {
    bool operator==(const SansDocument &) const = default;
};
} // namespace ResolutionRefs
using ResolutionRefsDoc = std::variant<ResolutionRefs::Envois, ResolutionRefs::HorsLimite, ResolutionRefs::SansDocument>;

namespace ReferencesDoc {

struct Dispatch {
    QList<RefEnvoi> envois;
    bool cocher = false;
    bool operator==(const Dispatch &) const = default;
};

std::optional<int> entier(const QString &mot);
// The texts of the bulleted and numbered items, empty ones left out, in order.
QStringList taches(const QString &texte);
// `noms`: the call signs a word may name, the roster first, then the open sessions.
std::optional<Dispatch> dispatchParReference(const QString &phrase, const QStringList &noms);
ResolutionRefsDoc resoudre(const QList<RefEnvoi> &envois, const std::optional<QString> &texteDocument, bool cocher,
                           const std::optional<QString> &chemin);

} // namespace ReferencesDoc
