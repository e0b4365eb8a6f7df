#include "scenes/Recettes.h"

#include "kit/agents/AgentCLI.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"
#include "terminals/SessionTerminal.h"
#include "windows/FenetreDoc.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

namespace {

using Nature = FenetreRecette::Nature;

QString dernierComposant(const QString &chemin)
{
    QString c = chemin;
    while (c.size() > 1 && c.endsWith(u'/'))
        c.chop(1);
    return QFileInfo(c).fileName();
}

QString nouvelId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// ---- Reading

std::optional<QString> texteLu(const QJsonObject &o, const QString &cle)
{
    const QJsonValue v = o.value(cle);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<std::pair<double, double>> pairLue(const QJsonObject &o, const QString &cle)
{
    const QJsonValue v = o.value(cle);
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    if (a.size() < 2 || !a.at(0).isDouble() || !a.at(1).isDouble())
        return std::nullopt;
    return std::pair{a.at(0).toDouble(), a.at(1).toDouble()};
}

// Whole seconds in UTC, "Z" suffix: the only date form the file holds.
std::optional<QDateTime> dateLue(const QJsonValue &v)
{
    static const QRegularExpression forme(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!v.isString() || !forme.match(v.toString()).hasMatch())
        return std::nullopt;
    QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d.toUTC();
}

FenetreRecette fenetreLue(const QJsonObject &o)
{
    FenetreRecette f;
    f.nature = natureRecetteFromRaw(o.value(QStringLiteral("nature")).toString()).value_or(Nature::terminal);
    f.cli = texteLu(o, QStringLiteral("cli"));
    f.dossier = texteLu(o, QStringLiteral("dossier"));
    f.chemin = texteLu(o, QStringLiteral("chemin"));
    f.agent = texteLu(o, QStringLiteral("agent"));
    f.epingle = o.value(QStringLiteral("epingle")).isBool() && o.value(QStringLiteral("epingle")).toBool();
    if (const auto p = pairLue(o, QStringLiteral("position")))
        f.position = QPointF(p->first, p->second);
    if (const auto t = pairLue(o, QStringLiteral("taille")))
        f.taille = QSizeF(t->first, t->second);
    return f;
}

RecetteScene recetteLue(const QJsonObject &o, const QDateTime &maintenant, bool &intacte)
{
    RecetteScene r;
    r.id = texteLu(o, QStringLiteral("id")).value_or(nouvelId());
    r.nom = texteLu(o, QStringLiteral("nom")).value_or(L(QStringLiteral("Recette")));
    r.dossier = texteLu(o, QStringLiteral("dossier"));
    r.plan = planFenetresFromRaw(o.value(QStringLiteral("plan")).toString()).value_or(PlanFenetres::Grille);
    const QJsonValue fenetres = o.value(QStringLiteral("fenetres"));
    if (fenetres.isArray()) {
        for (const QJsonValue &f : fenetres.toArray()) {
            if (f.isObject())
                r.fenetres.append(fenetreLue(f.toObject()));
            else
                intacte = false; // one bad window costs only itself
        }
    }
    r.creeeA = dateLue(o.value(QStringLiteral("creeeA"))).value_or(maintenant);
    return r;
}

// ---- Writing

QJsonArray paire(double a, double b)
{
    return QJsonArray{a, b};
}

QJsonObject fenetreEcrite(const FenetreRecette &f)
{
    QJsonObject o;
    if (f.agent)
        o.insert(QStringLiteral("agent"), *f.agent);
    if (f.chemin)
        o.insert(QStringLiteral("chemin"), *f.chemin);
    if (f.cli)
        o.insert(QStringLiteral("cli"), *f.cli);
    if (f.dossier)
        o.insert(QStringLiteral("dossier"), *f.dossier);
    o.insert(QStringLiteral("epingle"), f.epingle);
    o.insert(QStringLiteral("nature"), toRaw(f.nature));
    if (f.position)
        o.insert(QStringLiteral("position"), paire(f.position->x(), f.position->y()));
    if (f.taille)
        o.insert(QStringLiteral("taille"), paire(f.taille->width(), f.taille->height()));
    return o;
}

QJsonObject recetteEcrite(const RecetteScene &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("creeeA"), r.creeeA.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
    if (r.dossier)
        o.insert(QStringLiteral("dossier"), *r.dossier);
    QJsonArray fenetres;
    for (const FenetreRecette &f : r.fenetres)
        fenetres.append(fenetreEcrite(f));
    o.insert(QStringLiteral("fenetres"), fenetres);
    o.insert(QStringLiteral("id"), r.id);
    o.insert(QStringLiteral("nom"), r.nom);
    o.insert(QStringLiteral("plan"), toRaw(r.plan));
    return o;
}

bool estGuillemet(QChar c)
{
    return QStringView(u"«»\"'“”").contains(c);
}

} // namespace

// ---- The records

QString toRaw(FenetreRecette::Nature nature)
{
    switch (nature) {
    case Nature::document:
        return QStringLiteral("document");
    case Nature::agent:
        return QStringLiteral("agent");
    case Nature::terminal:
        break;
    }
    return QStringLiteral("terminal");
}

std::optional<FenetreRecette::Nature> natureRecetteFromRaw(const QString &raw)
{
    for (Nature n : {Nature::terminal, Nature::document, Nature::agent})
        if (toRaw(n) == raw)
            return n;
    return std::nullopt;
}

QString FenetreRecette::ligne() const
{
    static const QString point = QStringLiteral(" · ");
    switch (nature) {
    case Nature::terminal: {
        QString titre = L(QStringLiteral("terminal"));
        if (cli)
            titre = AgentCLI::parId(*cli) ? AgentCLI::parId(*cli)->titre : *cli;
        if (dossier && !dossier->isEmpty())
            titre += point + dernierComposant(*dossier);
        return titre;
    }
    case Nature::document:
        return L(QStringLiteral("Document")) + point + (chemin ? dernierComposant(*chemin) : QString());
    case Nature::agent:
        break;
    }
    static const QHash<QString, QString> noms{{QStringLiteral("chef"), QStringLiteral("Chef")},
                                              {QStringLiteral("codeur"), QStringLiteral("Forge")},
                                              {QStringLiteral("chercheur"), QStringLiteral("Longue-Vue")},
                                              {QStringLiteral("verificateur"), QStringLiteral("Blitz")},
                                              {QStringLiteral("scribe"), QStringLiteral("Plume")}};
    if (agent && noms.contains(*agent))
        return noms.value(*agent);
    return L(QStringLiteral("Agent"));
}

namespace Recettes {

QString plier(const QString &nom)
{
    // Every Unicode blank parts words (a line or paragraph separator too), not only ASCII ones.
    return Pliage::plier(nom).simplified();
}

std::optional<QString> nomValide(const QString &nom, qsizetype maximum)
{
    QString n = nom.trimmed();
    qsizetype debut = 0;
    qsizetype fin = n.size();
    while (debut < fin && estGuillemet(n.at(debut)))
        ++debut;
    while (fin > debut && estGuillemet(n.at(fin - 1)))
        --fin;
    n = n.mid(debut, fin - debut).trimmed();
    if (n.isEmpty())
        return std::nullopt;
    if (Graphemes::compter(n) <= maximum)
        return n;
    return Pliage::rognerEspacesTabs(Graphemes::debut(n, maximum));
}

std::optional<RecetteScene> resoudre(const QString &nom, const QList<RecetteScene> &recettes)
{
    const QString cle = plier(nom);
    if (cle.isEmpty())
        return std::nullopt;
    for (const RecetteScene &r : recettes)
        if (plier(r.nom) == cle)
            return r;
    std::optional<RecetteScene> seule;
    for (const RecetteScene &r : recettes) {
        if (!plier(r.nom).startsWith(cle))
            continue;
        if (seule)
            return std::nullopt;
        seule = r;
    }
    return seule;
}

QList<RecetteScene> retirer(const QString &nom, const QList<RecetteScene> &recettes)
{
    const auto cible = resoudre(nom, recettes);
    if (!cible)
        return recettes;
    QList<RecetteScene> reste;
    for (const RecetteScene &r : recettes)
        if (r.id != cible->id)
            reste.append(r);
    return reste;
}

QList<RecetteScene> poser(const RecetteScene &recette, const QList<RecetteScene> &recettes)
{
    QList<RecetteScene> liste = recettes;
    const QString cle = plier(recette.nom);
    for (RecetteScene &r : liste) {
        if (plier(r.nom) != cle)
            continue;
        const QString id = r.id;
        r = recette;
        r.id = id;
        return liste;
    }
    liste.append(recette);
    return liste;
}

Lecture lire(const QByteArray &octets, const QDateTime &maintenant)
{
    const QJsonDocument doc = QJsonDocument::fromJson(octets);
    const QJsonValue liste = doc.isObject() ? doc.object().value(QStringLiteral("recettes")) : QJsonValue();
    if (!liste.isArray())
        return {{}, false};
    Lecture lecture;
    for (const QJsonValue &v : liste.toArray()) {
        // A bad element costs only itself, never its neighbours.
        if (!v.isObject()) {
            lecture.intacte = false;
            continue;
        }
        lecture.recettes.append(recetteLue(v.toObject(), maintenant, lecture.intacte));
    }
    return lecture;
}

QList<RecetteScene> lireJSON(const QByteArray &octets)
{
    return lire(octets, QDateTime::currentDateTimeUtc()).recettes;
}

QByteArray ecrireJSON(const QList<RecetteScene> &recettes)
{
    QJsonArray tableau;
    for (const RecetteScene &r : recettes)
        tableau.append(recetteEcrite(r));
    const QByteArray corps =
        EcrivainJSON::ecrire(tableau, EcrivainJSON::Mise::aeree).value_or(QByteArrayLiteral("[]"));
    return QByteArrayLiteral("{\n  \"recettes\": ") + corps + QByteArrayLiteral("\n}\n");
}

QString enonce(const QList<RecetteScene> &recettes)
{
    if (recettes.isEmpty())
        return L(
            QStringLiteral("Aucune recette enregistrée. Dites « sauvegarde cette scène comme recette … »."));
    if (recettes.size() == 1)
        return Lf(QStringLiteral("Une recette : %@."), recettes.first().nom);
    QStringList noms;
    for (const RecetteScene &r : recettes)
        noms.append(r.nom);
    return Lf(QStringLiteral("%lld recettes : %@."), qint64(recettes.size()),
              noms.join(QStringLiteral(", ")));
}

RecetteScene capturer(const QString &nom, const SceneWorkspace &scene, const QList<SessionTerminal> &sessions,
                      const QList<FenetreDoc> &docs, const QSet<QString> &epingles,
                      const QHash<QString, QPointF> &positions, const QHash<QString, QSizeF> &tailles,
                      const QDateTime &creeeA)
{
    RecetteScene r;
    r.id = nouvelId();
    r.nom = nom;
    r.dossier = scene.dossier;
    r.plan = scene.plan;
    r.creeeA = creeeA;
    auto ajouter = [&](FenetreRecette f, const QString &idCanvas) {
        f.epingle = epingles.contains(idCanvas);
        if (positions.contains(idCanvas))
            f.position = positions.value(idCanvas);
        if (tailles.contains(idCanvas))
            f.taille = tailles.value(idCanvas);
        r.fenetres.append(f);
    };
    for (const QString &id : scene.terminaux) {
        const auto s = std::find_if(sessions.begin(), sessions.end(),
                                    [&](const SessionTerminal &t) { return t.sessionId == id; });
        if (s == sessions.end())
            continue;
        ajouter({.nature = Nature::terminal,
                 .cli = s->cli.id,
                 .dossier = SceneWorkspace::normaliserDossier(s->cwd)},
                id);
    }
    for (const QString &agent : scene.agents)
        ajouter({.nature = Nature::agent, .agent = agent}, QStringLiteral("fen.") + agent);
    for (const FenetreDoc &d : docs) {
        if (d.url.isEmpty())
            continue;
        ajouter({.nature = Nature::document,
                 .chemin = d.url.isLocalFile() ? d.url.toLocalFile() : d.url.toString()},
                d.docId);
    }
    return r;
}

} // namespace Recettes
