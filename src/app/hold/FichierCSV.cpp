#include "hold/FichierCSV.h"

#include "hold/CargoCSV.h"
#include "hold/LecteurCSV.h"
#include "hold/TextRepair.h"
#include "hold/Windows1252.h"
#include "shell/Traduction.h"

#include <QFile>

#include <functional>

namespace {

enum class Encodage { utf8, windows1252, latin1 };

// Where a piece without a line feed may end: before a lead byte among its last three.
qsizetype coupeUtf8(QByteArrayView octets)
{
    const qsizetype n = octets.size();
    for (qsizetype k = 1; k <= 3 && k <= n; ++k) {
        const auto b = static_cast<unsigned char>(octets[n - k]);
        if ((b & 0xC0) == 0x80)
            continue;
        return b >= 0xC0 ? n - k : n;
    }
    return n;
}

// Each piece of the file in turn, until `suite` answers false; false when the file cannot be read.
bool parPieces(const QString &chemin, const std::function<bool(const QByteArray &)> &suite)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray reste;
    while (true) {
        const QByteArray bloc = f.read(FichierCSV::taillePiece);
        if (bloc.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                return false;
            if (!reste.isEmpty())
                suite(reste);
            return true;
        }
        reste += bloc;
        qsizetype coupe = reste.lastIndexOf('\n');
        if (coupe >= 0)
            ++coupe;
        else if (reste.size() < FichierCSV::taillePiece)
            continue;
        else
            coupe = coupeUtf8(reste);
        if (coupe == 0)
            coupe = reste.size();
        const bool encore = suite(reste.first(coupe));
        reste.remove(0, coupe);
        if (!encore)
            return true;
    }
}

// The same verdict as a strict UTF-8 decoder, without making the text: overlong forms,
// surrogates and code points past U+10FFFF are refused.
bool utf8Valide(const QByteArray &octets)
{
    const auto *s = reinterpret_cast<const unsigned char *>(octets.constData());
    const auto *const fin = s + octets.size();
    while (s < fin) {
        if (*s < 0x80) {
            ++s;
            continue;
        }
        int suite = 0;
        char32_t point = 0;
        if ((*s & 0xE0) == 0xC0)
            suite = 1, point = *s & 0x1F;
        else if ((*s & 0xF0) == 0xE0)
            suite = 2, point = *s & 0x0F;
        else if ((*s & 0xF8) == 0xF0)
            suite = 3, point = *s & 0x07;
        else
            return false;
        if (fin - s <= suite)
            return false;
        for (int i = 1; i <= suite; ++i) {
            if ((s[i] & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (s[i] & 0x3F);
        }
        if ((suite == 1 && point < 0x80) || (suite == 2 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF)))
            || (suite == 3 && (point < 0x10000 || point > 0x10FFFF)))
            return false;
        s += suite + 1;
    }
    return true;
}

// Windows-1252 leaves five bytes without a character.
bool windows1252Valide(const QByteArray &octets)
{
    for (const char c : octets) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return false;
    }
    return true;
}

QString decoderPiece(const QByteArray &octets, Encodage e)
{
    switch (e) {
    case Encodage::utf8:
        if (auto t = TextRepair::utf8Strict(octets))
            return *t;
        break;
    case Encodage::windows1252:
        if (auto t = Windows1252::decoder(octets))
            return *t;
        break;
    case Encodage::latin1: break;
    }
    return QString::fromLatin1(octets);
}

} // namespace

namespace FichierCSV {

std::expected<Lu, QString> lire(const QString &chemin)
{
    const QString illisible = L("Fichier illisible");
    bool utf8 = true, windows1252 = true;
    if (!parPieces(chemin, [&](const QByteArray &p) {
            utf8 = utf8 && utf8Valide(p);
            windows1252 = windows1252 && windows1252Valide(p);
            return true;
        }))
        return std::unexpected(illisible);
    const Encodage encodage = utf8 ? Encodage::utf8 : windows1252 ? Encodage::windows1252 : Encodage::latin1;

    // The text of each piece as the whole file would give it: repaired, without its mark.
    const auto texte = [encodage, premiere = true](const QByteArray &p) mutable {
        QString t = TextRepair::demojibake(decoderPiece(p, encodage));
        if (premiere && t.startsWith(QChar(0xFEFF)))
            t.remove(0, 1);
        premiere = false;
        return t;
    };

    CargoCSV::DetecteurSeparateur detecteur;
    if (!parPieces(chemin, [&, t = texte](const QByteArray &p) mutable {
            detecteur.lire(t(p));
            return !detecteur.decide();
        }))
        return std::unexpected(illisible);
    detecteur.finir();
    const QChar separateur = detecteur.separateur();

    // Counting needs the structure only: the delimiters, quotes and line ends are the same
    // bytes in every one of these encodings, and repairing only ever shortens a text. A piece
    // not in UTF-8 is counted as Latin-1 then, one character a byte, the fastest decoding.
    LecteurCSV compte(separateur, LecteurCSV::Mode::compter);
    if (!parPieces(chemin, [&](const QByteArray &p) {
            return compte.lire(encodage == Encodage::utf8 ? decoderPiece(p, encodage) : QString::fromLatin1(p));
        }))
        return std::unexpected(illisible);
    if (!compte.finir())
        return std::unexpected(*compte.refus());

    // The file may have grown since it was counted: the budget holds while keeping too.
    LecteurCSV garde(separateur, LecteurCSV::Mode::garder);
    if (!parPieces(chemin, [&, t = texte](const QByteArray &p) mutable { return garde.lire(t(p)); }))
        return std::unexpected(illisible);
    if (!garde.finir())
        return std::unexpected(*garde.refus());
    return Lu{garde.prendreLignes(), garde.octetsGardes()};
}

} // namespace FichierCSV
