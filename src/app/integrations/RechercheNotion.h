#pragma once

#include <QString>

class AppState;

// A spoken or typed look-up in Notion: the best page's text on a result card, the other titles
// under it, a history line and a short spoken answer. Returns at once.
namespace RechercheNotion {

void notionSearchAndShow(AppState &app, const QString &query);

} // namespace RechercheNotion
