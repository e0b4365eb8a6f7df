#include "intents/TableIntents.h"

#include "intents/Intents.h"

namespace TableIntents {

QString lire(const QString &phrase, const Listes &listes)
{
    const Intents::RosterImpose roster(listes.roster);
    const auto intent = Intents::ade(phrase, listes.sessions, listes.scenes, listes.hotes, listes.fichiers);
    return intent ? Intents::tag(*intent) : QString();
}

QStringList decouper(const QString &phrase, const Listes &listes)
{
    const Intents::RosterImpose roster(listes.roster);
    return Intents::decouperConsignes(phrase, listes.sessions, listes.scenes);
}

QStringList liste(const QString &texte)
{
    QStringList noms;
    for (const QString &n : texte.split(u',')) {
        if (!n.trimmed().isEmpty())
            noms.append(n.trimmed());
    }
    return noms;
}

Bilan verifier(const QString &contenu, Listes listes)
{
    Bilan bilan;
    const QStringList lignes = contenu.split(u'\n');
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        QString ligne = lignes[i];
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        const int numero = int(i) + 1;
        if (ligne.trimmed().isEmpty() || ligne.startsWith(u'#'))
            continue;
        if (ligne.startsWith(u'@')) {
            const qsizetype espace = ligne.indexOf(u' ');
            const QString nom = ligne.mid(1, espace < 0 ? -1 : espace - 1);
            const QStringList valeur = espace < 0 ? QStringList() : liste(ligne.mid(espace + 1));
            if (nom == u"sessions")
                listes.sessions = valeur;
            else if (nom == u"scenes")
                listes.scenes = valeur;
            else if (nom == u"hotes")
                listes.hotes = valeur;
            else if (nom == u"fichiers")
                listes.fichiers = valeur;
            else if (nom == u"roster")
                listes.roster = valeur;
            else {
                bilan.erreur =
                    QStringLiteral("Ligne %1 : je ne connais pas la liste « %2 ».").arg(numero).arg(nom);
                return bilan;
            }
            continue;
        }
        ++bilan.cas;
        if (ligne.startsWith(u'>')) {
            QStringList champs = ligne.mid(1).split(u'\t');
            const QString phrase = champs.takeFirst().trimmed();
            const QString attendu = champs.join(u'\t');
            const QString obtenu = decouper(phrase, listes).join(u'\t');
            if (obtenu != attendu)
                bilan.ecarts.append({numero, phrase, attendu, obtenu});
            continue;
        }
        const qsizetype tab = ligne.indexOf(u'\t');
        const QString phrase = tab < 0 ? ligne : ligne.left(tab);
        const QString attendu = tab < 0 ? QString() : ligne.mid(tab + 1).trimmed();
        const QString obtenu = lire(phrase, listes);
        if (obtenu != attendu)
            bilan.ecarts.append({numero, phrase, attendu, obtenu});
    }
    return bilan;
}

QString decrire(const Ecart &ecart)
{
    auto montrer = [](QString t) { return t.replace(u'\t', QStringLiteral(" | ")); };
    return QStringLiteral("ligne %1 : « %2 » — attendu « %3 », obtenu « %4 »")
        .arg(ecart.ligne)
        .arg(ecart.phrase, montrer(ecart.attendu), montrer(ecart.obtenu));
}

} // namespace TableIntents
