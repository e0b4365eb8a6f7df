#include "aviary/DocumentMD.h"

#include "aviary/MarkdownLite.h"
#include "shell/Traduction.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QFileInfo>

namespace DocumentMD {

namespace B = MarkdownLite::Bloc;

QString titre(const QString &texte, const std::optional<QUrl> &url)
{
    for (const MarkdownLite::BlocMD &b : MarkdownLite::blocs(texte)) {
        if (std::holds_alternative<B::Vide>(b))
            continue;
        if (const auto *t = std::get_if<B::Titre>(&b))
            return Graphemes::debut(t->texte, 60);
        break;
    }
    if (url && !url->isEmpty())
        return url->fileName();
    return L(QStringLiteral("Document"));
}

FenetreDoc fusionner(const FenetreDoc &courant, const QString &disque)
{
    FenetreDoc copie = courant;
    if (disque != courant.texte) {
        if (courant.modifie) {
            copie.rechargeEnAttente = disque;
            return copie;
        }
        copie.texte = disque;
        copie.titre = titre(disque, copie.url.isEmpty() ? std::nullopt : std::optional<QUrl>(copie.url));
    }
    copie.rechargeEnAttente.reset();
    return copie;
}

QString ajouter(const QString &ajout, const QString &texte)
{
    const QString net = ajout.trimmed();
    if (net.isEmpty())
        return texte;
    if (texte.isEmpty())
        return net;
    if (texte.endsWith(u'\n'))
        return texte + net;
    return texte + u'\n' + net;
}

QString aLireAVoixHaute(const QString &texte, int max)
{
    QStringList morceaux;
    for (const MarkdownLite::BlocMD &b : MarkdownLite::blocs(texte)) {
        if (const auto *t = std::get_if<B::Titre>(&b))
            morceaux << t->texte + u'.';
        else if (const auto *p = std::get_if<B::Puce>(&b))
            morceaux << (p->coche.value_or(false) ? L(QStringLiteral("fait : ")) : QString()) + p->texte +
                            u'.';
        else if (const auto *n = std::get_if<B::Numero>(&b))
            morceaux << QString::number(n->rang) + QStringLiteral(". ") + n->texte;
        else if (const auto *c = std::get_if<B::Citation>(&b))
            morceaux << c->texte;
        else if (const auto *q = std::get_if<B::Paragraphe>(&b))
            morceaux << q->texte;
    }
    return Graphemes::tronquer(morceaux.join(u' '), max);
}

} // namespace DocumentMD

namespace DocumentDicte {

namespace {

// Where `mot` (already folded) stands in `texte`, whatever the case and accents there.
qsizetype chercherPlie(const QString &texte, const QString &mot, qsizetype depuis)
{
    for (qsizetype i = depuis; i + mot.size() <= texte.size(); ++i) {
        if (Pliage::plier(texte.mid(i, mot.size())) == mot)
            return i;
    }
    return -1;
}

QStringList couper(const QStringList &pieces, const QString &mot)
{
    QStringList sortie;
    for (const QString &piece : pieces) {
        qsizetype debut = 0;
        for (qsizetype i = chercherPlie(piece, mot, 0); i >= 0; i = chercherPlie(piece, mot, debut)) {
            sortie << piece.mid(debut, i - debut);
            debut = i + mot.size();
        }
        sortie << piece.mid(debut);
    }
    return sortie;
}

QString rognerDe(const QString &texte, QStringView ensemble)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    auto dedans = [&](QChar c) { return c.isSpace() || ensemble.contains(c); };
    while (debut < fin && dedans(texte.at(debut)))
        ++debut;
    while (fin > debut && dedans(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}

} // namespace

const QStringList &extensions()
{
    static const QStringList liste{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("txt"),
                                   QStringLiteral("mdown"), QStringLiteral("text")};
    return liste;
}

bool estExtensionDocument(const QString &nomDeFichier)
{
    const qsizetype point = nomDeFichier.lastIndexOf(u'.');
    return point >= 0 && extensions().contains(nomDeFichier.mid(point + 1).toLower());
}

std::optional<QString> nomDeFichier(const QString &nom, const QString &extensionParDefaut)
{
    QString net = nom.trimmed();
    for (QString avant; avant != net;) {
        avant = net;
        net = rognerDe(net, u" \"«»'“”.,;:!?");
    }
    net.remove(u'/').remove(u'\\').remove(u':').remove(QChar(0));
    net = net.trimmed();
    if (net.isEmpty() || Graphemes::compter(net) > 80)
        return std::nullopt;
    while (net.startsWith(u'.'))
        net.remove(0, 1);
    if (net.isEmpty())
        return std::nullopt;
    if (estExtensionDocument(net))
        return net;
    return net + u'.' + extensionParDefaut;
}

QStringList enumerationDictee(const QString &texte)
{
    QString reste = texte.trimmed();
    if (const qsizetype deuxPoints = reste.indexOf(u':'); deuxPoints >= 0)
        reste = reste.mid(deuxPoints + 1);
    QStringList pieces = reste.split(u',');
    for (const char *mot : {" et ", " puis ", " and ", " ; "})
        pieces = couper(pieces, QString::fromLatin1(mot));
    QStringList taches;
    for (const QString &piece : pieces) {
        const QString net = rognerDe(piece, u" .;-–—");
        if (Graphemes::compter(net) >= 2)
            taches << net;
    }
    return taches;
}

} // namespace DocumentDicte
