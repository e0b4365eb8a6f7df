#include "campaigns/BenchVecu.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace BenchVecu {

namespace {

const QString masque = QStringLiteral("…");
const QString nonObjet = QStringLiteral("(args)");
constexpr qsizetype longueurTexteMax = 60;
constexpr qsizetype longueurArgsMax = 300;

// A key that names a credential keeps the key and loses the value, wherever it sits.
bool cleDeSecret(const QString &cle)
{
    static const QStringList mots{QStringLiteral("token"), QStringLiteral("secret"), QStringLiteral("key"),
                                  QStringLiteral("pass"),  QStringLiteral("auth"),   QStringLiteral("cookie"),
                                  QStringLiteral("bearer"), QStringLiteral("session")};
    const QString c = cle.toLower();
    for (const QString &m : mots)
        if (c.contains(m))
            return true;
    return false;
}

// Vendor keys, GitHub tokens, JSON web tokens and bearer headers are short enough to slip
// under the length rule.
bool valeurDeSecret(const QString &valeur)
{
    static const QRegularExpression forme(QStringLiteral(
        R"(^(?:sk-[A-Za-z0-9_-]{6,}|gh[pousr]_[A-Za-z0-9]{6,}|github_pat_[A-Za-z0-9_]{6,}|)"
        R"(eyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*|[Bb]earer\s+\S+)$)"));
    return forme.match(valeur.trimmed()).hasMatch();
}

QJsonValue sansSecrets(const QJsonValue &v);

QJsonObject objetSansSecrets(const QJsonObject &o)
{
    QJsonObject sortie;
    for (auto it = o.begin(); it != o.end(); ++it)
        sortie.insert(it.key(), cleDeSecret(it.key()) ? QJsonValue(masque) : sansSecrets(it.value()));
    return sortie;
}

// Nested values are otherwise copied whole; only credentials are taken out of them.
QJsonValue sansSecrets(const QJsonValue &v)
{
    if (v.isString())
        return valeurDeSecret(v.toString()) ? QJsonValue(masque) : v;
    if (v.isObject())
        return objetSansSecrets(v.toObject());
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue &e : v.toArray())
            a.append(sansSecrets(e));
        return a;
    }
    return v;
}

// An internet date-time: whole seconds, Z or an offset.
std::optional<QDateTime> lireDate(const QString &texte)
{
    static const QRegularExpression forme(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:Z|[+-]\d{2}:\d{2})$)"));
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    QDateTime d = QDateTime::fromString(texte, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d.toUTC();
}

} // namespace

const QSet<QString> &sensitiveKeys()
{
    static const QSet<QString> cles{"text",    "body",  "description", "message", "comment", "content",
                                    "reply",   "note",  "msg",         "summary", "html",    "markdown"};
    return cles;
}

std::optional<QString> sanitizeArgs(const std::optional<QString> &argsJSON)
{
    if (!argsJSON)
        return std::nullopt;
    const QString t = argsJSON->trimmed();
    if (t.isEmpty() || t == QStringLiteral("{}"))
        return std::nullopt;
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return nonObjet;
    const QJsonObject entree = doc.object();
    QJsonObject sortie;
    for (auto it = entree.begin(); it != entree.end(); ++it) {
        const QString &cle = it.key();
        const QJsonValue v = it.value();
        const bool masquer = sensitiveKeys().contains(cle.toLower()) || cleDeSecret(cle)
                             || (v.isString() && Graphemes::compter(v.toString()) > longueurTexteMax);
        sortie.insert(cle, masquer ? QJsonValue(masque) : sansSecrets(v));
    }
    const QString texte = QString::fromUtf8(QJsonDocument(sortie).toJson(QJsonDocument::Compact));
    return Graphemes::debut(texte, longueurArgsMax);
}

QString normalize(const QString &phrase)
{
    static const QString bords = QStringLiteral(" .,;:!?…-—");
    const QString t = Pliage::plier(phrase).simplified();
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && bords.contains(t.at(debut)))
        ++debut;
    while (fin > debut && bords.contains(t.at(fin - 1)))
        --fin;
    return t.mid(debut, fin - debut);
}

std::optional<QByteArray> encode(const BenchVecuEntry &e)
{
    if (!e.date.isValid())
        return std::nullopt;
    QJsonObject o{{"date", e.date.toUTC().toString(Qt::ISODate)}, {"phrase", e.phrase}, {"signal", e.signal}};
    const std::pair<const char *, const std::optional<QString> &> facultatifs[] = {
        {"agent", e.agent}, {"intent", e.intent}, {"tool", e.tool}, {"args", e.args}, {"context", e.context}};
    for (const auto &[cle, valeur] : facultatifs)
        if (valeur)
            o.insert(QLatin1StringView(cle), *valeur);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<BenchVecuEntry> decode(const QByteArray &ligne)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(ligne, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (!o.value("date").isString() || !o.value("phrase").isString() || !o.value("signal").isString())
        return std::nullopt;
    const auto date = lireDate(o.value("date").toString());
    if (!date)
        return std::nullopt;
    BenchVecuEntry e{.date = *date, .phrase = o.value("phrase").toString(), .signal = o.value("signal").toString()};
    const std::pair<const char *, std::optional<QString> *> facultatifs[] = {
        {"agent", &e.agent}, {"intent", &e.intent}, {"tool", &e.tool}, {"args", &e.args}, {"context", &e.context}};
    for (const auto &[cle, cible] : facultatifs) {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        if (v.isUndefined() || v.isNull())
            continue;
        if (!v.isString())
            return std::nullopt;
        *cible = v.toString();
    }
    return e;
}

QList<BenchVecuEntry> load(const QString &texte)
{
    QList<BenchVecuEntry> entrees;
    for (const QString &morceau : texte.split(u'\n', Qt::SkipEmptyParts)) {
        const QString ligne = morceau.trimmed();
        if (ligne.isEmpty())
            continue;
        if (auto e = decode(ligne.toUtf8()))
            entrees.append(std::move(*e));
    }
    return entrees;
}

QList<BenchVecuEntry> merge(QList<BenchVecuEntry> existing, const BenchVecuEntry &adding, int cap)
{
    const QString cle = normalize(adding.phrase);
    existing.removeIf([&](const BenchVecuEntry &e) { return normalize(e.phrase) == cle; });
    existing.append(adding);
    if (cap > 0 && existing.size() > cap)
        existing.remove(0, existing.size() - cap);
    return existing;
}

QByteArray texteFichier(const QList<BenchVecuEntry> &entrees)
{
    QByteArray octets;
    for (const BenchVecuEntry &e : entrees)
        if (const auto ligne = encode(e))
            octets += *ligne + '\n';
    return octets;
}

} // namespace BenchVecu
