#include "settings/TonsDossier.h"

#include "integrations/EnvFile.h"
#include "kit/fichiers/FichierAtomique.h"
#include "memory/FrontMatterYAML.h"
#include "shell/Traduction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

TonsDossier TonsDossier::standard()
{
    return {QDir(EnvFile::dossierTravail()).filePath(QStringLiteral("Tons"))};
}

QString TonsDossier::entete(const QString &titre)
{
    return QStringLiteral("# Ton « ") + titre +
           QStringLiteral(
               " »\n\n<!--\nÉcrivez ici, en clair, comment la voix doit RENDRE COMPTE. Ce texte est\n"
               "ajouté en fin des instructions de session, et il est suivi d'un garde-fou\n"
               "que l'app pose elle-même : le registre ne vaut QUE pour ce que la voix\n"
               "vous dit — le texte relayé à un agent part mot pour mot, quoi qu'il\n"
               "arrive, et les faits rapportés restent exacts.\n\n"
               "Tant que ce fichier ne contient que ces commentaires, le ton est muet et\n"
               "la voix parle comme en mode sobre.\n-->\n");
}

QString TonsDossier::preparer(const TonVoix &ton) const
{
    const QString chemin = QDir(racine).filePath(ton.id + QStringLiteral(".md"));
    if (!QFileInfo::exists(chemin)) {
        QDir().mkpath(racine);
        FichierAtomique::enregistrer(chemin, entete(ton.titre).toUtf8());
    }
    return chemin;
}

QString TonsDossier::bloc(const QString &id) const
{
    QFile f(QDir(racine).filePath(id + QStringLiteral(".md")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8.decode(f.readAll());
    if (utf8.hasError())
        return {};
    return registre(texte);
}

QString TonsDossier::registre(const QString &texte)
{
    QString corps = FrontMatterYAML::parse(texte).corps;
    for (;;) {
        const qsizetype debut = corps.indexOf(QStringLiteral("<!--"));
        if (debut < 0)
            break;
        const qsizetype fin = corps.indexOf(QStringLiteral("-->"), debut + 4);
        if (fin < 0)
            break;
        corps.remove(debut, fin + 3 - debut);
    }
    QStringList gardees;
    static const QRegularExpression sautDeLigne(
        QStringLiteral("\\r\\n|[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    for (const QString &ligne : corps.split(sautDeLigne)) {
        qsizetype i = 0;
        while (i < ligne.size() && (ligne[i] == u' ' || ligne[i] == u'\t'))
            ++i;
        if (i < ligne.size() && ligne[i] == u'#')
            continue;
        gardees << ligne;
    }
    return gardees.join(u'\n').trimmed();
}

TonVoix TonReglage::actif(QSettings &defaults, const TonsDossier &dossier)
{
    const QVariant v = defaults.value(QStringLiteral("realtimeTon"));
    const std::optional<QString> choisi =
        v.isValid() && !v.isNull() ? std::optional(v.toString()) : std::nullopt;
    const TonVoix ton = TonVoix::actif(choisi);
    const QString bloc = dossier.bloc(ton.id);
    return bloc.isEmpty() ? ton : ton.avecBloc(bloc);
}

QString TonReglage::titreSousMenu()
{
    // Asked each time: the menu follows a change of the interface language.
    return L(QStringLiteral("Registre"));
}
