#include "aviary/ReferencesDoc.h"

#include "aviary/MarkdownLite.h"
#include "intents/Intents.h"
#include "shell/Traduction.h"

#include <QHash>
#include <QSet>

namespace ReferencesDoc {

namespace {

const QSet<QString> &verbes()
{
    static const QSet<QString> s{"envoie", "envoies", "envoyer", "transmets", "donne", "confie",
                                 "send",   "give",    "assign",  "hand"};
    return s;
}
const QSet<QString> &motsObjectif()
{
    static const QSet<QString> s{"objectif", "objectifs", "tache", "taches", "point", "points", "ligne",
                                 "lignes",   "goal",      "goals", "task",   "tasks", "item",  "items"};
    return s;
}
const QSet<QString> &motsNumero()
{
    static const QSet<QString> s{"numero", "number", "no", "n", "num"};
    return s;
}
const QSet<QString> &motsCocher()
{
    static const QSet<QString> s{"coche", "cochent", "cocher", "coches", "cochez",
                                 "mark",  "marks",   "check",  "tick",   "complete"};
    return s;
}

} // namespace

std::optional<int> entier(const QString &mot)
{
    bool ok = false;
    const int n = mot.toInt(&ok);
    if (ok)
        return n;
    static const QHash<QString, int> dits{
        {"un", 1},      {"une", 1},       {"premier", 1},  {"premiere", 1}, {"deux", 2},     {"deuxieme", 2},
        {"second", 2},  {"seconde", 2},   {"trois", 3},    {"troisieme", 3}, {"quatre", 4},  {"quatrieme", 4},
        {"cinq", 5},    {"cinquieme", 5}, {"six", 6},      {"sixieme", 6},  {"sept", 7},     {"huit", 8},
        {"neuf", 9},    {"dix", 10},      {"one", 1},      {"first", 1},    {"two", 2},      {"three", 3},
        {"third", 3},   {"four", 4},      {"fourth", 4},   {"five", 5},     {"fifth", 5},    {"seven", 7},
        {"eight", 8},   {"nine", 9},      {"ten", 10}};
    if (auto it = dits.constFind(mot); it != dits.cend())
        return *it;
    return std::nullopt;
}

QStringList taches(const QString &texte)
{
    namespace B = MarkdownLite::Bloc;
    QStringList sortie;
    for (const MarkdownLite::BlocMD &b : MarkdownLite::blocs(texte)) {
        if (const auto *p = std::get_if<B::Puce>(&b); p && !p->texte.isEmpty())
            sortie << p->texte;
        else if (const auto *n = std::get_if<B::Numero>(&b); n && !n->texte.isEmpty())
            sortie << n->texte;
    }
    return sortie;
}

std::optional<Dispatch> dispatchParReference(const QString &phrase, const QStringList &noms)
{
    const QString plie = Intents::plier(phrase);
    const QStringList mots = plie.split(u' ', Qt::SkipEmptyParts);
    if (mots.size() < 2 || !verbes().contains(mots.first()) || !plie.startsWith(mots.first() + u' '))
        return std::nullopt;
    bool objectif = false;
    for (const QString &m : mots)
        objectif = objectif || motsObjectif().contains(m);
    if (!objectif)
        return std::nullopt;
    auto nomDe = [&noms](const QString &mot) -> std::optional<QString> {
        for (const QString &n : noms) {
            if (Intents::plier(n).toLower() == mot)
                return n;
        }
        return std::nullopt;
    };
    Dispatch d;
    std::optional<QString> courant;
    for (qsizetype i = 0; i < mots.size(); ++i) {
        if (auto n = nomDe(mots.at(i))) {
            courant = n;
            continue;
        }
        if (!motsObjectif().contains(mots.at(i)) || i + 1 >= mots.size())
            continue;
        qsizetype ou = i + 1;
        std::optional<int> lu = entier(mots.at(ou));
        if (!lu && motsNumero().contains(mots.at(ou)) && ou + 1 < mots.size())
            lu = entier(mots.at(++ou));
        if (lu && *lu >= 1 && courant) {
            d.envois << RefEnvoi{*courant, *lu};
            i = ou;
        }
    }
    if (d.envois.isEmpty())
        return std::nullopt;
    for (const QString &m : mots)
        d.cocher = d.cocher || motsCocher().contains(m);
    return d;
}

ResolutionRefsDoc resoudre(const QList<RefEnvoi> &envois, const std::optional<QString> &texteDocument, bool cocher,
                           const std::optional<QString> &chemin)
{
    if (!texteDocument)
        return ResolutionRefs::SansDocument{};
    const QStringList objectifs = taches(*texteDocument);
    const int total = int(objectifs.size());
    if (total == 0)
        return ResolutionRefs::HorsLimite{envois.isEmpty() ? 1 : envois.first().rang, 0};
    ResolutionRefs::Envois sortie;
    for (const RefEnvoi &r : envois) {
        if (r.rang < 1 || r.rang > total)
            return ResolutionRefs::HorsLimite{r.rang, total};
        const QString &tache = objectifs.at(r.rang - 1);
        QString message = tache;
        if (cocher && chemin && !chemin->isEmpty())
            message += QStringLiteral("\n\n") +
                       Lf(QStringLiteral("Quand tu as terminé, coche cette tâche dans %@ (change \"- [ ]\" en \"- [x]\")."),
                          *chemin);
        sortie.envois << EnvoiResolu{r.nom, tache, message};
    }
    return sortie;
}

} // namespace ReferencesDoc
