#include "kit/transfer/Becquee.h"

#include "kit/agents/SaisieTerminal.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QLatin1StringView>

namespace Becquee {

namespace {

const QLatin1StringView caracteresNom("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_");
const QLatin1StringView
    sursChemin("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./-_~+,:=@");

// User-perceived characters, so an accented letter written as two code points counts once.
// Diacritics and width folded away, case kept.
QString plierSansCasse(const QString &texte)
{
    const QString decompose = texte.normalized(QString::NormalizationForm_KD);
    QString sortie;
    sortie.reserve(decompose.size());
    for (const QChar c : decompose) {
        if (c.category() != QChar::Mark_NonSpacing)
            sortie.append(c);
    }
    return sortie.normalized(QString::NormalizationForm_C);
}

bool commencePar(const QByteArray &octets, qsizetype position, const char *motif)
{
    return octets.mid(position, qstrlen(motif)) == QByteArray(motif);
}

} // namespace

QString horodatage(const QDateTime &date, const QTimeZone &fuseau)
{
    return date.toTimeZone(fuseau).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

QString assainir(const QString &nom, int max)
{
    QString base = nom;
    if (base.contains(u'/')) {
        const QStringList composants = base.split(u'/', Qt::SkipEmptyParts);
        if (!composants.isEmpty())
            base = composants.last();
    }

    QString sortie;
    for (const QString &caractere : Graphemes::liste(plierSansCasse(base))) {
        if (caractere.size() == 1 && caracteresNom.contains(caractere.at(0)))
            sortie.append(caractere);
        else if (!sortie.endsWith(u'-'))
            sortie.append(u'-');
    }

    qsizetype debut = 0;
    while (debut < sortie.size() && (sortie.at(debut) == u'-' || sortie.at(debut) == u'.'))
        ++debut;
    sortie = sortie.mid(debut);
    if (sortie.isEmpty())
        return nomDeRepli;
    while (sortie.endsWith(u'-'))
        sortie.chop(1);
    if (sortie.isEmpty())
        return nomDeRepli;

    // Only name characters are left: one code unit per character from here on.
    if (sortie.size() > max) {
        const qsizetype point = sortie.lastIndexOf(u'.');
        const qsizetype longueurExtension = point > 0 ? sortie.size() - point : 0;
        if (point > 0 && longueurExtension <= 9 && longueurExtension < max)
            return sortie.left(max - longueurExtension) + sortie.mid(point);
        return sortie.left(max);
    }
    return sortie;
}

QString nomDepose(const QString &origine, const QDateTime &date, int rang, const QTimeZone &fuseau)
{
    QString nom = horodatage(date, fuseau);
    if (rang >= 1)
        nom += u'-' + QString::number(rang);
    return nom + u'-' + assainir(origine, maxNom);
}

std::optional<QString> extensionDevinee(const QByteArray &octets)
{
    if (octets.size() < 12)
        return std::nullopt;
    if (commencePar(octets, 0, "GIF"))
        return QStringLiteral("gif");
    if (commencePar(octets, 0, "\x89PNG"))
        return QStringLiteral("png");
    if (commencePar(octets, 0, "\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (commencePar(octets, 0, "RIFF") && commencePar(octets, 8, "WEBP"))
        return QStringLiteral("webp");
    // Any brand of the box: a video that shares it is tried as an image too, and the sender
    // keeps the file as it is when it reads as none.
    if (commencePar(octets, 4, "ftyp"))
        return QStringLiteral("heic");
    return std::nullopt;
}

bool doitConvertir(const QByteArray &octets)
{
    return extensionDevinee(octets) == QStringLiteral("heic");
}

bool estImageApercu(const QByteArray &octets)
{
    return extensionDevinee(octets).has_value();
}

int kittyColonnes(int grille)
{
    if (grille <= 2)
        return 1;
    return std::min(grille - 2, kittyColonnesMax);
}

QString sequencesKitty(const QByteArray &png, std::optional<int> colonnes, int tailleChunk)
{
    if (png.isEmpty() || tailleChunk <= 0)
        return {};
    const QString base64 = QString::fromLatin1(png.toBase64());
    QString cles = QStringLiteral("a=T,f=100,t=d,q=2");
    if (colonnes && *colonnes > 0)
        cles += QStringLiteral(",c=") + QString::number(*colonnes);

    const QString esc = QStringLiteral("\x1b");
    const QString fin = esc + u'\\';
    if (base64.size() <= tailleChunk)
        return esc + QStringLiteral("_G") + cles + QStringLiteral(",m=0;") + base64 + fin;

    QString sortie;
    for (qsizetype position = 0; position < base64.size(); position += tailleChunk) {
        const QString morceau = base64.mid(position, tailleChunk);
        const QString drapeau =
            position + tailleChunk < base64.size() ? QStringLiteral("1") : QStringLiteral("0");
        if (position == 0)
            sortie +=
                esc + QStringLiteral("_G") + cles + QStringLiteral(",m=") + drapeau + u';' + morceau + fin;
        else
            sortie += esc + QStringLiteral("_Gm=") + drapeau + u';' + morceau + fin;
    }
    return sortie;
}

QString cheminPourPrompt(const QString &chemin)
{
    for (const QChar c : chemin) {
        if (!sursChemin.contains(c))
            return CommandeSSH::guillemeter(chemin);
    }
    return chemin;
}

QString insertion(const QString &chemin)
{
    const QString propre = SaisieTerminal::nettoyer(chemin);
    if (propre.isEmpty())
        return {};
    return SaisieTerminal::debutCollage + cheminPourPrompt(propre) + SaisieTerminal::finCollage + u' ';
}

QString balayage(int ttlJours)
{
    return QStringLiteral("find ") + expressionDossier + QStringLiteral(" -type f -mtime +") +
           QString::number(ttlJours) + QStringLiteral(" -delete 2>/dev/null");
}

QString script(const QString &nom, int ttlJours)
{
    return QStringLiteral("d=") + expressionDossier + QStringLiteral("; f=\"$d\"/") +
           CommandeSSH::guillemeter(nom) +
           QStringLiteral("\nmkdir -p \"$d\" || exit 3\ncat > \"$f\" || exit 4\n") + balayage(ttlJours) +
           QStringLiteral("\nprintf '%s\\n' \"$f\"");
}

CommandeSSH::Arguments argumentsSSH(const HoteSSH &hote, const QString &nom, int ttlJours, int timeout)
{
    return CommandeSSH::sansSurveillance(
        hote, QStringLiteral("sh -c ") + CommandeSSH::guillemeter(script(nom, ttlJours)), timeout);
}

std::optional<QString> cheminRendu(const QString &sortie)
{
    std::optional<QString> chemin;
    for (const QString &morceau : sortie.split(u'\n', Qt::SkipEmptyParts)) {
        const QString ligne = Pliage::rognerEspacesTabs(morceau);
        if (ligne.startsWith(u'/'))
            chemin = ligne;
    }
    return chemin;
}

QString causeEchec(int code)
{
    switch (code) {
    case 255:
        return QStringLiteral("connexion SSH refusée — une clé sans phrase dans votre agent ssh ?");
    case 4:
        return QStringLiteral("écriture refusée dans ") + dossierDit + QStringLiteral(" (disque plein ?)");
    case 3:
        return QStringLiteral("impossible de créer ") + dossierDit + QStringLiteral(" sur l'hôte (droits ?)");
    default:
        return QStringLiteral("l'hôte a refusé le dépôt (code ") + QString::number(code) + u')';
    }
}

} // namespace Becquee
