#include "memory/Skills.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "memory/FichierTexte.h"
#include "memory/FrontMatterYAML.h"
#include "memory/KnowledgeSelect.h"
#include "shell/Traduction.h"

#include <algorithm>

QString Skill::bloc() const
{
    QString texte = QStringLiteral("• ") + nom;
    if (!description.isEmpty())
        texte += QStringLiteral(" — ") + description;
    if (!requiresTools.isEmpty())
        texte += QStringLiteral("\n  ") +
                 Lf(QStringLiteral("outils requis : %@"), requiresTools.join(QStringLiteral(", ")));
    if (!corps.isEmpty())
        texte += u'\n' + corps;
    return texte;
}

namespace Skills {

Skill parse(const QString &texte, const QString &id, const QString &chemin)
{
    const auto [fm, corps] = FrontMatterYAML::parse(texte);
    Skill s;
    s.id = id;
    s.chemin = chemin;
    s.corps = corps;
    s.nom = fm.texte(QStringLiteral("name")).value_or(fm.texte(QStringLiteral("nom")).value_or(id));
    if (const auto d = fm.texte(QStringLiteral("description"))) {
        s.description = *d;
    } else {
        for (const QString &ligne : corps.split(u'\n')) {
            if (!ligne.trimmed().isEmpty()) {
                s.description = FichierTexte::sansDieses(ligne);
                break;
            }
        }
    }
    s.origine = fm.texte(QStringLiteral("origin"))
                    .value_or(fm.texte(QStringLiteral("origine")).value_or(QStringLiteral("humain")))
                    .toLower();
    s.active = fm.booleen(QStringLiteral("enabled"))
                   .value_or(fm.booleen(QStringLiteral("active")).value_or(s.origine != u"agent"));
    s.platforms = fm.liste(QStringLiteral("platforms"));
    s.requiresTools = fm.liste(QStringLiteral("requires_tools")) + fm.liste(QStringLiteral("requires_tool"));
    return s;
}

QString markdown(const Skill &s)
{
    auto ligneListe = [](const QStringList &valeurs) {
        QStringList propres;
        for (const QString &v : valeurs)
            propres.append(FichierTexte::uneLigne(v));
        return u'[' + propres.join(QStringLiteral(", ")) + u']';
    };
    QStringList lignes{QStringLiteral("---"), QStringLiteral("name: ") + FichierTexte::uneLigne(s.nom),
                       QStringLiteral("description: ") + FichierTexte::uneLigne(s.description)};
    if (!s.platforms.isEmpty())
        lignes.append(QStringLiteral("platforms: ") + ligneListe(s.platforms));
    if (!s.requiresTools.isEmpty())
        lignes.append(QStringLiteral("requires_tools: ") + ligneListe(s.requiresTools));
    lignes.append(QStringLiteral("origin: ") + FichierTexte::uneLigne(s.origine));
    lignes.append(QStringLiteral("enabled: ") +
                  (s.active ? QStringLiteral("true") : QStringLiteral("false")));
    lignes.append(QStringLiteral("---"));
    return lignes.join(u'\n') + QStringLiteral("\n\n") + s.corps.trimmed() + u'\n';
}

QString identifiant(const QString &nom)
{
    const QStringList mots = KnowledgeSelect::mots(nom);
    return mots.isEmpty() ? QStringLiteral("skill") : Graphemes::debut(mots.join(u'-'), 48);
}

QList<Skill> selection(const QList<Skill> &skills, const QString &requete, qsizetype k)
{
    QStringList termes = KnowledgeSelect::tokens(requete);
    termes.removeDuplicates();
    if (termes.isEmpty())
        return {};
    QList<std::pair<double, Skill>> notes;
    for (const Skill &s : skills) {
        if (!s.active)
            continue;
        const QStringList nom = KnowledgeSelect::tokens(s.nom);
        const QStringList description = KnowledgeSelect::tokens(s.description);
        const QStringList corps = KnowledgeSelect::tokens(s.corps);
        double score = 0;
        for (const QString &t : termes)
            score += 3.0 * KnowledgeSelect::matchCount(t, nom) +
                     3.0 * KnowledgeSelect::matchCount(t, description) +
                     KnowledgeSelect::matchCount(t, corps);
        if (score > 0)
            notes.append({score, s});
    }
    std::sort(notes.begin(), notes.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second.id < b.second.id;
    });
    QList<Skill> choisies;
    for (const auto &n : notes) {
        if (choisies.size() >= k)
            break;
        choisies.append(n.second);
    }
    return choisies;
}

std::optional<QString> demandeDeSkill(const QString &texte)
{
    static const QStringList prefixes{
        QStringLiteral("fais-en une skill"),      QStringLiteral("fais en une skill"),
        QStringLiteral("transforme ca en skill"), QStringLiteral("garde ca comme skill"),
        QStringLiteral("make it a skill"),        QStringLiteral("turn this into a skill"),
    };
    const QString plie = Pliage::plier(texte).toLower().trimmed();
    for (const QString &prefixe : prefixes) {
        if (!plie.startsWith(prefixe))
            continue;
        static const QString bords = QStringLiteral(" :,«»\"'");
        QString nom = plie.mid(prefixe.size());
        while (!nom.isEmpty() && bords.contains(nom.front()))
            nom.remove(0, 1);
        while (!nom.isEmpty() && bords.contains(nom.back()))
            nom.chop(1);
        return nom.isEmpty() ? L(QStringLiteral("procédure")) : nom;
    }
    return std::nullopt;
}

} // namespace Skills
