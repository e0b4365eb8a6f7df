#include "memory/FrontMatterYAML.h"

#include "kit/texte/Pliage.h"

namespace {

QString rogner(const QString &s)
{
    return Pliage::rognerEspaces(s);
}

QString sansGuillemets(const QString &s)
{
    if (s.size() > 1 && ((s.startsWith(u'"') && s.endsWith(u'"')) || (s.startsWith(u'\'') && s.endsWith(u'\''))))
        return s.mid(1, s.size() - 2);
    return s;
}

QString sansCommentaire(const QString &s)
{
    const qsizetype diese = s.indexOf(QLatin1String(" #"));
    return diese < 0 ? s : rogner(s.left(diese));
}

} // namespace

QStringList YAMLValeur::liste() const
{
    if (const auto *l = std::get_if<QStringList>(&valeur))
        return *l;
    const QString &t = std::get<QString>(valeur);
    return t.isEmpty() ? QStringList{} : QStringList{t};
}

QString FrontMatter::normaliser(const QString &cle)
{
    return rogner(cle).toLower().replace(u'-', u'_');
}

std::optional<QString> FrontMatter::texte(const QString &cle) const
{
    const auto it = valeurs.constFind(normaliser(cle));
    if (it == valeurs.cend() || !it->estTexte())
        return std::nullopt;
    const QString &t = std::get<QString>(it->valeur);
    return t.isEmpty() ? std::nullopt : std::optional(t);
}

QStringList FrontMatter::liste(const QString &cle) const
{
    const auto it = valeurs.constFind(normaliser(cle));
    return it == valeurs.cend() ? QStringList{} : it->liste();
}

std::optional<bool> FrontMatter::booleen(const QString &cle) const
{
    const auto t = texte(cle);
    if (!t)
        return std::nullopt;
    const QString mot = t->toLower();
    for (const char *oui : {"true", "yes", "oui", "1", "on"})
        if (mot == QLatin1String(oui))
            return true;
    for (const char *non : {"false", "no", "non", "0", "off"})
        if (mot == QLatin1String(non))
            return false;
    return std::nullopt;
}

namespace FrontMatterYAML {

QString nettoyer(const QString &valeur)
{
    return rogner(sansGuillemets(sansCommentaire(rogner(valeur))));
}

Resultat parse(const QString &texte)
{
    const QStringList lignes = texte.split(u'\n');
    if (rogner(lignes.first()) != QLatin1String("---"))
        return {FrontMatter{}, texte.trimmed()};

    FrontMatter fm;
    QString courante;
    qsizetype i = 1;
    bool ferme = false;
    for (; i < lignes.size(); ++i) {
        const QString ligne = rogner(lignes[i]);
        if (ligne == QLatin1String("---")) {
            ferme = true;
            break;
        }
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        if (ligne.startsWith(QLatin1String("- ")) && !courante.isEmpty()) {
            const QString item = nettoyer(ligne.mid(2));
            if (item.isEmpty())
                continue;
            YAMLValeur &v = fm.valeurs[courante];
            if (auto *l = std::get_if<QStringList>(&v.valeur))
                l->append(item);
            else {
                const QString t = std::get<QString>(v.valeur);
                v.valeur = t.isEmpty() ? QStringList{item} : QStringList{t, item};
            }
            continue;
        }
        const qsizetype deuxPoints = ligne.indexOf(u':');
        if (deuxPoints < 0)
            continue;
        const QString cle = FrontMatter::normaliser(ligne.left(deuxPoints));
        if (cle.isEmpty())
            continue;
        const QString valeur = nettoyer(ligne.mid(deuxPoints + 1));
        courante = cle;
        if (valeur.isEmpty()) {
            fm.valeurs[cle] = YAMLValeur{QStringList{}};
        } else if (valeur.startsWith(u'[') && valeur.endsWith(u']')) {
            QStringList items;
            for (const QString &morceau : valeur.mid(1, valeur.size() - 2).split(u',', Qt::SkipEmptyParts)) {
                const QString item = rogner(sansGuillemets(sansCommentaire(rogner(morceau))));
                if (!item.isEmpty())
                    items.append(item);
            }
            fm.valeurs[cle] = YAMLValeur{items};
        } else {
            fm.valeurs[cle] = YAMLValeur{valeur};
        }
    }
    const QString corps = ferme ? lignes.sliced(i + 1).join(u'\n').trimmed() : QString();
    return {fm, corps};
}

} // namespace FrontMatterYAML
