#include "settings/RosterNoms.h"

#include "kit/agents/AgentCLI.h"
#include "kit/agents/NommageTerminal.h"
#include "kit/texte/Graphemes.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>

namespace RosterNoms {

namespace {

bool illisible(QChar c)
{
    const QChar::Category cat = c.category();
    return cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
}

} // namespace

const QSet<QString> &modelesConnus()
{
    static const QSet<QString> modeles{
        QStringLiteral("sonnet"),  QStringLiteral("opus"),     QStringLiteral("haiku"),
        QStringLiteral("gpt"),     QStringLiteral("chatgpt"),  QStringLiteral("o1"),
        QStringLiteral("o3"),      QStringLiteral("o4"),       QStringLiteral("llama"),
        QStringLiteral("mistral"), QStringLiteral("qwen"),     QStringLiteral("deepseek"),
        QStringLiteral("kimi"),    QStringLiteral("cerebras"),
    };
    return modeles;
}

// Built at each call: the catalogue is the kit's, and a tool added there is reserved at once.
MotsReserves motsReserves()
{
    MotsReserves mots;
    for (const AgentCLI &cli : AgentCLI::tous()) {
        mots.lanceurs.insert(cleRepliee(cli.id));
        mots.lanceurs.insert(cleRepliee(cli.prefixeSession));
        for (const QString &alias : cli.alias)
            mots.lanceurs.insert(cleRepliee(alias));
    }
    mots.modeles = modelesConnus();
    return mots;
}

QString cleRepliee(const QString &nom)
{
    return NommageTerminal::replier(nom).toLower();
}

Tri trier(const QStringList &candidats, const QSet<QString> &lanceurs, const QSet<QString> &modeles)
{
    Tri tri;
    QSet<QString> tenues;
    for (const QString &candidat : candidats) {
        if (tri.retenus.size() >= nomsMax)
            break;
        const QString nom = candidat.trimmed();
        if (nom.isEmpty())
            continue;
        const QString cle = cleRepliee(nom);
        std::optional<RefusNom> refus;
        if (std::any_of(nom.cbegin(), nom.cend(), illisible))
            refus = RefusNom::illisible;
        else if (Graphemes::compter(nom) > NommageTerminal::nomMax)
            refus = RefusNom::tropLong;
        else if (lanceurs.contains(cle))
            refus = RefusNom::lanceur;
        else if (modeles.contains(cle))
            refus = RefusNom::modele;
        else if (tenues.contains(cle))
            refus = RefusNom::doublon;
        if (refus) {
            tri.refuses.append({nom, *refus});
            continue;
        }
        tenues.insert(cle);
        tri.retenus.append(nom);
    }
    return tri;
}

QString message(const NomRefuse &refus)
{
    QString nom = refus.nom;
    std::replace_if(nom.begin(), nom.end(), illisible, QChar::ReplacementCharacter);
    switch (refus.raison) {
    case RefusNom::tropLong: return Lf(QStringLiteral("« %@ » est trop long pour se dicter."), nom);
    case RefusNom::doublon: return Lf(QStringLiteral("« %@ » fait doublon."), nom);
    case RefusNom::lanceur: return Lf(QStringLiteral("« %@ » est un lanceur, pas un nom."), nom);
    case RefusNom::modele: return Lf(QStringLiteral("« %@ » est un modèle, pas un nom."), nom);
    case RefusNom::illisible:
        return Lf(QStringLiteral("« %@ » contient un saut de ligne ou un caractère de contrôle."), nom);
    }
    return {};
}

QStringList effectif(const std::optional<QStringList> &stocke)
{
    const MotsReserves mots = motsReserves();
    const Tri tri = trier(stocke.value_or(QStringList{}), mots.lanceurs, mots.modeles);
    return tri.retenus.isEmpty() ? NommageTerminal::pool() : tri.retenus;
}

std::optional<QStringList> stocke(const QSettings &reglages)
{
    const QVariant valeur = reglages.value(QLatin1String(cle));
    if (valeur.typeId() != QMetaType::QVariantList && valeur.typeId() != QMetaType::QStringList)
        return std::nullopt;
    if (valeur.typeId() == QMetaType::QStringList)
        return valeur.toStringList();
    QStringList noms;
    for (const QVariant &element : valeur.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        noms.append(element.toString());
    }
    return noms;
}

std::optional<QStringList> stocke()
{
    return stocke(*UserDefaults::ouvrir());
}

QStringList effectif()
{
    return effectif(stocke());
}

void enregistrer(const QStringList &noms, QSettings &reglages)
{
    const MotsReserves mots = motsReserves();
    const QStringList retenus = trier(noms, mots.lanceurs, mots.modeles).retenus;
    if (retenus.isEmpty() || retenus == NommageTerminal::pool())
        reglages.remove(QLatin1String(cle));
    else
        reglages.setValue(QLatin1String(cle), retenus);
    reglages.sync();
}

void enregistrer(const QStringList &noms)
{
    enregistrer(noms, *UserDefaults::ouvrir());
}

} // namespace RosterNoms
