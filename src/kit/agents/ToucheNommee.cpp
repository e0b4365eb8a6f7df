#include "kit/agents/ToucheNommee.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QTextBoundaryFinder>

#include <utility>

namespace {

// Names and aliases meet typed words on one key: folded, and "-" or "_" read as "+".
QString cle(const QString &mot)
{
    QString c = Pliage::plier(mot.trimmed());
    c.replace(u'-', u'+');
    c.replace(u'_', u'+');
    return c;
}

ToucheNommee touche(const char *nom, const char *octets, std::initializer_list<const char *> alias)
{
    ToucheNommee t{QString::fromUtf8(nom), QString::fromLatin1(octets), {}};
    for (const char *a : alias)
        t.alias.append(QString::fromUtf8(a));
    return t;
}

} // namespace

const QList<ToucheNommee> &ToucheNommee::toutes()
{
    static const QList<ToucheNommee> liste{
        touche("esc", "\x1b", {"echap", "échap", "escape", "annuler"}),
        touche("entree", "\r", {"entrée", "enter", "return", "retour", "valider"}),
        touche("tab", "\t", {"tabulation"}),
        touche("haut", "\x1b[A", {"up", "fleche_haut"}),
        touche("bas", "\x1b[B", {"down", "fleche_bas"}),
        touche("droite", "\x1b[C", {"right", "fleche_droite"}),
        touche("gauche", "\x1b[D", {"left", "fleche_gauche"}),
        touche("espace", " ", {"space"}),
        touche("ctrl+c", "\x03", {"ctrl-c", "^c", "interrompre"}),
        touche("ctrl+d", "\x04", {"ctrl-d", "^d"}),
        touche("ctrl+z", "\x1a", {"ctrl-z", "^z"}),
        touche("ctrl+u", "\x15", {"ctrl-u", "^u"}),
        touche("ctrl+r", "\x12", {"ctrl-r", "^r"}),
    };
    return liste;
}

const ToucheNommee &ToucheNommee::esc()
{
    return toutes()[0];
}
const ToucheNommee &ToucheNommee::entree()
{
    return toutes()[1];
}
const ToucheNommee &ToucheNommee::tab()
{
    return toutes()[2];
}
const ToucheNommee &ToucheNommee::haut()
{
    return toutes()[3];
}
const ToucheNommee &ToucheNommee::bas()
{
    return toutes()[4];
}
const ToucheNommee &ToucheNommee::droite()
{
    return toutes()[5];
}
const ToucheNommee &ToucheNommee::gauche()
{
    return toutes()[6];
}
const ToucheNommee &ToucheNommee::espace()
{
    return toutes()[7];
}
const ToucheNommee &ToucheNommee::ctrlC()
{
    return toutes()[8];
}
const ToucheNommee &ToucheNommee::ctrlD()
{
    return toutes()[9];
}
const ToucheNommee &ToucheNommee::ctrlZ()
{
    return toutes()[10];
}
const ToucheNommee &ToucheNommee::ctrlU()
{
    return toutes()[11];
}
const ToucheNommee &ToucheNommee::ctrlR()
{
    return toutes()[12];
}

const QStringList &ToucheNommee::noms()
{
    static const QStringList liste = [] {
        QStringList n;
        for (const ToucheNommee &t : toutes())
            n.append(t.nom);
        return n;
    }();
    return liste;
}

std::optional<QString> ToucheNommee::octetsPour(const QString &mot)
{
    const QString rogne = mot.trimmed();
    if (rogne.isEmpty())
        return std::nullopt;
    const QString c = cle(rogne);
    for (const ToucheNommee &t : toutes()) {
        if (t.nom == c)
            return t.octets;
        for (const QString &a : t.alias) {
            if (cle(a) == c)
                return t.octets;
        }
    }
    // One character typed as itself answers a menu ("1", "y"); a lone control character
    // could do anything in the terminal, so it is refused.
    if (Graphemes::compter(rogne) == 1 && QChar::category(rogne.toUcs4().first()) != QChar::Other_Control)
        return rogne;
    return std::nullopt;
}

std::expected<QString, ToucheInconnue> ToucheNommee::sequence(const QString &liste)
{
    // Separators are whole characters: a carriage return and line feed pair is one
    // character that is no line feed, so it never splits two words.
    QStringList mots;
    QString courant;
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, liste);
    qsizetype debut = 0;
    for (qsizetype fin = limites.toNextBoundary(); fin != -1; fin = limites.toNextBoundary()) {
        const QStringView caractere = QStringView(liste).sliced(debut, fin - debut);
        debut = fin;
        if (caractere == u" " || caractere == u"\t" || caractere == u"\n") {
            if (!courant.isEmpty())
                mots.append(std::exchange(courant, QString()));
        } else {
            courant += caractere;
        }
    }
    if (!courant.isEmpty())
        mots.append(courant);
    if (mots.isEmpty())
        return std::unexpected(ToucheInconnue{});

    QString sortie;
    for (const QString &mot : mots) {
        const std::optional<QString> octets = octetsPour(mot);
        if (!octets)
            return std::unexpected(ToucheInconnue{mot});
        sortie += *octets;
    }
    return sortie;
}

QString ToucheInconnue::message() const
{
    if (mot.isEmpty())
        return QStringLiteral("Aucune touche à envoyer.");
    return QStringLiteral("Touche inconnue : « ") + mot + QStringLiteral(" ». Connues : ") +
           ToucheNommee::noms().join(QStringLiteral(", ")) +
           QStringLiteral(", ou un caractère simple (1, y, n…).");
}
