#include "kit/guide/RenduConsigneBrevet.h"

#include <QTextBoundaryFinder>

namespace RenduConsigneBrevet {

QList<Morceau> decouper(const QString &consigne)
{
    // Whole characters, so a mark never splits an emoji or an accented letter.
    QStringList caracteres;
    QTextBoundaryFinder bornes(QTextBoundaryFinder::Grapheme, consigne);
    for (qsizetype debut = 0, fin = bornes.toNextBoundary(); fin > 0; debut = fin, fin = bornes.toNextBoundary())
        caracteres.append(consigne.mid(debut, fin - debut));

    const QString ouvreTouche = QStringLiteral(u"⟦"), fermeTouche = QStringLiteral(u"⟧");
    const QString ouvreCode = QStringLiteral(u"⟨"), fermeCode = QStringLiteral(u"⟩");

    QList<Morceau> morceaux;
    QString tampon;
    for (qsizetype i = 0; i < caracteres.size(); ++i) {
        const QString &c = caracteres[i];
        const bool touche = c == ouvreTouche;
        if (!touche && c != ouvreCode) {
            tampon += c;
            continue;
        }
        const qsizetype fin = caracteres.indexOf(touche ? fermeTouche : fermeCode, i + 1);
        if (fin < 0) {
            tampon += c;
            continue;
        }
        if (!tampon.isEmpty())
            morceaux.append({Morceau::Genre::texte, std::exchange(tampon, {})});
        morceaux.append({touche ? Morceau::Genre::touche : Morceau::Genre::code,
                         caracteres.mid(i + 1, fin - i - 1).join(QString())});
        i = fin;
    }
    if (!tampon.isEmpty())
        morceaux.append({Morceau::Genre::texte, tampon});
    return morceaux;
}

} // namespace RenduConsigneBrevet
