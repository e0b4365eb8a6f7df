#include "aviary/ApercuFichier.h"

#include "kit/texte/Graphemes.h"
#include "shell/Traduction.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

QSet<QString> ensemble(std::initializer_list<const char *> mots)
{
    QSet<QString> s;
    for (const char *m : mots)
        s.insert(QString::fromLatin1(m));
    return s;
}

QString dernierComposant(const QString &chemin)
{
    const QStringList parts = chemin.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

// The text after the name's last dot; none when there is no dot or the only one begins the name.
std::optional<QString> extension(const QString &nom)
{
    const qsizetype point = nom.lastIndexOf(u'.');
    if (point <= 0)
        return std::nullopt;
    return nom.mid(point + 1);
}

std::optional<QString> decoderUtf8(QByteArrayView octets)
{
    // A byte-order mark is text like any other here.
    QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString texte = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

bool estSautDeLigne(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringList decouper(const QString &texte)
{
    QStringList lignes;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (estSautDeLigne(texte.at(i))) {
            lignes.append(texte.mid(debut, i - debut));
            debut = i + 1;
        }
    }
    lignes.append(texte.mid(debut));
    return lignes;
}

} // namespace

qsizetype TableApercu::colonnes() const
{
    qsizetype n = entetes.size();
    for (const QStringList &l : lignes)
        n = std::max(n, l.size());
    return n;
}

QString NatureApercuVue::toRaw(NatureApercu nature)
{
    switch (nature) {
    case NatureApercu::code: return QStringLiteral("code");
    case NatureApercu::markdown: return QStringLiteral("markdown");
    case NatureApercu::table: return QStringLiteral("table");
    case NatureApercu::image: return QStringLiteral("image");
    case NatureApercu::texte: return QStringLiteral("texte");
    case NatureApercu::binaire: return QStringLiteral("binaire");
    }
    return {};
}

QString NatureApercuVue::glyphe(NatureApercu nature)
{
    switch (nature) {
    case NatureApercu::code: return QStringLiteral("\u25C6");
    case NatureApercu::markdown: return QStringLiteral("\u25A4");
    case NatureApercu::table: return QStringLiteral("\u25A6");
    case NatureApercu::image: return QStringLiteral("\u25A3");
    case NatureApercu::texte: return QStringLiteral("\u25A4");
    case NatureApercu::binaire: return QStringLiteral("\u25AA");
    }
    return {};
}

QString NatureApercuVue::teinte(NatureApercu nature)
{
    switch (nature) {
    case NatureApercu::code: return QStringLiteral("warn");
    case NatureApercu::markdown: return QStringLiteral("cyanEdge");
    case NatureApercu::table: return QStringLiteral("ok");
    case NatureApercu::image: return QStringLiteral("forge");
    case NatureApercu::texte: return QStringLiteral("textMuted");
    case NatureApercu::binaire: return QStringLiteral("textFaint");
    }
    return {};
}

namespace ApercuFichier {

// Function-local statics: built once, safely even when two threads race to the first call.
const QSet<QString> &extensionsCode()
{
    static const QSet<QString> s = ensemble(
        {"swift", "m",    "mm",   "h",    "hpp",   "c",     "cc",     "cpp",  "cxx",   "js",         "mjs",
         "cjs",   "jsx",  "ts",   "tsx",  "py",    "rb",    "go",     "rs",   "java",  "kt",         "kts",
         "scala", "cs",   "php",  "pl",   "lua",   "r",     "sh",     "bash", "zsh",   "fish",       "sql",
         "css",   "scss", "less", "html", "htm",   "xml",   "json",   "yml",  "yaml",  "toml",       "ini",
         "cfg",   "conf", "gradle", "make", "mk",  "cmake", "dockerfile", "proto", "graphql", "vue", "svelte"});
    return s;
}

const QSet<QString> &extensionsMarkdown()
{
    static const QSet<QString> s = ensemble({"md", "markdown", "mdown", "mkd"});
    return s;
}

const QSet<QString> &extensionsTable()
{
    static const QSet<QString> s = ensemble({"csv", "tsv", "tab"});
    return s;
}

const QSet<QString> &extensionsImage()
{
    static const QSet<QString> s =
        ensemble({"png", "jpg", "jpeg", "gif", "heic", "heif", "webp", "bmp", "tiff", "tif", "icns"});
    return s;
}

const QSet<QString> &extensionsTexte()
{
    static const QSet<QString> s = ensemble({"txt", "text", "log", "csvx", "rtf", "env"});
    return s;
}

const QSet<QString> &extensionsBinaires()
{
    static const QSet<QString> s = ensemble(
        {"zip", "gz",    "tar", "bz2",  "xz",  "7z",     "rar", "dmg", "pkg", "pdf",  "o",   "a",
         "so",  "dylib", "framework", "class", "jar", "wasm", "mp3", "mp4", "mov", "wav", "aiff", "m4a",
         "avi", "mkv",   "sqlite", "db", "bin", "exe",    "ttf", "otf", "woff", "woff2"});
    return s;
}

NatureApercu nature(const QString &chemin)
{
    const QString nom = dernierComposant(chemin).toLower();
    const auto ext = extension(nom);
    if (!ext) {
        static const QSet<QString> noms = ensemble({"makefile", "dockerfile", "podfile", "rakefile", "gemfile"});
        return noms.contains(nom) ? NatureApercu::code : NatureApercu::texte;
    }
    if (extensionsMarkdown().contains(*ext))
        return NatureApercu::markdown;
    if (extensionsTable().contains(*ext))
        return NatureApercu::table;
    if (extensionsImage().contains(*ext))
        return NatureApercu::image;
    if (extensionsBinaires().contains(*ext))
        return NatureApercu::binaire;
    if (extensionsCode().contains(*ext))
        return NatureApercu::code;
    return NatureApercu::texte;
}

ContenuApercu charger(const QUrl &url)
{
    using namespace ContenuApercuCas;
    const QString chemin = url.toLocalFile();
    const QFileInfo info(chemin); // follows links
    if (chemin.isEmpty() || !info.exists())
        return Absent{L(QStringLiteral("ce fichier n'est plus sur le disque"))};
    if (info.isDir())
        return Absent{L(QStringLiteral("c'est un dossier"))};
    const qint64 octets = std::max<qint64>(info.size(), 0);
    const NatureApercu n = nature(chemin);
    if (n == NatureApercu::image)
        return Image{url, dimensions(url)};
    if (n == NatureApercu::binaire)
        return Binaire{octets};
    // A pipe, a socket or a device named like a text file would block the read or never end.
    if (!info.isFile())
        return Binaire{0};
    const auto texte = lireTexte(url);
    if (!texte)
        return Binaire{octets};
    switch (n) {
    case NatureApercu::table:
        return Table{TableCSV::lire(*texte, separateur(chemin), plafondRangees)};
    case NatureApercu::markdown:
        return Markdown{*texte};
    default: {
        QStringList lignes = decouper(*texte);
        if (lignes.size() <= plafondLignes)
            return Code{lignes, false};
        lignes.resize(plafondLignes);
        return Code{lignes, true};
    }
    }
}

std::optional<QString> lireTexte(const QUrl &url)
{
    QFile fichier(url.toLocalFile());
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the cap is read: a 2 GiB log never reaches memory whole.
    QByteArray octets;
    while (octets.size() < plafondOctets) {
        const QByteArray morceau = fichier.read(plafondOctets - octets.size());
        if (morceau.isEmpty()) {
            if (fichier.error() != QFileDevice::NoError)
                return std::nullopt;
            break;
        }
        octets += morceau;
    }
    if (auto t = decoderUtf8(octets))
        return t;
    // The cap may have cut a multi-byte character in two.
    for (qsizetype k = 1; k <= 3 && octets.size() > k; ++k) {
        if (auto t = decoderUtf8(QByteArrayView(octets).first(octets.size() - k)))
            return t;
    }
    return QString::fromLatin1(octets);
}

std::optional<QSizeF> dimensions(const QUrl &url)
{
    QImageReader lecteur(url.toLocalFile());
    // The header tells the size of most formats without decoding the picture.
    QSize taille = lecteur.size();
    if (!taille.isValid()) {
        const QImage image = lecteur.read();
        if (image.isNull())
            return std::nullopt;
        taille = image.size();
    }
    if (taille.isEmpty())
        return std::nullopt;
    return QSizeF(taille);
}

QChar separateur(const QString &chemin)
{
    const auto ext = extension(dernierComposant(chemin));
    const QString e = ext ? ext->toLower() : QString();
    return e == u"tsv" || e == u"tab" ? QChar(u'\t') : QChar(u',');
}

QString mention(qint64 octets)
{
    if (octets < 1024)
        return Lf(QStringLiteral("%lld octets"), qlonglong(octets));
    if (octets < 1'048'576)
        return Lf(QStringLiteral("%lld Ko"), qlonglong(octets / 1024));
    return Lf(QStringLiteral("%lld Mo"), qlonglong(octets / 1'048'576));
}

QString mention(const std::optional<QSizeF> &taille)
{
    if (!taille || taille->width() <= 0 || taille->height() <= 0)
        return {};
    return QStringLiteral("%1 \u00D7 %2 px")
        .arg(qlonglong(std::trunc(taille->width())))
        .arg(qlonglong(std::trunc(taille->height())));
}

} // namespace ApercuFichier

namespace TableCSV {

TableApercu borner(QList<QStringList> rangees, qsizetype max)
{
    if (rangees.isEmpty())
        return {};
    TableApercu t;
    t.entetes = rangees.takeFirst();
    if (rangees.size() > max) {
        rangees.resize(max);
        t.tronquee = true;
    }
    t.lignes = std::move(rangees);
    return t;
}

TableApercu lire(const QString &brut, QChar separateur, qsizetype max)
{
    QString texte = brut;
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(u'\r', u'\n');

    QList<QStringList> rangees;
    QStringList rangee;
    QString cellule;
    bool dansGuillemets = false;
    bool guillemetEnAttente = false;

    const auto finirRangee = [&] {
        rangee.append(cellule);
        cellule.clear();
        if (!(rangee.size() == 1 && rangee.first().isEmpty()))
            rangees.append(rangee);
        rangee.clear();
    };

    const QString sep(separateur);
    for (const QString &c : Graphemes::liste(texte)) {
        if (guillemetEnAttente) {
            guillemetEnAttente = false;
            if (c == u"\"") {
                cellule += u'"';
                continue;
            }
            dansGuillemets = false; // the pending quote closed the section: c is read outside
        } else if (dansGuillemets) {
            if (c == u"\"")
                guillemetEnAttente = true;
            else
                cellule += c;
            continue;
        }
        if (c == u"\"") {
            dansGuillemets = true;
            continue;
        }
        if (c == sep) {
            rangee.append(cellule);
            cellule.clear();
        } else if (c == u"\n") {
            finirRangee();
            if (rangees.size() > max + 1)
                return borner(std::move(rangees), max);
        } else {
            cellule += c;
        }
        dansGuillemets = false;
        guillemetEnAttente = false;
    }
    if (!cellule.isEmpty() || !rangee.isEmpty())
        finirRangee();
    return borner(std::move(rangees), max);
}

} // namespace TableCSV
