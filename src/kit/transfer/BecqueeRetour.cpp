#include "kit/transfer/BecqueeRetour.h"

#include "kit/transfer/Becquee.h"

#include "kit/texte/Graphemes.h"

namespace {

bool estUnDe(const QString &caractere, QStringView ensemble)
{
    return caractere.size() == 1 && ensemble.contains(caractere.at(0));
}

const QString extensionsDInteret[] = {QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                      QStringLiteral("gif"),  QStringLiteral("heic"), QStringLiteral("webp"),
                                      QStringLiteral("svg"),  QStringLiteral("pdf"),  QStringLiteral("html"),
                                      QStringLiteral("csv"),  QStringLiteral("mp4"),  QStringLiteral("mov"),
                                      QStringLiteral("diff"), QStringLiteral("patch")};
const QString extensionsNavigateur[] = {QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("svg")};

const QString ouvrants = QStringLiteral("\"'`([{<=,;|&*");
const QString fermants = QStringLiteral(" \t\n\r") + QChar(0) + QStringLiteral("\"'`)]}<>|;*?\\$([{");
const QString ponctuationFinale = QStringLiteral(".,;:!?)]}>\"'`");

template <size_t N> bool dans(const QString (&ensemble)[N], const QString &valeur)
{
    return std::find(std::begin(ensemble), std::end(ensemble), valeur) != std::end(ensemble);
}

} // namespace

int CheminVu::fin() const
{
    return colonne + static_cast<int>(Graphemes::liste(chemin).size());
}

namespace BecqueeRetour {

bool estDInteret(const QString &chemin)
{
    if (Graphemes::liste(chemin).size() < 3)
        return false;
    const qsizetype barre = chemin.lastIndexOf(u'/');
    if (barre < 0)
        return false;
    const QString partie = chemin.mid(barre + 1);
    const qsizetype point = partie.lastIndexOf(u'.');
    if (point <= 0)
        return false;
    return dans(extensionsDInteret, partie.mid(point + 1).toLower());
}

QList<CheminVu> cheminsDansLigne(const QString &ligne)
{
    const QStringList c = Graphemes::liste(ligne);
    const qsizetype n = c.size();
    QList<CheminVu> trouves;
    qsizetype i = 0;
    while (i < n) {
        const bool debutPossible =
            c.at(i) == QLatin1String("/") ||
            (c.at(i) == QLatin1String("~") && i + 1 < n && c.at(i + 1) == QLatin1String("/"));
        if (!debutPossible) {
            ++i;
            continue;
        }
        if (i > 0) {
            const QString &avant = c.at(i - 1);
            const bool blanc = !avant.isEmpty() && avant.at(0).isSpace();
            if (!blanc && !estUnDe(avant, ouvrants)) {
                ++i;
                continue;
            }
        }
        qsizetype fin = i;
        while (fin < n && !estUnDe(c.at(fin), fermants))
            ++fin;
        qsizetype garde = fin;
        while (garde > i && estUnDe(c.at(garde - 1), ponctuationFinale))
            --garde;
        const QString chemin = c.mid(i, garde - i).join(QString());
        if (estDInteret(chemin))
            trouves.append(CheminVu{chemin, static_cast<int>(i)});
        i = std::max(fin, i + 1);
    }
    return trouves;
}

QStringList chemins(const QString &texte, int max)
{
    QStringList liste;
    for (const QString &ligne : texte.split(u'\n')) {
        for (const CheminVu &vu : cheminsDansLigne(ligne)) {
            liste.removeAll(vu.chemin);
            liste.append(vu.chemin);
        }
    }
    if (max <= 0)
        return {};
    return liste.mid(std::max<qsizetype>(0, liste.size() - max));
}

std::optional<QString> dernier(const QString &texte)
{
    const QStringList liste = chemins(texte, 1);
    if (liste.isEmpty())
        return std::nullopt;
    return liste.last();
}

std::optional<QString> cheminSousLaColonne(const QString &ligne, int colonne)
{
    const QList<CheminVu> vus = cheminsDansLigne(ligne);
    if (vus.isEmpty())
        return std::nullopt;
    for (const CheminVu &vu : vus) {
        if (vu.colonne <= colonne && colonne < vu.fin())
            return vu.chemin;
    }
    const CheminVu *proche = nullptr;
    int meilleure = 0;
    for (const CheminVu &vu : vus) {
        const int distance = colonne < vu.colonne ? vu.colonne - colonne : colonne - vu.fin() + 1;
        if (!proche || distance < meilleure) {
            proche = &vu;
            meilleure = distance;
        }
    }
    return proche->chemin;
}

bool seRendDansNavigateur(const QString &chemin)
{
    const qsizetype point = chemin.lastIndexOf(u'.');
    if (point < 0)
        return false;
    return dans(extensionsNavigateur, chemin.mid(point + 1).toLower());
}

QString developperTilde(const QString &chemin, const QString &accueil)
{
    if (chemin == QLatin1String("~") || chemin.startsWith(QLatin1String("~/")))
        return accueil + chemin.mid(1);
    return chemin;
}

QString plafondDit(qint64 octets)
{
    return QString::number(octets / 1048576) + QStringLiteral(" Mo");
}

QString causeTropLourd(qint64 octets, qint64 plafond)
{
    return QString::number(octets / 1048576) + QStringLiteral(" Mo — au-delà du plafond de ") +
           plafondDit(plafond) + QStringLiteral(". Demandez à l'agent d'en produire une version réduite.");
}

// The ~/ pattern is quoted: shells tilde-expand a bare one there, which would strip nothing.
// head stops one byte past the cap, so a file that grew after the size check is still bounded.
QString script(const QString &chemin, qint64 plafond)
{
    return QStringLiteral("f=") + CommandeSSH::guillemeter(chemin) +
           QStringLiteral("\ncase \"$f\" in \"~/\"*) f=\"$HOME/${f#\"~/\"}\";; esac\n"
                          "[ -f \"$f\" ] || exit 5\n"
                          "n=$(wc -c < \"$f\") || exit 6\n"
                          "[ \"$n\" -le ") +
           QString::number(plafond) + QStringLiteral(" ] || exit 7\nhead -c ") +
           QString::number(plafond + 1) + QStringLiteral(" \"$f\" || exit 6");
}

CommandeSSH::Arguments argumentsSSH(const HoteSSH &hote, const QString &chemin, qint64 plafond, int timeout)
{
    return CommandeSSH::sansSurveillance(
        hote, QStringLiteral("sh -c ") + CommandeSSH::guillemeter(script(chemin, plafond)), timeout);
}

std::expected<QByteArray, QString> octetsRendus(int code, const QByteArray &sortie, qint64 plafond)
{
    if (code != 0)
        return std::unexpected(causeEchec(code, plafond));
    if (sortie.size() > plafond)
        return std::unexpected(causeTropLourd(sortie.size(), plafond));
    return sortie;
}

QString nomCache(const QString &hote, const QString &chemin)
{
    const QStringList composants = chemin.split(u'/', Qt::SkipEmptyParts);
    const QString fichier = composants.isEmpty() ? QStringLiteral("fichier") : composants.last();
    const QString partieHote = Becquee::assainir(hote.isEmpty() ? QStringLiteral("ici") : hote, 24);
    return partieHote + u'-' + empreinteCourte(hote + u'\n' + chemin) + u'-' + Becquee::assainir(fichier, 48);
}

QString empreinteCourte(const QString &texte)
{
    quint64 empreinte = 0xcbf29ce484222325ULL;
    for (const char octet : texte.toUtf8()) {
        empreinte ^= static_cast<quint8>(octet);
        empreinte *= 0x100000001b3ULL;
    }
    const auto replie = static_cast<quint32>((empreinte >> 32) ^ (empreinte & 0xffffffffULL));
    return QStringLiteral("%1").arg(replie, 8, 16, QLatin1Char('0'));
}

QString causeEchec(int code, qint64 plafond)
{
    switch (code) {
    case 5:
        return QStringLiteral(
            "ce fichier n'existe pas sur l'hôte — chemin coupé par le bord de l'écran, ou déjà effacé ?");
    case 6:
        return QStringLiteral("lecture refusée sur l'hôte (droits ?)");
    case 7:
        return QStringLiteral("trop lourd pour être rapatrié (plafond ") + plafondDit(plafond) +
               QStringLiteral(") — demandez-en une version réduite");
    case 255:
        return QStringLiteral("connexion SSH refusée — une clé sans phrase dans votre agent ssh ?");
    default:
        return QStringLiteral("l'hôte n'a pas rendu le fichier (code ") + QString::number(code) + u')';
    }
}

} // namespace BecqueeRetour
