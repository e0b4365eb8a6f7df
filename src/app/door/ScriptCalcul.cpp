#include "app/door/ScriptCalcul.h"

#include "kit/texte/Pliage.h"

#include <QList>

namespace ScriptCalcul {

QString genreNet(const QString &genre)
{
    const QString mot = Pliage::plier(genre).toLower().trimmed();
    if (mot == u"test" || mot == u"tests")
        return QStringLiteral("test");
    if (mot == u"install" || mot == u"installer" || mot == u"deps" || mot == u"dependances")
        return QStringLiteral("install");
    return {};
}

QString commande(const QString &genre, const QSet<QString> &fichiers)
{
    struct Regle {
        const char16_t *genre;
        const char16_t *fichier;
        const char16_t *commande;
    };
    static const QList<Regle> regles{
        {u"test", u"Package.swift", u"swift test"},   {u"test", u"package.json", u"npm test"},
        {u"test", u"Makefile", u"make test"},         {u"install", u"Package.swift", u"swift build"},
        {u"install", u"package.json", u"npm install"},
    };
    const QString net = genreNet(genre);
    for (const Regle &r : regles)
        if (net == QStringView(r.genre) && fichiers.contains(QString::fromUtf16(r.fichier)))
            return QString::fromUtf16(r.commande);
    return {};
}

} // namespace ScriptCalcul
