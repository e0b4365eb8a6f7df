#include "kit/door/AideAnglaise.h"

#include "kit/door/CommandeControle.h"
#include "kit/socle/Porte.h"
#include "kit/socle/Verbes.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>

namespace AideAnglaise {

bool enAnglais(const QByteArray &reglagesJson, const QStringList &languesPreferees)
{
    const QString choix =
        QJsonDocument::fromJson(reglagesJson).object().value(QStringLiteral("appLanguage")).toString();
    if (choix == u"fr" || choix == u"en")
        return choix == u"en";
    return languesPreferees.isEmpty() || !languesPreferees.first().startsWith(QStringLiteral("fr"));
}

bool cockpitEnAnglais()
{
    QFile reglages(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/Wexmoor/Wexmoor.json"));
    const QByteArray json = reglages.open(QIODevice::ReadOnly) ? reglages.readAll() : QByteArray();
    return enAnglais(json, QLocale::system().uiLanguages());
}

namespace {

struct Ligne {
    QString description;
    QHash<QString, QString> parametres;
};

// Each verb's row in English, keyed by verb, then by parameter: the door's table's own
// English, and the tool harlune-mcp answers by itself beside the door's verbs.
const QHash<QString, Ligne> &lignes()
{
    static const QHash<QString, Ligne> table = [] {
        QHash<QString, Ligne> t;
        for (const SocleVerbes::Verbe &verbe : SocleVerbes::table()) {
            Ligne ligne{QString::fromUtf8(verbe.descriptionAnglaise), {}};
            for (const SocleVerbes::Parametre &p : verbe.parametres)
                ligne.parametres.insert(QString::fromUtf8(p.nom), QString::fromUtf8(p.descriptionAnglaise));
            t.insert(QString::fromUtf8(verbe.nom), ligne);
        }
        t.insert(QStringLiteral("guide"),
                 {QStringLiteral("Returns the Harlune agent's guide: where you run, the door's environment "
                                 "variables, all the tools with their boundary, the `harlunectl` fallback and the "
                                 "board's rules of conduct. Read it again when you no longer know which verb "
                                 "covers what you want to do."),
                  {}});
        return t;
    }();
    return table;
}

} // namespace

std::optional<QString> resume(const QString &verbe)
{
    const auto it = lignes().constFind(verbe);
    if (it == lignes().cend())
        return std::nullopt;
    QString premiere = it->description.section(QStringLiteral(". "), 0, 0);
    while (premiere.endsWith(u'.'))
        premiere.chop(1);
    return premiere;
}

OutilVoix outil(const OutilVoix &francais)
{
    const auto it = lignes().constFind(francais.nom);
    if (it == lignes().cend())
        return francais;
    OutilVoix anglais = francais;
    anglais.description = it->description;
    for (ParamVoix &p : anglais.parametres)
        p.description = it->parametres.value(p.nom, p.description);
    return anglais;
}

QList<OutilVoix> outilsPorte()
{
    QList<OutilVoix> table;
    for (const OutilVoix &o : CommandeControle::outilsPorte())
        table.append(outil(o));
    return table;
}

std::optional<QString> anglais(const QString &francais)
{
    const auto en = SocleVerbes::anglais(francais.toStdString());
    return en ? std::optional(QString::fromUtf8(en->data(), qsizetype(en->size()))) : std::nullopt;
}

QString entete()
{
    const std::string_view texte = SocleVerbes::enteteAide(true);
    return QString::fromUtf8(texte.data(), qsizetype(texte.size()));
}

QString pied()
{
    return QString::fromStdString(SocleVerbes::piedAide(true, SoclePorte::dossierTemporaire()));
}

} // namespace AideAnglaise
