#pragma once

#include "orchestrator/WebPilot.h"

#include <QString>
#include <QUuid>

#include <optional>

// A click, a fill or a submit on the open page, held for the user's green light: it carries
// the whole script it will run, which answers "ok" or "introuvable".
struct PendingPageAction {
    enum class Kind { click, fill, submit };

    QUuid id;
    Kind kind = Kind::submit;
    QString label;                // as asked; empty for a submit
    std::optional<QString> value; // a fill's text
    QString host;
    QString script;

    static PendingPageAction from(const WebPilot::PageActionSpec &spec, const QString &host);
    QString title() const;
};

namespace PendingPageActions {

QString toRaw(PendingPageAction::Kind kind);
std::optional<PendingPageAction::Kind> fromRaw(const QString &raw);

// The first form of the top document, submitted as a user would (validation and handlers).
QString submitScript();
// Clicks the element whose text (else a field's label, else any short text) holds `needle`,
// looking into the frames the page lets us read.
QString clickScript(const QString &needle);
// The page's interactive elements as a JSON array of {i, tag, t, ty}, each marked with its
// index; 120 at most.
QString inventoryScript();
// Clicks the element marked `index`, only when its label, folded, holds `approuve`, folded:
// the page wrote the inventory, so the label approved by the user has the last word.
QString clickByIndexScript(int index, const QString &approuve);

} // namespace PendingPageActions
