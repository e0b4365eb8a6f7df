#include "settings/RosterNoms.h"

#include "kit/agents/AgentCLI.h"
#include "kit/agents/NommageTerminal.h"
#include "kit/texte/Graphemes.h"
#include "platform/UserDefaults.h"

#include <QSettings>
#include <QVariant>

namespace RosterNoms {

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
        if (Graphemes::compter(nom) > NommageTerminal::nomMax)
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
