#include "cardspec/StreamingSpecAssembler.h"

#include "cardspec/CardSpecJSON.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString cleBlocs = QStringLiteral("\"blocks\"");

// Tracks whether a scan stands inside a JSON string.
struct EtatChaine {
    bool dedans = false;
    bool echappe = false;
    // True when the character is string content or a quote (structure to skip).
    bool avance(QChar c)
    {
        if (dedans) {
            if (echappe)
                echappe = false;
            else if (c == QLatin1Char('\\'))
                echappe = true;
            else if (c == QLatin1Char('"'))
                dedans = false;
            return true;
        }
        if (c == QLatin1Char('"')) {
            dedans = true;
            return true;
        }
        return false;
    }
};

} // namespace

namespace AssemblageFlux {

qsizetype indexOfSubsequence(QStringView aiguille, QStringView texte)
{
    if (aiguille.isEmpty() || aiguille.size() > texte.size())
        return -1;
    return texte.indexOf(aiguille);
}

QString stripBlocksArray(QStringView texte)
{
    const auto cle = indexOfSubsequence(cleBlocs, texte);
    if (cle < 0)
        return texte.toString();
    const auto crochet = texte.indexOf(QLatin1Char('['), cle);
    if (crochet < 0)
        return texte.left(cle).toString();
    EtatChaine etat;
    int profondeur = 0;
    for (qsizetype i = crochet; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (etat.avance(c))
            continue;
        if (c == QLatin1Char('['))
            ++profondeur;
        else if (c == QLatin1Char(']') && --profondeur == 0)
            return texte.left(cle).toString() + texte.mid(i + 1).toString();
    }
    return texte.left(cle).toString();
}

std::optional<QString> completeStringValue(const QString &cle, QStringView texte)
{
    const QString aiguille = QLatin1Char('"') + cle + QLatin1Char('"');
    const auto debut = indexOfSubsequence(aiguille, texte);
    if (debut < 0)
        return std::nullopt;
    auto i = texte.indexOf(QLatin1Char(':'), debut + aiguille.size());
    if (i < 0)
        return std::nullopt;
    ++i;
    while (i < texte.size() && QStringView(u" \n\t\r").contains(texte[i]))
        ++i;
    if (i >= texte.size() || texte[i] != QLatin1Char('"'))
        return std::nullopt;
    EtatChaine etat;
    for (auto j = i; j < texte.size(); ++j) {
        etat.avance(texte[j]);
        if (j > i && !etat.dedans) {
            const QString tableau = QLatin1Char('[') + texte.mid(i, j - i + 1).toString() + QLatin1Char(']');
            const QJsonValue v = QJsonDocument::fromJson(tableau.toUtf8()).array().at(0);
            return v.isString() ? std::optional(v.toString()) : std::nullopt;
        }
    }
    return std::nullopt;
}

QList<QStringView> completeBlockObjects(QStringView texte)
{
    QList<QStringView> objets;
    const auto cle = indexOfSubsequence(cleBlocs, texte);
    if (cle < 0)
        return objets;
    const auto crochet = texte.indexOf(QLatin1Char('['), cle);
    if (crochet < 0 || crochet == texte.size() - 1)
        return objets;
    EtatChaine etat;
    int profondeur = 0;
    qsizetype debut = -1;
    for (auto i = crochet + 1; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (etat.avance(c))
            continue;
        if (c == QLatin1Char('{')) {
            if (profondeur == 0)
                debut = i;
            ++profondeur;
        } else if (c == QLatin1Char('}')) {
            if (profondeur == 1)
                objets << texte.mid(debut, i - debut + 1);
            if (profondeur > 0)
                --profondeur;
        } else if (c == QLatin1Char(']') && profondeur == 0) {
            break;
        }
    }
    return objets;
}

} // namespace AssemblageFlux

StreamingSpecAssembler::Delta StreamingSpecAssembler::ingest(const QString &soFar)
{
    using namespace AssemblageFlux;
    Delta delta;
    const auto accolade = soFar.indexOf(QLatin1Char('{'));
    if (accolade < 0)
        return delta;
    const QStringView corps = QStringView(soFar).mid(accolade);

    if (!titleEmitted || !subtitleEmitted) {
        const QString entete = stripBlocksArray(corps);
        const auto lire = [&](const char *cle, bool &emis, std::optional<QString> &sortie) {
            if (emis)
                return;
            const auto v = completeStringValue(QString::fromLatin1(cle), entete);
            if (v && !v->trimmed().isEmpty()) {
                sortie = v->trimmed();
                emis = true;
            }
        };
        lire("title", titleEmitted, delta.title);
        lire("subtitle", subtitleEmitted, delta.subtitle);
    }

    const auto objets = completeBlockObjects(corps);
    if (objets.size() <= consumedBlocks)
        return delta;
    for (auto i = qsizetype(consumedBlocks); i < objets.size(); ++i) {
        const QJsonDocument doc = QJsonDocument::fromJson(objets[i].toUtf8());
        if (!doc.isObject())
            continue;
        if (auto bloc = CardSpecParser::parseBlock(doc.object(), SourceCatalog::builtin()))
            delta.blocks << *bloc;
    }
    consumedBlocks = int(objets.size());
    return delta;
}
