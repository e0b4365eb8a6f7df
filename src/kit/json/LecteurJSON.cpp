#include "kit/json/LecteurJSON.h"

#include "kit/socle/Json.h"

#include <QCborArray>
#include <QCborMap>
#include <QStringDecoder>

namespace LecteurJSON {

namespace {

// Deep enough for any real request; shallow enough that a hostile "[[[[…" cannot
// exhaust the stack.
constexpr int profondeurMax = 512;

class Lecteur
{
public:
    explicit Lecteur(QByteArrayView texte) : m_texte(texte) {}

    std::expected<QCborValue, QString> tout()
    {
        QCborValue valeur;
        if (!valeurSuivante(valeur, 0))
            return std::unexpected(m_erreur);
        espaces();
        if (m_pos != m_texte.size())
            return std::unexpected(QStringLiteral("JSON suivi de caractères en trop"));
        return valeur;
    }

private:
    bool echec(const char *message)
    {
        if (m_erreur.isEmpty())
            m_erreur = QString::fromUtf8(message);
        return false;
    }

    bool fini() const { return m_pos >= m_texte.size(); }
    char courant() const { return m_texte[m_pos]; }

    void espaces()
    {
        while (!fini() && (courant() == ' ' || courant() == '\t' || courant() == '\n' || courant() == '\r'))
            ++m_pos;
    }

    bool motCle(QByteArrayView mot)
    {
        if (m_texte.sliced(m_pos).startsWith(mot)) {
            m_pos += mot.size();
            return true;
        }
        return echec("mot JSON inconnu");
    }

    bool valeurSuivante(QCborValue &valeur, int profondeur)
    {
        espaces();
        if (fini())
            return echec("JSON vide ou tronqué");
        switch (courant()) {
        case 'n': valeur = QCborValue(nullptr); return motCle("null");
        case 't': valeur = QCborValue(true); return motCle("true");
        case 'f': valeur = QCborValue(false); return motCle("false");
        case '"': {
            QString texte;
            if (!chaine(texte))
                return false;
            valeur = QCborValue(texte);
            return true;
        }
        case '[': return tableau(valeur, profondeur + 1);
        case '{': return objet(valeur, profondeur + 1);
        default:
            if (courant() == '-' || (courant() >= '0' && courant() <= '9'))
                return nombre(valeur);
            return echec("caractère inattendu dans le JSON");
        }
    }

    bool tableau(QCborValue &valeur, int profondeur)
    {
        if (profondeur > profondeurMax)
            return echec("JSON trop imbriqué");
        ++m_pos; // [
        QCborArray elements;
        espaces();
        if (!fini() && courant() == ']') {
            ++m_pos;
            valeur = elements;
            return true;
        }
        for (;;) {
            QCborValue element;
            if (!valeurSuivante(element, profondeur))
                return false;
            elements.append(element);
            espaces();
            if (fini())
                return echec("tableau JSON non fermé");
            if (courant() == ',') {
                ++m_pos;
                continue;
            }
            if (courant() == ']') {
                ++m_pos;
                valeur = elements;
                return true;
            }
            return echec("virgule ou crochet attendu");
        }
    }

    bool objet(QCborValue &valeur, int profondeur)
    {
        if (profondeur > profondeurMax)
            return echec("JSON trop imbriqué");
        ++m_pos; // {
        QCborMap membres;
        espaces();
        if (!fini() && courant() == '}') {
            ++m_pos;
            valeur = membres;
            return true;
        }
        for (;;) {
            espaces();
            if (fini() || courant() != '"')
                return echec("nom de membre attendu");
            QString cle;
            if (!chaine(cle))
                return false;
            espaces();
            if (fini() || courant() != ':')
                return echec("deux-points attendu");
            ++m_pos;
            QCborValue membre;
            if (!valeurSuivante(membre, profondeur))
                return false;
            membres.insert(cle, membre);
            espaces();
            if (fini())
                return echec("objet JSON non fermé");
            if (courant() == ',') {
                ++m_pos;
                continue;
            }
            if (courant() == '}') {
                ++m_pos;
                valeur = membres;
                return true;
            }
            return echec("virgule ou accolade attendue");
        }
    }

    bool hexa4(char16_t &unite)
    {
        if (m_pos + 4 > m_texte.size())
            return echec("échappement \\u tronqué");
        unite = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_texte[m_pos++];
            int chiffre;
            if (c >= '0' && c <= '9')
                chiffre = c - '0';
            else if (c >= 'a' && c <= 'f')
                chiffre = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                chiffre = c - 'A' + 10;
            else
                return echec("échappement \\u invalide");
            unite = char16_t(unite * 16 + chiffre);
        }
        return true;
    }

    bool chaine(QString &texte)
    {
        ++m_pos; // "
        QByteArray octets; // raw UTF-8 runs, checked once at the end
        QString resultat;
        auto viderOctets = [&]() -> bool {
            if (octets.isEmpty())
                return true;
            // A U+FEFF that opens a run is the text's, not a byte order mark to skip.
            QStringDecoder decodeur(QStringDecoder::Utf8,
                                    QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            const QString morceau = decodeur.decode(octets);
            if (decodeur.hasError())
                return echec("texte JSON en UTF-8 invalide");
            resultat.append(morceau);
            octets.clear();
            return true;
        };
        while (!fini()) {
            const char c = courant();
            if (c == '"') {
                ++m_pos;
                if (!viderOctets())
                    return false;
                texte = resultat;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return echec("caractère de contrôle brut dans un texte JSON");
            if (c != '\\') {
                octets.append(c);
                ++m_pos;
                continue;
            }
            if (!viderOctets())
                return false;
            ++m_pos;
            if (fini())
                break;
            const char e = m_texte[m_pos++];
            switch (e) {
            case '"': resultat.append(u'"'); break;
            case '\\': resultat.append(u'\\'); break;
            case '/': resultat.append(u'/'); break;
            case 'b': resultat.append(u'\b'); break;
            case 'f': resultat.append(u'\f'); break;
            case 'n': resultat.append(u'\n'); break;
            case 'r': resultat.append(u'\r'); break;
            case 't': resultat.append(u'\t'); break;
            case 'u': {
                char16_t unite;
                if (!hexa4(unite))
                    return false;
                if (QChar::isLowSurrogate(unite))
                    return echec("demi-caractère UTF-16 isolé");
                if (QChar::isHighSurrogate(unite)) {
                    char16_t seconde;
                    if (!m_texte.sliced(m_pos).startsWith("\\u"))
                        return echec("demi-caractère UTF-16 isolé");
                    m_pos += 2;
                    if (!hexa4(seconde))
                        return false;
                    if (!QChar::isLowSurrogate(seconde))
                        return echec("demi-caractère UTF-16 isolé");
                    resultat.append(QChar(unite));
                    resultat.append(QChar(seconde));
                } else {
                    resultat.append(QChar(unite));
                }
                break;
            }
            default:
                return echec("échappement JSON inconnu");
            }
        }
        return echec("texte JSON non fermé");
    }

    bool nombre(QCborValue &valeur)
    {
        auto pos = std::size_t(m_pos);
        const auto lu = SocleJSON::lireNombre(std::string_view(m_texte.data(), std::size_t(m_texte.size())), pos);
        if (!lu)
            return echec(lu.error());
        m_pos = qsizetype(pos);
        if (const auto *entier = std::get_if<std::int64_t>(&*lu))
            valeur = QCborValue(qint64(*entier));
        else
            valeur = QCborValue(std::get<double>(*lu));
        return true;
    }

    QByteArrayView m_texte;
    qsizetype m_pos = 0;
    QString m_erreur;
};

} // namespace

std::expected<QCborValue, QString> lire(QByteArrayView texte)
{
    return Lecteur(texte).tout();
}

} // namespace LecteurJSON
