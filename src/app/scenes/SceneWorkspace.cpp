#include "scenes/SceneWorkspace.h"

#include "kit/texte/Pliage.h"
#include "shell/I18nCatalog.h"
#include "shell/Traduction.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonValue>
#include <QUuid>

namespace {

const QString cleNomPrincipale = QStringLiteral("Scène principale");

} // namespace

namespace {

// Two names match when they fold to the same key: case and diacritics folded, blanks and
// line breaks trimmed at both ends.
QString cleNom(const QString &texte)
{
    return Pliage::plier(texte).trimmed();
}

QString sansBarresFinales(QString chemin)
{
    while (chemin.size() > 1 && chemin.endsWith(u'/'))
        chemin.chop(1);
    return chemin;
}

QString dernierComposant(const QString &chemin)
{
    if (chemin == QStringLiteral("/"))
        return chemin;
    return chemin.mid(chemin.lastIndexOf(u'/') + 1);
}

// ---- Reading, one key at a time ----

std::optional<QStringList> textes(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QStringList liste;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            return std::nullopt;
        liste.append(e.toString());
    }
    return liste;
}

std::optional<std::pair<double, double>> paire(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
        return std::nullopt;
    return std::pair{a[0].toDouble(), a[1].toDouble()};
}

template <typename T, typename Lire> std::optional<QMap<QString, T>> table(const QJsonValue &v, Lire lire)
{
    if (!v.isObject())
        return std::nullopt;
    QMap<QString, T> resultat;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::optional<T> valeur = lire(it.value());
        if (!valeur)
            return std::nullopt;
        resultat.insert(it.key(), *valeur);
    }
    return resultat;
}

std::optional<QString> texteOptionnel(const QJsonValue &v)
{
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

QJsonArray tableau(const QStringList &liste)
{
    return QJsonArray::fromStringList(liste);
}

} // namespace

SceneWorkspace SceneWorkspace::principale()
{
    return {.id = QStringLiteral("principale"), .nom = L(cleNomPrincipale)};
}

bool SceneWorkspace::nomDonneParDefaut(const QString &nom)
{
    if (nom == cleNomPrincipale)
        return true;
    for (const char *langue : {"fr", "en"})
        if (I18nCatalog::value(cleNomPrincipale, QString::fromLatin1(langue)) == nom)
            return true;
    return false;
}

bool SceneWorkspace::nommerDansLaLangue(SceneWorkspace &scene)
{
    if (scene.id != principale().id || !nomDonneParDefaut(scene.nom))
        return false;
    const QString nom = L(cleNomPrincipale);
    if (nom == scene.nom)
        return false;
    scene.nom = nom;
    return true;
}

QJsonObject SceneWorkspace::versJson() const
{
    QJsonObject positionsJson;
    for (auto it = positions.begin(); it != positions.end(); ++it)
        positionsJson.insert(it.key(), QJsonArray{it->x(), it->y()});
    QJsonObject taillesJson;
    for (auto it = tailles.begin(); it != tailles.end(); ++it)
        taillesJson.insert(it.key(), QJsonArray{it->width(), it->height()});
    QJsonObject filsJson;
    for (auto it = filsLocaux.begin(); it != filsLocaux.end(); ++it)
        filsJson.insert(it.key(), it.value());

    QJsonObject o{
        {QStringLiteral("id"), id},
        {QStringLiteral("nom"), nom},
        {QStringLiteral("agents"), tableau(agents)},
        {QStringLiteral("terminaux"), tableau(terminaux)},
        {QStringLiteral("epingles"), tableau(epingles)},
        {QStringLiteral("positions"), positionsJson},
        {QStringLiteral("tailles"), taillesJson},
        {QStringLiteral("plan"), toRaw(plan)},
        {QStringLiteral("planAuto"), planAuto},
        {QStringLiteral("tmuxDistants"), tableau(tmuxDistants)},
        {QStringLiteral("tmuxLocaux"), tableau(tmuxLocaux)},
        {QStringLiteral("filsLocaux"), filsJson},
    };
    if (dossier)
        o.insert(QStringLiteral("dossier"), *dossier);
    if (hote)
        o.insert(QStringLiteral("hote"), *hote);
    if (vueLe)
        o.insert(QStringLiteral("vueLe"), *vueLe);
    return o;
}

std::optional<SceneWorkspace> SceneWorkspace::depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    const auto cle = [&o](const char *nom) { return o.value(QLatin1StringView(nom)); };

    SceneWorkspace s;
    s.id = texteOptionnel(cle("id")).value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    s.nom = texteOptionnel(cle("nom")).value_or(L(QStringLiteral("Scène")));
    s.agents = textes(cle("agents")).value_or(QStringList{});
    s.terminaux = textes(cle("terminaux")).value_or(QStringList{});
    s.epingles = textes(cle("epingles")).value_or(QStringList{});
    s.positions = table<QPointF>(cle("positions"), [](const QJsonValue &v) -> std::optional<QPointF> {
                      const auto p = paire(v);
                      return p ? std::optional(QPointF(p->first, p->second)) : std::nullopt;
                  }).value_or(QMap<QString, QPointF>{});
    s.tailles = table<QSizeF>(cle("tailles"), [](const QJsonValue &v) -> std::optional<QSizeF> {
                    const auto p = paire(v);
                    return p ? std::optional(QSizeF(p->first, p->second)) : std::nullopt;
                }).value_or(QMap<QString, QSizeF>{});
    s.plan = planFenetresFromRaw(cle("plan").toString()).value_or(PlanFenetres::Grille);
    s.planAuto = cle("planAuto").isBool() ? cle("planAuto").toBool() : true;
    s.dossier = texteOptionnel(cle("dossier"));
    s.hote = texteOptionnel(cle("hote"));
    s.tmuxDistants = textes(cle("tmuxDistants")).value_or(QStringList{});
    s.tmuxLocaux = textes(cle("tmuxLocaux")).value_or(QStringList{});
    s.filsLocaux = table<QString>(cle("filsLocaux"), &texteOptionnel).value_or(QMap<QString, QString>{});
    if (cle("vueLe").isDouble())
        s.vueLe = cle("vueLe").toDouble();
    return s;
}

QString SceneWorkspace::nomNeuf(const QList<SceneWorkspace> &existants)
{
    qint64 n = existants.size() + 1;
    const auto pris = [&existants](const QString &nom) {
        return std::any_of(existants.begin(), existants.end(),
                           [&nom](const SceneWorkspace &s) { return s.nom == nom; });
    };
    while (pris(Lf(QStringLiteral("Scène %lld"), n)))
        ++n;
    return Lf(QStringLiteral("Scène %lld"), n);
}

QString SceneWorkspace::libelle(const QString &nom, const std::optional<QString> &hote)
{
    if (!hote || hote->isEmpty())
        return nom;
    if (cleNom(*hote) == cleNom(nom))
        return *hote;
    return *hote + QStringLiteral(" · ") + nom;
}

QString SceneWorkspace::normaliserDossier(const QString &chemin)
{
    QString resultat = chemin;
    if (resultat == QStringLiteral("~"))
        resultat = QDir::homePath();
    else if (resultat.startsWith(QStringLiteral("~/")))
        resultat = QDir::homePath() + resultat.mid(1);
    return sansBarresFinales(resultat);
}

QString SceneWorkspace::normaliserDossierDistant(const QString &chemin)
{
    return sansBarresFinales(chemin.trimmed());
}

QString SceneWorkspace::nomDeDossier(const QString &chemin)
{
    const QString nom = dernierComposant(normaliserDossier(chemin));
    if (nom.isEmpty() || nom == QStringLiteral("/"))
        return L(QStringLiteral("Scène"));
    return nom;
}

QString SceneWorkspace::nomDeDossierDistant(const QString &chemin)
{
    const QString nom = dernierComposant(normaliserDossierDistant(chemin));
    if (nom.isEmpty() || nom == QStringLiteral("/") || nom == QStringLiteral("~"))
        return {};
    return nom;
}

std::optional<qsizetype> SceneWorkspace::indexDuDossier(const QList<SceneWorkspace> &scenes,
                                                        const QString &dossier)
{
    const QString cherche = normaliserDossier(dossier);
    for (qsizetype i = 0; i < scenes.size(); ++i) {
        const SceneWorkspace &s = scenes[i];
        if (!s.hote && s.dossier && normaliserDossier(*s.dossier) == cherche)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> SceneWorkspace::indexDuNom(const QList<SceneWorkspace> &scenes, const QString &nom)
{
    const QString cle = cleNom(nom);
    if (cle.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < scenes.size(); ++i)
        if (cleNom(scenes[i].nom) == cle)
            return i;
    for (qsizetype i = 0; i < scenes.size(); ++i)
        if (scenes[i].hote && cleNom(*scenes[i].hote) == cle)
            return i;
    for (qsizetype i = 0; i < scenes.size(); ++i) {
        const SceneWorkspace &s = scenes[i];
        if (!s.dossier)
            continue;
        const QString nomDossier = s.hote ? nomDeDossierDistant(*s.dossier) : nomDeDossier(*s.dossier);
        if (cleNom(nomDossier) == cle)
            return i;
    }
    // Last, the id: the main scene's is a word the user can say ("principale").
    for (qsizetype i = 0; i < scenes.size(); ++i)
        if (cleNom(scenes[i].id) == cle)
            return i;
    return std::nullopt;
}

QStringList SceneWorkspace::purger(const QStringList &ids, const QSet<QString> &vivants)
{
    QStringList restants;
    for (const QString &id : ids)
        if (vivants.contains(id))
            restants.append(id);
    return restants;
}
