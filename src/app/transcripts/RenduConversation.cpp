#include "transcripts/RenduConversation.h"

#include "shell/Traduction.h"

#include <QFileInfo>

namespace RenduConversation {

QList<Morceau> morceaux(const QString &texte)
{
    QList<Morceau> pieces;
    QStringList tampon;
    bool code = false;
    for (const QString &ligne : texte.split(u'\n')) {
        if (ligne.startsWith(QStringLiteral("```"))) {
            if (!tampon.isEmpty())
                pieces.push_back({tampon.join(u'\n'), code});
            tampon.clear();
            code = !code;
            continue;
        }
        tampon.push_back(ligne);
    }
    if (!tampon.isEmpty())
        pieces.push_back({tampon.join(u'\n'), code});
    return pieces;
}

namespace {

QString echapper(const QString &texte)
{
    QString s;
    s.reserve(texte.size());
    for (const QChar c : texte) {
        switch (c.unicode()) {
        case '<': s += QStringLiteral("&lt;"); break;
        case '>': s += QStringLiteral("&gt;"); break;
        case '&': s += QStringLiteral("&amp;"); break;
        case '"': s += QStringLiteral("&quot;"); break;
        case '\n': s += QStringLiteral("<br>"); break;
        case ' ': s += QStringLiteral("&nbsp;"); break;
        default: s += c;
        }
    }
    return s;
}

// Runs of the raw text between a pair of the same marker; the marker alone stays as typed.
struct Marque {
    QString ouvre;
    QString balise;
};

} // namespace

QString rendu(const QString &texte, const QString &couleurCode)
{
    QString sortie;
    qsizetype i = 0;
    const auto suite = [&](qsizetype depuis, const QString &marque) { return texte.indexOf(marque, depuis); };
    while (i < texte.size()) {
        // Inline code first: nothing inside it is read as a mark.
        if (texte.at(i) == u'`') {
            const qsizetype fin = suite(i + 1, QStringLiteral("`"));
            if (fin > i + 1 && !texte.mid(i + 1, fin - i - 1).contains(u'\n')) {
                sortie += QStringLiteral("<font face=\"monospace\" color=\"%1\">").arg(couleurCode) +
                          echapper(texte.mid(i + 1, fin - i - 1)) + QStringLiteral("</font>");
                i = fin + 1;
                continue;
            }
        }
        if (texte.at(i) == u'[') {
            const qsizetype fermeTexte = suite(i + 1, QStringLiteral("]("));
            const qsizetype fermeLien = fermeTexte > 0 ? suite(fermeTexte + 2, QStringLiteral(")")) : -1;
            if (fermeTexte > i && fermeLien > fermeTexte && !texte.mid(i, fermeLien - i).contains(u'\n')) {
                const QString lien = texte.mid(fermeTexte + 2, fermeLien - fermeTexte - 2);
                sortie += QStringLiteral("<a href=\"") + echapper(lien) + QStringLiteral("\">") +
                          rendu(texte.mid(i + 1, fermeTexte - i - 1), couleurCode) + QStringLiteral("</a>");
                i = fermeLien + 1;
                continue;
            }
        }
        static const QList<Marque> marques{{QStringLiteral("**"), QStringLiteral("b")},
                                           {QStringLiteral("__"), QStringLiteral("b")},
                                           {QStringLiteral("~~"), QStringLiteral("s")},
                                           {QStringLiteral("*"), QStringLiteral("i")},
                                           {QStringLiteral("_"), QStringLiteral("i")}};
        bool pris = false;
        for (const Marque &m : marques) {
            if (!QStringView(texte).mid(i).startsWith(m.ouvre))
                continue;
            const qsizetype debut = i + m.ouvre.size();
            const qsizetype fin = suite(debut, m.ouvre);
            // Emphasis hugs its text: "a * b * c" stays as typed.
            if (fin <= debut || texte.at(debut).isSpace() || texte.at(fin - 1).isSpace() ||
                texte.mid(debut, fin - debut).contains(u'\n'))
                continue;
            sortie += u'<' + m.balise + u'>' + rendu(texte.mid(debut, fin - debut), couleurCode) + QStringLiteral("</") +
                      m.balise + u'>';
            i = fin + m.ouvre.size();
            pris = true;
            break;
        }
        if (pris)
            continue;
        sortie += echapper(texte.mid(i, 1));
        ++i;
    }
    return sortie;
}

QString resume(const QList<OutilACP> &outils)
{
    if (outils.isEmpty())
        return L(QStringLiteral("réflexion"));
    const int n = int(outils.size());
    const QString compte = n < 2 ? Lf(QStringLiteral("%d outil"), n) : Lf(QStringLiteral("%d outils"), n);
    QStringList noms;
    for (const OutilACP &o : outils)
        if (o.chemin)
            noms.push_back(QFileInfo(*o.chemin).fileName());
    if (noms.isEmpty())
        return compte;
    return compte + QStringLiteral(" · ") + noms.mid(0, 3).join(QStringLiteral(", "));
}

} // namespace RenduConversation
