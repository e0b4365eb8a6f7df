#include "campaigns/PlanProduit.h"

#include "campaigns/VerificateurProduit.h"
#include "kit/texte/Pliage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <cmath>
#include <limits>

namespace CanalProduits {
QString toRaw(CanalProduit canal)
{
    return canal == CanalProduit::wav ? QStringLiteral("wav") : QStringLiteral("texte");
}
std::optional<CanalProduit> fromRaw(const QString &brut)
{
    if (brut == u"wav")
        return CanalProduit::wav;
    if (brut == u"texte")
        return CanalProduit::texte;
    return std::nullopt;
}
} // namespace CanalProduits

namespace ModesProduit {
QString toRaw(ModeProduit mode)
{
    switch (mode) {
    case ModeProduit::local:
        return QStringLiteral("local");
    case ModeProduit::realtime:
        return QStringLiteral("realtime");
    case ModeProduit::fusion:
        return QStringLiteral("fusion");
    }
    return QStringLiteral("local");
}
std::optional<ModeProduit> fromRaw(const QString &brut)
{
    for (ModeProduit m : {ModeProduit::local, ModeProduit::realtime, ModeProduit::fusion})
        if (brut == toRaw(m))
            return m;
    return std::nullopt;
}
} // namespace ModesProduit

namespace GestesProduit {
QString toRaw(GesteProduit geste)
{
    switch (geste) {
    case GesteProduit::commande:
        return QStringLiteral("commande");
    case GesteProduit::dictee:
        return QStringLiteral("dictee");
    case GesteProduit::conversation:
        return QStringLiteral("conversation");
    }
    return QStringLiteral("commande");
}
std::optional<GesteProduit> fromRaw(const QString &brut)
{
    for (GesteProduit g : {GesteProduit::commande, GesteProduit::dictee, GesteProduit::conversation})
        if (brut == toRaw(g))
            return g;
    return std::nullopt;
}
} // namespace GestesProduit

namespace PlanProduit {

namespace {

QString texteOu(const QJsonObject &o, const QString &cle, const QString &defaut = {})
{
    const QJsonValue v = o.value(cle);
    return v.isString() ? v.toString() : defaut;
}

bool booleenOu(const QJsonObject &o, const QString &cle, bool defaut = false)
{
    const QJsonValue v = o.value(cle);
    return v.isBool() ? v.toBool() : defaut;
}

// A JSON number without fraction that fits 64 bits.
std::optional<qint64> entier(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != std::trunc(d))
        return std::nullopt;
    constexpr qint64 garde = std::numeric_limits<qint64>::min();
    const qint64 n = v.toInteger(garde);
    if (n == garde && d != static_cast<double>(garde))
        return std::nullopt;
    return n;
}

// A number's integer value as decimal text, the fraction cut toward zero; one beyond 64 bits
// keeps its whole digits.
QString texteNombre(const QJsonValue &v)
{
    if (const auto n = entier(v))
        return QString::number(*n);
    const double tronque = std::trunc(v.toDouble());
    if (tronque > -9.2e18 && tronque < 9.2e18)
        return QString::number(static_cast<qint64>(tronque));
    return QString::number(tronque, 'f', 0);
}

} // namespace

Lecture lire(const QString &texte)
{
    Lecture lecture;
    QSet<QString> vus;
    // Every line-break character ends a line, so "\r\n" counts two.
    const QStringList toutes = Pliage::lignes(texte);
    for (qsizetype i = 0; i < toutes.size(); ++i) {
        const QString numero = QString::number(i + 1);
        const QString ligne = Pliage::rognerEspaces(toutes.at(i));
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;

        QJsonParseError erreur;
        const QJsonDocument doc = QJsonDocument::fromJson(ligne.toUtf8(), &erreur);
        if (erreur.error != QJsonParseError::NoError || !doc.isObject()) {
            lecture.erreurs << QStringLiteral("ligne ") + numero + QStringLiteral(" illisible");
            continue;
        }
        const std::optional<ScenarioProduit> lu = scenario(doc.object());
        if (!lu) {
            lecture.erreurs << QStringLiteral("ligne ") + numero + QStringLiteral(" sans id");
            continue;
        }
        if (vus.contains(lu->id)) {
            lecture.erreurs << QStringLiteral("ligne ") + numero + QStringLiteral(" : id dupliqué « ") +
                                   lu->id + QStringLiteral(" »");
            continue;
        }
        vus.insert(lu->id);
        // A check that cannot run would otherwise pass or fail on a number nobody wrote.
        if (const auto defaut = VerificateurProduit::defautParametres(lu->verite))
            lecture.erreurs << QStringLiteral("ligne ") + numero + QStringLiteral(" : ") + *defaut;
        lecture.scenarios << *lu;
    }
    return lecture;
}

std::optional<ScenarioProduit> scenario(const QJsonObject &objet)
{
    const QString id = Pliage::rognerEspaces(texteOu(objet, QStringLiteral("id")));
    if (id.isEmpty())
        return std::nullopt;

    ScenarioProduit s;
    s.id = id;
    s.section = entier(objet.value(QStringLiteral("section"))).value_or(0);
    s.dit = texteOu(objet, QStringLiteral("dit"));
    s.canal = texteOu(objet, QStringLiteral("canal")) == u"wav" ? CanalProduit::wav : CanalProduit::texte;
    s.mode = ModesProduit::fromRaw(texteOu(objet, QStringLiteral("mode"))).value_or(ModeProduit::local);
    const QJsonValue geste = objet.value(QStringLiteral("geste"));
    if (geste.isString())
        s.geste = GestesProduit::fromRaw(geste.toString());

    const QJsonValue avant = objet.value(QStringLiteral("avant"));
    if (avant.isArray()) {
        const QJsonArray tableau = avant.toArray();
        bool queDesObjets = true;
        for (const QJsonValue &e : tableau)
            queDesObjets = queDesObjets && e.isObject();
        if (queDesObjets)
            for (const QJsonValue &e : tableau)
                s.avant << fixture(e.toObject());
    }

    s.verite = verite(objet.value(QStringLiteral("verite")).toObject());
    s.attenduEchec = texteOu(objet, QStringLiteral("attendu_echec"));
    s.dependCerveau = booleenOu(objet, QStringLiteral("depend_cerveau"));
    return s;
}

FixtureAvant fixture(const QJsonObject &objet)
{
    const auto objetDe = [&](const char *cle) -> std::optional<QJsonObject> {
        const QJsonValue v = objet.value(QLatin1String(cle));
        if (!v.isObject())
            return std::nullopt;
        return v.toObject();
    };
    const auto texteDe = [&](const char *cle) -> std::optional<QString> {
        const QJsonValue v = objet.value(QLatin1String(cle));
        if (!v.isString())
            return std::nullopt;
        return v.toString();
    };

    if (const auto o = objetDe("session"))
        return {FixtureAvant::Session{texteOu(*o, QStringLiteral("cli"), QStringLiteral("claude")),
                                      texteOu(*o, QStringLiteral("nom")),
                                      texteOu(*o, QStringLiteral("tampon"))}};
    if (const auto t = texteDe("agrandir"))
        return {FixtureAvant::Agrandir{*t}};
    if (const auto t = texteDe("focus"))
        return {FixtureAvant::Focus{*t}};
    if (const auto o = objetDe("fichiers"))
        return {FixtureAvant::Fichiers{texteOu(*o, QStringLiteral("agent")),
                                       texteOu(*o, QStringLiteral("selection"))}};
    if (const auto o = objetDe("mission"))
        return {FixtureAvant::Mission{texteOu(*o, QStringLiteral("titre")),
                                      booleenOu(*o, QStringLiteral("tache_active")),
                                      booleenOu(*o, QStringLiteral("tache_annulee"))}};
    const QJsonValue approbations = objet.value(QStringLiteral("approbations"));
    if (approbations.isArray()) {
        QStringList titres;
        bool queDesTextes = true;
        for (const QJsonValue &e : approbations.toArray()) {
            queDesTextes = queDesTextes && e.isString();
            titres << e.toString();
        }
        if (queDesTextes)
            return {FixtureAvant::Approbations{titres}};
    }
    if (const auto o = objetDe("skill"))
        return {
            FixtureAvant::Skill{texteOu(*o, QStringLiteral("nom")), booleenOu(*o, QStringLiteral("actif"))}};
    if (objet.contains(QStringLiteral("musique")))
        return {FixtureAvant::Musique{entier(objet.value(QStringLiteral("volume"))).value_or(60)}};
    if (const auto o = objetDe("recette"))
        return {FixtureAvant::Recette{texteOu(*o, QStringLiteral("nom"))}};
    if (const auto o = objetDe("document"))
        return {FixtureAvant::Document{texteOu(*o, QStringLiteral("titre"))}};

    QStringList cles = objet.keys();
    std::sort(cles.begin(), cles.end());
    return {FixtureAvant::Inconnue{cles.join(u',')}};
}

VeriteProduit verite(const QJsonObject &objet)
{
    VeriteProduit v;
    v.genre = texteOu(objet, QStringLiteral("genre"));
    for (auto it = objet.begin(); it != objet.end(); ++it) {
        if (it.key() == u"genre")
            continue;
        const QJsonValue valeur = it.value();
        if (valeur.isString())
            v.params.insert(it.key(), valeur.toString());
        else if (valeur.isBool())
            v.params.insert(it.key(), valeur.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (valeur.isDouble())
            v.params.insert(it.key(), texteNombre(valeur));
    }
    return v;
}

} // namespace PlanProduit

namespace CorpusProduit {

QString enregistrement(const QString &dossier, const ScenarioProduit &scenario)
{
    return dossier + u'/' + Pliage::rognerEspaces(scenario.id) + QStringLiteral(".wav");
}

} // namespace CorpusProduit
