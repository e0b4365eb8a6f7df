#pragma once

#include "shell/RouteDecision.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>
#include <variant>

class AppState;

// A web request made a page to open and a sentence to say, and click, fill and submit orders
// read for the page. Pure, but for `runWeb`.
namespace WebPilot {

struct Step {
    enum class Cas { openURL, javascript };
    Cas cas = Cas::openURL;
    QUrl url;
    QString script;
    bool operator==(const Step &) const = default;
};

struct Plan {
    QUrl url;
    QString spoken;
    QList<Step> steps;
    bool hasPageAction = false;
};

struct PageActionSpec {
    enum class Cas { click, fill, submit };
    Cas cas = Cas::submit;
    QString label;
    QString value;
    bool operator==(const PageActionSpec &) const = default;
};

Plan plan(const QString &query, const std::optional<QString> &explicitURL);
// The scheme of a target that names something else than a web page ("file", "javascript",
// "data", "view-source", "chrome"…), lower-case; nothing for an http(s) address, a host with
// its port ("localhost:3000") or plain words ("note : chats"). Such a target is neither opened
// nor searched: a search would send it to the search engine.
std::optional<QString> schemaNonWeb(const QString &cible);
std::optional<PageActionSpec> pageAction(const QString &texte);
// The same, given the order already trimmed and folded by the kit (`Pliage::plier`).
std::optional<PageActionSpec> pageActionPlie(const QString &plie);
QString jsStringLiteral(const QString &texte);
// A page script's `debut(s, n)`: the first n characters of s as the user sees them, never half
// of one (a text cut inside an emoji would leave a lone surrogate).
QString jsDebut();
QString pageFillScript(const QString &label, const QString &value);

// The verifier's web step: the planned page opens in the cockpit's browser card (the system's
// browser when the request asks for it), and a page action in the request waits for the go-ahead.
QCoro::Task<void> runWeb(AppState &app, QString query, RouteDecision decision);

} // namespace WebPilot
