#pragma once

#include "browser/RevueNavigateur.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class AppState;
class BrowserStore;

// The browser's operations that span the cockpit's stores: the tile's loads, the spoken and
// door requests for a page, and a web file shown large.
namespace BrancherNavigateur {

// The cockpit's one browser store, made on first use and kept as long as the state: the
// page, the address and the review, whether the tile shows or not.
BrowserStore &browser(AppState &app);

// Gives the tiles their page loading and the store its way out to the system's browser.
void brancher(AppState &app);

// A page or a local file asked for by voice, the door or an agent's open shim; the reply to
// speak.
QString ouvrirWeb(AppState &app, const QString &cible, bool externe);
// Why `cible` is neither opened nor searched, in one sentence: a scheme other than http(s)
// (file:, javascript:, data:…), a path to a file that is not there, or, unless `externe`, a
// local file that is no web page (the card shows pages, not /etc/passwd). Nothing otherwise.
std::optional<QString> refusOuvrirWeb(const QString &cible, bool externe = false);

// A web file (html, htm, svg) in the browser card, brought to the front; true when it went
// there, false when it is no web file.
bool ouvrirPageEnGrand(AppState &app, const QUrl &fichier);

// The review as one prompt in a live agent's terminal: the one named, else the focused one,
// else the last looked at, else the last live one. The review stays in the store.
void sendBrowserReview(AppState &app, const QList<BrowserReviewNote> &notes, const QList<BrowserReviewEdit> &edits,
                       const std::optional<QString> &agentName);

} // namespace BrancherNavigateur
