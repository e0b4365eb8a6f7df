#include "forge/ForgeOutils.h"

#include "forge/ForgeTexte.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/texte/Graphemes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtConcurrent>

#include <QCoroFuture>

namespace {

struct Reponse {
    QString texte;
    bool erreur = false;
};

std::optional<QString> texteSous(const QJsonObject &args, const char *cle, const char *alias)
{
    for (const char *c : {cle, alias}) {
        const QJsonValue v = args.value(QLatin1String(c));
        if (v.isString())
            return v.toString();
    }
    return std::nullopt;
}

// Read in pieces: a preview keeps its first lines, and only the line count, the validity and
// the size of the rest are kept, so a big data file costs no more memory than a small one.
Reponse lireFichier(const QJsonObject &args, const QString &racine, bool minimise, int maxLignes, int maxCar)
{
    const auto chemin = texteSous(args, "chemin", "path");
    if (!chemin)
        return {QStringLiteral("Argument « chemin » manquant."), true};
    const auto cible = ForgeGarde::resoudre(*chemin, racine);
    if (!cible)
        return {QStringLiteral("Chemin hors chantier refusé : ") + *chemin, true};
    QFile f(*cible);
    // Regular files only: a named pipe left by a script would hold the read forever.
    if (!QFileInfo(*cible).isFile() || !f.open(QIODevice::ReadOnly))
        return {QStringLiteral("Fichier introuvable dans le chantier : ") + *chemin, true};
    const QJsonValue apercu = args.value(QStringLiteral("apercu"));
    const bool entier = !minimise && apercu.isBool() && !apercu.toBool();

    QString recueil;
    bool complet = !entier && maxLignes <= 0;
    qint64 sauts = 0;
    ForgeTexte::Morceaux morceaux(f, 1 << 16);
    for (QByteArray morceau = morceaux.suivant(); !morceau.isEmpty(); morceau = morceaux.suivant()) {
        if (!QByteArrayView(morceau).isValidUtf8())
            return {QStringLiteral("Fichier binaire « ") + *chemin + QStringLiteral(" » : ") +
                        QString::number(f.size()) + QStringLiteral(" octets (non textuel)."),
                    false};
        const qint64 avantCeMorceau = sauts;
        sauts += morceau.count('\n');
        if (complet)
            continue;
        const QString texte = QString::fromUtf8(morceau);
        qsizetype prise = texte.size();
        if (!entier) {
            // The preview stops before the line feed that would open the piece after its last.
            qint64 avant = maxLignes - avantCeMorceau;
            for (qsizetype i = 0; i < texte.size(); ++i)
                if (texte.at(i) == u'\n' && --avant == 0) {
                    prise = i;
                    complet = true;
                    break;
                }
        }
        recueil += texte.left(prise);
        if (recueil.size() > maxCar && Graphemes::compter(recueil) > maxCar) {
            recueil = Graphemes::debut(recueil, maxCar);
            complet = true;
        }
    }
    QString rendu = Graphemes::debut(recueil, maxCar);
    if (!entier && sauts + 1 > maxLignes)
        rendu += QStringLiteral("\n… (") + QString::number(sauts + 1) +
                 QStringLiteral(" lignes au total ; seul l'aperçu est fourni)");
    return {rendu, false};
}

Reponse ecrireFichier(const QJsonObject &args, const QString &racine)
{
    const auto chemin = texteSous(args, "chemin", "path");
    if (!chemin)
        return {QStringLiteral("Argument « chemin » manquant."), true};
    const QByteArray contenu = texteSous(args, "contenu", "content").value_or(QString()).toUtf8();
    const auto cible = ForgeGarde::resoudre(*chemin, racine);
    if (!cible)
        return {QStringLiteral("Chemin hors chantier refusé : ") + *chemin, true};
    const QString dossier = QFileInfo(*cible).absolutePath();
    if (const int code = ForgeGarde::creerDossiers(dossier)) {
        // The system's reason, and the folder as the site knows it.
        const QString ou = QDir(QFileInfo(racine).canonicalFilePath()).relativeFilePath(dossier);
        return {QStringLiteral("Écriture impossible : ") + qt_error_string(code) + QStringLiteral(" (") + ou +
                    u')',
                true};
    }
    QSaveFile f(*cible);
    if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly) || f.write(contenu) != contenu.size() ||
        !f.commit())
        return {QStringLiteral("Écriture impossible : ") + f.errorString(), true};
    return {QStringLiteral("Écrit ") + *chemin + QStringLiteral(" (") + QString::number(contenu.size()) +
                QStringLiteral(" octets)"),
            false};
}

} // namespace

QCoro::Task<ForgeResultatOutil> ForgeOutils::executer(ForgeAppelOutil appel) const
{
    const QJsonDocument doc = QJsonDocument::fromJson(appel.argsJSON.toUtf8());
    const QJsonObject args = doc.isObject() ? doc.object() : QJsonObject();
    const QString racine = chantier.racine;
    // Futures and results are named before they are awaited: the compiler mishandles temporaries
    // and structured bindings held across a suspension.
    Reponse r;
    if (appel.nom == u"lire_fichier") {
        QFuture<Reponse> lecture =
            QtConcurrent::run(lireFichier, args, racine, minimise, maxLignesApercu, maxCarResultat);
        r = co_await lecture;
    } else if (appel.nom == u"ecrire_fichier") {
        QFuture<Reponse> ecriture = QtConcurrent::run(ecrireFichier, args, racine);
        r = co_await ecriture;
    } else if (appel.nom == u"lancer_python") {
        const std::optional<QString> script = texteSous(args, "script", "code");
        if (!script) {
            r = {QStringLiteral("Argument « script » manquant."), true};
        } else {
            ForgePython::Issue issue;
            if (pythonFactice) {
                const std::pair<qint32, QString> factice = pythonFactice(*script);
                issue = {factice.first, factice.second};
            } else {
                ForgePython::Encadrement encadrement{capacites, [this](const QString &phrase) {
                                                         if (avertir)
                                                             avertir(phrase);
                                                     }};
                QCoro::Task<ForgePython::Issue> execution =
                    ForgePython::executer(*script, chantier, delaiPython, lanceur, python,
                                          LimitesBac::script(), std::move(encadrement));
                issue = co_await std::move(execution);
            }
            if (issue.statut == ForgePython::introuvable)
                r = {QStringLiteral("python3 introuvable sur le poste."), true};
            else if (issue.statut == ForgePython::sansBac)
                r = {QStringLiteral("Bac à sable indisponible : ") + issue.sortie, true};
            else
                r = {ForgeTexte::couper(issue.sortie, maxCarResultat), issue.statut != 0};
        }
    } else {
        r = {QStringLiteral("Outil inconnu : ") + appel.nom, true};
    }

    const QString detail = appel.nom == u"lancer_python" ? appel.argsJSON : Graphemes::debut(appel.argsJSON, 200);
    ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()), QStringLiteral("outil"),
                          detail, appel.nom, ForgeTexte::couper(r.texte, 400)},
                         chantier.journal());
    if (onEvent)
        onEvent((r.erreur ? QStringLiteral("✕ ") : QStringLiteral("• ")) + appel.nom + QStringLiteral(" — ") +
                ForgeTexte::couper(r.texte, 90));
    co_return ForgeResultatOutil{appel.id, appel.nom, r.texte, r.erreur};
}

namespace ForgeToolSchemas {

namespace {

QJsonObject propriete(const char *type, const QString &description)
{
    return {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("description"), description}};
}

QJsonObject schema(const Description &d)
{
    return {{QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"), d.props},
            {QStringLiteral("required"), QJsonArray::fromStringList(d.requis)}};
}

} // namespace

QList<Description> descriptions()
{
    return {
        {QStringLiteral("lire_fichier"),
         QStringLiteral("Lit un fichier du chantier. Avec apercu=true (recommandé), ne renvoie que l'entête et un "
                        "échantillon — les données complètes ne quittent pas le poste."),
         {{QStringLiteral("chemin"), propriete("string", QStringLiteral("chemin relatif au chantier (ex. entrants/export.csv)"))},
          {QStringLiteral("apercu"), propriete("boolean", QStringLiteral("true = entête + échantillon seulement"))}},
         {QStringLiteral("chemin")}},
        {QStringLiteral("ecrire_fichier"),
         QStringLiteral("Écrit un fichier dans le chantier (le livrable va dans sortants/)."),
         {{QStringLiteral("chemin"), propriete("string", QStringLiteral("chemin relatif (ex. sortants/export-corrige.csv)"))},
          {QStringLiteral("contenu"), propriete("string", QStringLiteral("contenu texte complet du fichier"))}},
         {QStringLiteral("chemin"), QStringLiteral("contenu")}},
        {QStringLiteral("lancer_python"),
         QStringLiteral("Exécute un script python DANS le chantier (réseau interdit, écriture confinée au chantier, "
                        "timeout 60 s)."),
         {{QStringLiteral("script"), propriete("string", QStringLiteral("code python à exécuter"))}},
         {QStringLiteral("script")}},
    };
}

QJsonArray openAITools()
{
    QJsonArray l;
    for (const Description &d : descriptions())
        l.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("function")},
                             {QStringLiteral("function"), QJsonObject{{QStringLiteral("name"), d.nom},
                                                                      {QStringLiteral("description"), d.desc},
                                                                      {QStringLiteral("parameters"), schema(d)}}}});
    return l;
}

QJsonArray anthropicTools()
{
    QJsonArray l;
    for (const Description &d : descriptions())
        l.append(QJsonObject{{QStringLiteral("name"), d.nom},
                             {QStringLiteral("description"), d.desc},
                             {QStringLiteral("input_schema"), schema(d)}});
    return l;
}

} // namespace ForgeToolSchemas
