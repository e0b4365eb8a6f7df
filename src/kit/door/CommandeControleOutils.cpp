#include "kit/door/CommandeControle.h"

#include "kit/socle/Verbes.h"

namespace {

std::string utf8(const QString &texte)
{
    return texte.toStdString();
}

} // namespace

const QList<OutilVoix> &CommandeControle::outilsPorte()
{
    // Written from the table harlunectl reads without Qt, so that the two cannot part.
    static const QList<OutilVoix> table = [] {
        QList<OutilVoix> outils;
        for (const SocleVerbes::Verbe &verbe : SocleVerbes::table()) {
            OutilVoix outil{QString::fromUtf8(verbe.nom), QString::fromUtf8(verbe.description), {}};
            for (const SocleVerbes::Parametre &p : verbe.parametres)
                outil.parametres.append({QString::fromUtf8(p.nom),
                                         p.genre == SocleVerbes::Genre::booleen ? ParamVoix::Genre::booleen
                                                                                : ParamVoix::Genre::texte,
                                         QString::fromUtf8(p.description), p.requis});
            outils.append(outil);
        }
        return outils;
    }();
    return table;
}

QSet<QString> CommandeControle::drapeauxBooleens(const QString &verbe)
{
    QSet<QString> drapeaux;
    for (const std::string &nom : SocleVerbes::drapeauxBooleens(utf8(verbe)))
        drapeaux.insert(QString::fromStdString(nom));
    return drapeaux;
}

QJsonObject CommandeControle::chargeGenerique(const QString &verbe, const QStringList &positionnels,
                                              const QMap<QString, QString> &options,
                                              const QSet<QString> &drapeaux)
{
    std::vector<std::string> positions;
    for (const QString &p : positionnels)
        positions.push_back(utf8(p));
    std::map<std::string, std::string, std::less<>> valeurs;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        valeurs.insert_or_assign(utf8(it.key()), utf8(it.value()));
    std::set<std::string, std::less<>> noms;
    for (const QString &d : drapeaux)
        noms.insert(utf8(d));
    QJsonObject corps;
    for (const auto &[cle, valeur] : SocleVerbes::chargeGenerique(utf8(verbe), positions, valeurs, noms)) {
        if (const bool *b = valeur.si<bool>())
            corps.insert(QString::fromStdString(cle), *b);
        else if (const std::string *t = valeur.si<std::string>())
            corps.insert(QString::fromStdString(cle), QString::fromStdString(*t));
    }
    return corps;
}
