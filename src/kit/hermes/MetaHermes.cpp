#include "kit/hermes/MetaHermes.h"

#include "kit/hermes/CommandeHermes.h"
#include "kit/texte/Pliage.h"

namespace MetaHermes {

namespace {

std::optional<QString> valeur(const QStringList &parties, int rang, QLatin1String prefixe)
{
    if (rang >= parties.size() || !parties.at(rang).startsWith(prefixe))
        return std::nullopt;
    return parties.at(rang).mid(prefixe.size());
}

} // namespace

Lecture lire(const QString &sortie)
{
    const qsizetype ici = sortie.lastIndexOf(marque);
    if (ici < 0)
        return Lecture{.texte = CommandeHermes::reponse(sortie)};

    const qsizetype debutLigne = ici + marque.size();
    const qsizetype finLigne = sortie.indexOf(u'\n', debutLigne);
    const QString ligne = sortie.mid(debutLigne, finLigne < 0 ? -1 : finLigne - debutLigne);
    const QString reste = sortie.left(ici) + (finLigne < 0 ? QString() : sortie.mid(finLigne + 1));

    Lecture l{.texte = CommandeHermes::reponse(reste), .aSentinelle = true};
    QStringList parties;
    const qsizetype a = ligne.indexOf(u';');
    const qsizetype b = a < 0 ? -1 : ligne.indexOf(u';', a + 1);
    if (a < 0)
        parties = {ligne};
    else if (b < 0)
        parties = {ligne.left(a), ligne.mid(a + 1)};
    else
        parties = {ligne.left(a), ligne.mid(a + 1, b - a - 1), ligne.mid(b + 1)};

    if (const auto ec = valeur(parties, 0, QLatin1String("ec="))) {
        bool ok = false;
        const int n = Pliage::rognerEspacesTabs(*ec).toInt(&ok, 10);
        if (ok)
            l.ec = n;
    }
    if (const auto sid = valeur(parties, 1, QLatin1String("sid="))) {
        const QString s = Pliage::rognerEspacesTabs(*sid);
        if (!s.isEmpty())
            l.sid = s;
    }
    if (const auto err = valeur(parties, 2, QLatin1String("err="))) {
        QString e = Pliage::rognerEspacesTabs(*err);
        while (e.endsWith(u'|'))
            e.chop(1);
        l.err = Pliage::rognerEspacesTabs(e);
    }
    return l;
}

} // namespace MetaHermes
