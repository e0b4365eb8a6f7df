#include "headless/Comptes.h"

#include "brains/QuotaCache.h"
#include "shell/Traduction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const FicheComptesCLI &ComptesCLI::claude()
{
    static const FicheComptesCLI fiche{
        QStringLiteral("claude"),
        QStringLiteral("CLAUDE_CONFIG_DIR"),
        QStringLiteral(".credentials.json"),
        QStringLiteral("Claude Code-credentials"),
        QStringLiteral("https://api.anthropic.com/api/oauth/usage"),
        {{QStringLiteral("anthropic-beta"), QStringLiteral("oauth-2025-04-20")}},
        [](const QByteArray &corps, const QString &brain) { return QuotaDecodeur::anthropic(corps, brain); },
    };
    return fiche;
}

const FicheComptesCLI &ComptesCLI::codex()
{
    static const FicheComptesCLI fiche{
        QStringLiteral("codex"),
        QStringLiteral("CODEX_HOME"),
        QStringLiteral("auth.json"),
        QString(),
        QStringLiteral("https://chatgpt.com/backend-api/wham/usage"),
        {},
        [](const QByteArray &corps, const QString &brain) {
            return QuotaDecodeur::codex(corps, QDateTime::currentDateTimeUtc(), brain);
        },
    };
    return fiche;
}

QList<const FicheComptesCLI *> ComptesCLI::toutes()
{
    return {&claude(), &codex()};
}

const FicheComptesCLI *ComptesCLI::fiche(const QString &cliId)
{
    for (const FicheComptesCLI *f : toutes()) {
        if (f->cliId == cliId)
            return f;
    }
    return nullptr;
}

QByteArray EtatComptesClaude::versJson() const
{
    QJsonArray liste;
    for (const CompteClaude &c : comptes) {
        QJsonObject o{{QStringLiteral("id"), c.id}, {QStringLiteral("nom"), c.nom}};
        if (c.dossier)
            o.insert(QStringLiteral("dossier"), *c.dossier);
        liste.append(o);
    }
    QJsonObject objet{{QStringLiteral("comptes"), liste},
                      {QStringLiteral("actifID"), actifID},
                      {QStringLiteral("autoRoute"), autoRoute}};
    if (nomStock)
        objet.insert(QStringLiteral("nomStock"), *nomStock);
    return QJsonDocument(objet).toJson(QJsonDocument::Compact);
}

std::optional<EtatComptesClaude> EtatComptesClaude::depuisJson(const QByteArray &octets)
{
    const QJsonDocument document = QJsonDocument::fromJson(octets);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const QJsonValue comptes = o.value(QStringLiteral("comptes"));
    const QJsonValue actif = o.value(QStringLiteral("actifID"));
    const QJsonValue route = o.value(QStringLiteral("autoRoute"));
    const QJsonValue stock = o.value(QStringLiteral("nomStock"));
    if (!comptes.isArray() || !actif.isString() || !route.isBool() || !(stock.isUndefined() || stock.isString()))
        return std::nullopt;
    EtatComptesClaude etat;
    for (const QJsonValue &v : comptes.toArray()) {
        const QJsonObject c = v.toObject();
        const QJsonValue id = c.value(QStringLiteral("id")), nom = c.value(QStringLiteral("nom")),
                         dossier = c.value(QStringLiteral("dossier"));
        if (!v.isObject() || !id.isString() || !nom.isString() || !(dossier.isUndefined() || dossier.isString()))
            return std::nullopt;
        etat.comptes.append(CompteClaude{id.toString(), nom.toString(),
                                         dossier.isString() ? std::optional<QString>(dossier.toString()) : std::nullopt});
    }
    etat.actifID = actif.toString();
    etat.autoRoute = route.toBool();
    if (stock.isString())
        etat.nomStock = stock.toString();
    return etat;
}

namespace Comptes {

QString cle(const FicheComptesCLI &fiche)
{
    return fiche.cliId == QLatin1String("claude") ? QStringLiteral("claude.comptes.v1")
                                                  : fiche.cliId + QStringLiteral(".comptes.v1");
}

EtatComptesClaude charger(const FicheComptesCLI &fiche, QSettings &reglages)
{
    const QVariant v = reglages.value(cle(fiche));
    if (!v.isValid())
        return {};
    return EtatComptesClaude::depuisJson(v.toByteArray()).value_or(EtatComptesClaude{});
}

void enregistrer(const FicheComptesCLI &fiche, const EtatComptesClaude &etat, QSettings &reglages)
{
    if (etat.comptes.isEmpty() && !etat.autoRoute && !etat.nomStock)
        reglages.remove(cle(fiche));
    else
        reglages.setValue(cle(fiche), etat.versJson());
    reglages.sync();
}

std::optional<QString> dossierPour(const FicheComptesCLI &fiche, const QString &id, const QString &base)
{
    const QString parent = QDir(base).filePath(QStringLiteral("comptes-") + fiche.cliId);
    const QString dossier = QDir(parent).filePath(id);
    if (!QDir().mkpath(dossier))
        return std::nullopt;
    const auto prive = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFile::setPermissions(parent, prive) || !QFile::setPermissions(dossier, prive))
        return std::nullopt;
    return dossier;
}

CompteClaude compteStock(const EtatComptesClaude &etat)
{
    return CompteClaude{QStringLiteral("stock"), etat.nomStock.value_or(L(QStringLiteral("Principal"))), std::nullopt};
}

QList<CompteClaude> listeComplete(const EtatComptesClaude &etat)
{
    return QList<CompteClaude>{compteStock(etat)} + etat.comptes;
}

QString cleQuota(const FicheComptesCLI &fiche, const QString &id)
{
    return fiche.cliId + u'#' + id;
}

QMap<QString, double> usagesConnus(const FicheComptesCLI &fiche, const EtatComptesClaude &etat,
                                   const QMap<QString, BrainQuota> &lectures)
{
    QMap<QString, double> usages;
    for (const CompteClaude &c : listeComplete(etat)) {
        const auto it = lectures.constFind(cleQuota(fiche, c.id));
        if (it == lectures.cend())
            continue;
        double max = 0;
        for (const QuotaFenetre &f : it->fenetres)
            max = std::max(max, f.pourcentUtilise);
        usages.insert(c.id, max);
    }
    return usages;
}

std::optional<CompteClaude> compteAServir(const FicheComptesCLI &fiche, const EtatComptesClaude &etat,
                                          const QMap<QString, BrainQuota> &lectures)
{
    const QList<CompteClaude> liste = listeComplete(etat);
    CompteClaude actif = liste.first();
    for (const CompteClaude &c : liste) {
        if (c.id == etat.actifID) {
            actif = c;
            break;
        }
    }
    if (!etat.autoRoute)
        return actif;
    const QMap<QString, double> usages = usagesConnus(fiche, etat, lectures);
    if (usages.contains(actif.id) && usages.value(actif.id) >= seuilRoutage) {
        for (const CompteClaude &c : liste) {
            if (c.id != actif.id && usages.contains(c.id) && usages.value(c.id) < seuilRoutage)
                return c;
        }
    }
    return actif;
}

QMap<QString, QString> envSupplement(const QString &cliId, QSettings &reglages, const QMap<QString, BrainQuota> &lectures)
{
    const FicheComptesCLI *fiche = ComptesCLI::fiche(cliId);
    if (!fiche || !reglages.contains(cle(*fiche)))
        return {};
    const EtatComptesClaude etat = charger(*fiche, reglages);
    if (etat.comptes.isEmpty())
        return {};
    const auto compte = compteAServir(*fiche, etat, lectures);
    if (!compte || !compte->dossier)
        return {};
    return {{fiche->variable, *compte->dossier}};
}

QMap<QString, QString> envSupplement(const QString &cliId, QSettings &reglages)
{
    return envSupplement(cliId, reglages, QuotaCache::shared().copie());
}

void activer(const FicheComptesCLI &fiche, const QString &id, QSettings &reglages)
{
    EtatComptesClaude etat = charger(fiche, reglages);
    for (const CompteClaude &c : listeComplete(etat)) {
        if (c.id == id) {
            etat.actifID = id;
            enregistrer(fiche, etat, reglages);
            return;
        }
    }
}

void retirer(const FicheComptesCLI &fiche, const QString &id, QSettings &reglages)
{
    if (id == QLatin1String("stock"))
        return;
    EtatComptesClaude etat = charger(fiche, reglages);
    etat.comptes.removeIf([&](const CompteClaude &c) { return c.id == id; });
    if (etat.actifID == id)
        etat.actifID = QStringLiteral("stock");
    enregistrer(fiche, etat, reglages);
}

void renommer(const FicheComptesCLI &fiche, const QString &id, const QString &nom, QSettings &reglages)
{
    qsizetype debut = 0, fin = nom.size();
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (debut < fin && blanc(nom.at(debut)))
        ++debut;
    while (fin > debut && blanc(nom.at(fin - 1)))
        --fin;
    const QString propre = nom.mid(debut, fin - debut);
    if (propre.isEmpty())
        return;
    EtatComptesClaude etat = charger(fiche, reglages);
    if (id == QLatin1String("stock")) {
        etat.nomStock = propre == L(QStringLiteral("Principal")) ? std::nullopt : std::optional<QString>(propre);
    } else {
        auto it = std::find_if(etat.comptes.begin(), etat.comptes.end(), [&](const CompteClaude &c) { return c.id == id; });
        if (it == etat.comptes.end())
            return;
        it->nom = propre;
    }
    enregistrer(fiche, etat, reglages);
}

} // namespace Comptes
