#include "CatalogueAgents.h"

#include "kit/texte/Pliage.h"

#include <QList>

namespace CatalogueAgents {

namespace {

struct Entree {
    const char *id;
    QList<const char *> alias;
};

const QList<Entree> &catalogue()
{
    static const QList<Entree> entrees{
        {"claude", {"claude code", "claude"}},
        {"codex", {"codex", "open ai", "openai"}},
        {"grok", {"grok cli", "grok"}},
        {"gemini", {"gemini cli", "gemini"}},
        {"hermes", {"hermes agent", "hermes", "ridaru"}},
        {"cursor-agent", {"cursor agent", "cursor"}},
        {"opencode", {"open code", "opencode"}},
        {"kimi", {"kimi cli", "kimi"}},
        {"aider", {"aider"}},
        {"goose", {"goose"}},
        {"crush", {"crush"}},
        {"amp", {"amp code", "amp agent", "amp"}},
        {"kiro-cli", {"kiro cli", "kiro agent", "kiro"}},
        {"pi", {"pi agent", "pi coding agent", "pi"}},
    };
    return entrees;
}

} // namespace

QStringList ids()
{
    QStringList liste;
    for (const Entree &e : catalogue())
        liste << QString::fromLatin1(e.id);
    return liste;
}

QString plier(const QString &texte)
{
    QString plie = Pliage::plier(texte);
    QString net;
    net.reserve(plie.size());
    for (const QChar c : plie) {
        if (c == u'\u2019' || c == u'\'' || c == u'-' || c == u'_')
            net += u' ';
        else if (QStringView(u"?!.,;:«»\"").contains(c))
            continue;
        else
            net += c;
    }
    return net.simplified();
}

std::optional<QString> depuisPhrase(const QString &phrase)
{
    const QString plie = plier(phrase);
    if (plie.isEmpty())
        return std::nullopt;
    for (const Entree &e : catalogue()) {
        if (plie == QLatin1String(e.id))
            return QString::fromLatin1(e.id);
    }
    const QString espacee = u' ' + plie + u' ';
    std::optional<QString> meilleur;
    qsizetype longueur = 0;
    for (const Entree &e : catalogue()) {
        QList<const char *> candidats{e.id};
        candidats += e.alias;
        for (const char *candidat : candidats) {
            const QString nom = plier(QString::fromLatin1(candidat));
            if (nom.isEmpty())
                continue;
            if (espacee.contains(u' ' + nom + u' ') && (!meilleur || nom.size() > longueur)) {
                meilleur = QString::fromLatin1(e.id);
                longueur = nom.size();
            }
        }
    }
    return meilleur;
}

} // namespace CatalogueAgents
