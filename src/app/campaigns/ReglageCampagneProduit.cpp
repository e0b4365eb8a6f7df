#include "campaigns/ReglageCampagneProduit.h"

#include "kit/texte/Pliage.h"

namespace ReglageCampagneProduit {

namespace {

QString lire(const QProcessEnvironment &env, const char *nom)
{
    return Pliage::rognerEspaces(env.value(QString::fromLatin1(nom)));
}

} // namespace

std::optional<QString> chemin(const QProcessEnvironment &env)
{
    const QString v = lire(env, "WX_VOIX_PRODUIT");
    return v.isEmpty() ? std::nullopt : std::optional(v);
}

bool quitter(const QProcessEnvironment &env)
{
    const QString v = Pliage::rognerEspacesTabs(env.value(QStringLiteral("WX_VOIX_PRODUIT_QUITTER"))).toLower();
    return v != u"0" && v != u"false" && v != u"non";
}

QString corpus(const QProcessEnvironment &env)
{
    const QString v = lire(env, "WX_VOIX_PRODUIT_CORPUS");
    return v.isEmpty() ? QStringLiteral("scratchpad/corpus-campagne") : v;
}

QSet<QString> ids(const QProcessEnvironment &env)
{
    QSet<QString> sortie;
    for (const QString &morceau : lire(env, "WX_VOIX_PRODUIT_IDS").split(u','))
        if (const QString id = Pliage::rognerEspaces(morceau); !id.isEmpty())
            sortie.insert(id);
    return sortie;
}

} // namespace ReglageCampagneProduit
