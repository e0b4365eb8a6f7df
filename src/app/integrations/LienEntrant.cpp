#include "integrations/LienEntrant.h"

#include "integrations/OAuthFlow.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace LienEntrant {

QString montrable(const QUrl &url)
{
    constexpr qsizetype longueurMax = 80;
    QString texte = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (texte.size() > longueurMax)
        texte = texte.left(longueurMax - 1) + u'…';
    return texte;
}

void recevoir(AppState &app, const QUrl &url)
{
    const auto refus = OAuthFlow::shared().handle(url);
    if (!refus)
        return;
    app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Lien refusé (%@) : %@"), montrable(url), *refus));
}

} // namespace LienEntrant
