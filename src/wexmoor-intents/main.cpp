// wexmoor-intents: what the command grammar understands, one line per phrase, without a
// display, a running cockpit or the user's settings.

#include "intents/TableIntents.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void ecrire(FILE *flux, const QString &ligne)
{
    const QByteArray octets = ligne.toUtf8() + '\n';
    std::fwrite(octets.constData(), 1, size_t(octets.size()), flux);
}

int refus(const QString &message)
{
    ecrire(stderr, QStringLiteral("wexmoor-intents : ") + message);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    TableIntents::Listes listes;
    bool decouper = false;
    std::optional<QString> table;
    QStringList phrases;

    const QStringList options{"--sessions", "--scenes", "--hotes", "--fichiers", "--roster", "--table"};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == u"--decouper") {
            decouper = true;
            continue;
        }
        if (!argument.startsWith(u"--")) {
            phrases.append(argument);
            continue;
        }
        const qsizetype egal = argument.indexOf(u'=');
        const QString nom = egal < 0 ? argument : argument.left(egal);
        if (!options.contains(nom))
            return refus(QStringLiteral("option inconnue « %1 ».").arg(argument));
        QString valeur;
        if (egal >= 0) {
            valeur = argument.mid(egal + 1);
        } else if (i + 1 < argc) {
            valeur = QString::fromLocal8Bit(argv[++i]);
        } else {
            return refus(QStringLiteral("l'option « %1 » attend une valeur.").arg(nom));
        }
        if (nom == u"--table")
            table = valeur;
        else if (nom == u"--sessions")
            listes.sessions = TableIntents::liste(valeur);
        else if (nom == u"--scenes")
            listes.scenes = TableIntents::liste(valeur);
        else if (nom == u"--hotes")
            listes.hotes = TableIntents::liste(valeur);
        else if (nom == u"--fichiers")
            listes.fichiers = TableIntents::liste(valeur);
        else
            listes.roster = TableIntents::liste(valeur);
    }

    if (table) {
        QFile fichier(*table);
        if (!fichier.open(QIODevice::ReadOnly))
            return refus(
                QStringLiteral("je ne peux pas lire « %1 » : %2.").arg(*table, fichier.errorString()));
        const TableIntents::Bilan bilan =
            TableIntents::verifier(QString::fromUtf8(fichier.readAll()), listes);
        if (bilan.erreur)
            return refus(*bilan.erreur);
        for (const TableIntents::Ecart &e : bilan.ecarts)
            ecrire(stdout, TableIntents::decrire(e));
        ecrire(stdout, QStringLiteral("%1 cas, %2 écart(s).").arg(bilan.cas).arg(bilan.ecarts.size()));
        return bilan.ecarts.isEmpty() ? 0 : 1;
    }

    auto repondre = [&](const QString &phrase) {
        ecrire(stdout, decouper ? TableIntents::decouper(phrase, listes).join(u'\t')
                                : TableIntents::lire(phrase, listes));
    };
    if (!phrases.isEmpty()) {
        for (const QString &p : phrases)
            repondre(p);
        return 0;
    }
    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        QString phrase = QString::fromStdString(ligne);
        if (phrase.endsWith(u'\r'))
            phrase.chop(1);
        repondre(phrase);
        std::fflush(stdout);
    }
    return 0;
}
