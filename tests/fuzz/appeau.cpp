// The companion phone's pushes: a tapped notification's user info read back into the terminal
// it opens, and a push made of the same fields. Whatever the fields, a terminal is named only
// by a valid tmux name, a host is one line of at most 64 characters without stray spaces, and
// what a push writes is read back as the same terminal.
#include "Octets.h"

#include "kit/companions/AppelAppeau.h"
#include "kit/texte/Graphemes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

bool ligneNette(const QString &texte, qsizetype max)
{
    return Graphemes::compter(texte) <= max && texte == texte.simplified();
}

std::optional<QString> texte(const QJsonObject &o, const char *cle)
{
    const QJsonValue v = o.value(QLatin1String(cle));
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const QJsonObject infos = QJsonDocument::fromJson(Octets::vue(data, taille).toByteArray()).object();
    if (const std::optional<CibleAppeau> c = ContratAppeau::cible(infos.toVariantMap())) {
        if (!ContratAppeau::nomTmuxValide(c->session) ||
            (c->hote && (c->hote->isEmpty() || !ligneNette(*c->hote, 64))))
            std::abort();
    }

    const std::optional<QString> etat = texte(infos, "etat");
    const AppelAppeau appel(texte(infos, "titre").value_or(QString()),
                            texte(infos, "corps").value_or(QString()), texte(infos, "session"),
                            texte(infos, "hote"), etat ? etatAppeauFromRaw(*etat) : std::nullopt,
                            infos.value(QLatin1String("urgence")).toBool());
    if (!ligneNette(appel.titre(), AppelAppeau::maxTexte) ||
        !ligneNette(appel.corps(), AppelAppeau::maxTexte))
        std::abort();
    const std::optional<QByteArray> corps = appel.corpsJSON();
    if (!corps)
        return 0;
    QJsonParseError erreur;
    const QJsonObject relu = QJsonDocument::fromJson(*corps, &erreur).object();
    if (erreur.error != QJsonParseError::NoError)
        std::abort();
    const std::optional<CibleAppeau> cible = ContratAppeau::cible(relu.toVariantMap());
    if (appel.session() ? cible != CibleAppeau{*appel.session(), appel.hote(), appel.etat()}
                        : cible.has_value())
        std::abort();
    return 0;
}
