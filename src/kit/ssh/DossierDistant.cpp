#include "kit/ssh/DossierDistant.h"

#include "kit/ssh/CommandeSSH.h"
#include "kit/texte/Pliage.h"

namespace DossierDistant {

namespace {
const QString maison = QStringLiteral("\"$HOME\"");
}

std::optional<QString> expression(const std::optional<QString> &dossier)
{
    if (!dossier)
        return std::nullopt;
    QString texte = Pliage::rognerEspaces(*dossier);
    if (texte.isEmpty() || texte == u".")
        return std::nullopt;
    while (texte.size() > 1 && texte.endsWith(u'/'))
        texte.chop(1);
    if (texte == u"~" || texte == u"$HOME")
        return maison;
    if (texte.startsWith(u"~/")) {
        const QString reste = texte.mid(2);
        if (reste.isEmpty())
            return maison;
        return maison + u'/' + CommandeSSH::guillemeter(reste);
    }
    // "~name" is someone else's home: left unexpanded, quoted like any other text.
    return CommandeSSH::guillemeter(texte);
}

QString expressionOuMaison(const std::optional<QString> &dossier)
{
    return expression(dossier).value_or(maison);
}

} // namespace DossierDistant
