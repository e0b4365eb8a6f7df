#include "kit/socle/Json.h"

#include "kit/socle/Texte.h"

#include <charconv>
#include <cmath>

namespace SocleJSON {

namespace {

// Deep enough for any real reply; shallow enough that a hostile "[[[[…" cannot exhaust
// the stack.
constexpr int profondeurMax = 512;

void ajouterUtf8(std::string &sortie, char32_t point)
{
    if (point < 0x80) {
        sortie += char(point);
    } else if (point < 0x800) {
        sortie += char(0xC0 | (point >> 6));
        sortie += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        sortie += char(0xE0 | (point >> 12));
        sortie += char(0x80 | ((point >> 6) & 0x3F));
        sortie += char(0x80 | (point & 0x3F));
    } else {
        sortie += char(0xF0 | (point >> 18));
        sortie += char(0x80 | ((point >> 12) & 0x3F));
        sortie += char(0x80 | ((point >> 6) & 0x3F));
        sortie += char(0x80 | (point & 0x3F));
    }
}

class Lecteur {
public:
    explicit Lecteur(std::string_view texte) : m_texte(texte) {}

    std::expected<Valeur, std::string> tout()
    {
        Valeur valeur;
        if (!valeurSuivante(valeur, 0))
            return std::unexpected(m_erreur);
        espaces();
        if (m_pos != m_texte.size())
            return std::unexpected(std::string("JSON suivi de caractères en trop"));
        return valeur;
    }

private:
    bool echec(const char *message)
    {
        if (m_erreur.empty())
            m_erreur = message;
        return false;
    }

    bool fini() const { return m_pos >= m_texte.size(); }
    char courant() const { return m_texte[m_pos]; }

    void espaces()
    {
        while (!fini() && (courant() == ' ' || courant() == '\t' || courant() == '\n' || courant() == '\r'))
            ++m_pos;
    }

    bool motCle(std::string_view mot)
    {
        if (m_texte.substr(m_pos).starts_with(mot)) {
            m_pos += mot.size();
            return true;
        }
        return echec("mot JSON inconnu");
    }

    bool valeurSuivante(Valeur &valeur, int profondeur)
    {
        espaces();
        if (fini())
            return echec("JSON vide ou tronqué");
        switch (courant()) {
        case 'n':
            valeur = nullptr;
            return motCle("null");
        case 't':
            valeur = true;
            return motCle("true");
        case 'f':
            valeur = false;
            return motCle("false");
        case '"': {
            std::string texte;
            if (!chaine(texte))
                return false;
            valeur = std::move(texte);
            return true;
        }
        case '[':
            return tableau(valeur, profondeur + 1);
        case '{':
            return objet(valeur, profondeur + 1);
        default:
            if (courant() == '-' || (courant() >= '0' && courant() <= '9'))
                return nombre(valeur);
            return echec("caractère inattendu dans le JSON");
        }
    }

    bool tableau(Valeur &valeur, int profondeur)
    {
        if (profondeur > profondeurMax)
            return echec("JSON trop imbriqué");
        ++m_pos; // [
        Tableau elements;
        espaces();
        if (!fini() && courant() == ']') {
            ++m_pos;
            valeur = std::move(elements);
            return true;
        }
        for (;;) {
            Valeur element;
            if (!valeurSuivante(element, profondeur))
                return false;
            elements.push_back(std::move(element));
            espaces();
            if (fini())
                return echec("tableau JSON non fermé");
            if (courant() == ',') {
                ++m_pos;
                continue;
            }
            if (courant() == ']') {
                ++m_pos;
                valeur = std::move(elements);
                return true;
            }
            return echec("virgule ou crochet attendu");
        }
    }

    bool objet(Valeur &valeur, int profondeur)
    {
        if (profondeur > profondeurMax)
            return echec("JSON trop imbriqué");
        ++m_pos; // {
        Objet membres;
        espaces();
        if (!fini() && courant() == '}') {
            ++m_pos;
            valeur = std::move(membres);
            return true;
        }
        for (;;) {
            espaces();
            if (fini() || courant() != '"')
                return echec("nom de membre attendu");
            std::string cle;
            if (!chaine(cle))
                return false;
            espaces();
            if (fini() || courant() != ':')
                return echec("deux-points attendu");
            ++m_pos;
            Valeur membre;
            if (!valeurSuivante(membre, profondeur))
                return false;
            membres.insert_or_assign(std::move(cle), std::move(membre));
            espaces();
            if (fini())
                return echec("objet JSON non fermé");
            if (courant() == ',') {
                ++m_pos;
                continue;
            }
            if (courant() == '}') {
                ++m_pos;
                valeur = std::move(membres);
                return true;
            }
            return echec("virgule ou accolade attendue");
        }
    }

    bool hexa4(char32_t &unite)
    {
        if (m_pos + 4 > m_texte.size())
            return echec("échappement \\u tronqué");
        unite = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_texte[m_pos++];
            unsigned chiffre;
            if (c >= '0' && c <= '9')
                chiffre = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                chiffre = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                chiffre = unsigned(c - 'A' + 10);
            else
                return echec("échappement \\u invalide");
            unite = unite * 16 + chiffre;
        }
        return true;
    }

    bool chaine(std::string &texte)
    {
        ++m_pos;                  // "
        size_t debutBrut = m_pos; // raw UTF-8 runs, checked as they end
        std::string resultat;
        const auto viderBrut = [&]() -> bool {
            const std::string_view brut = m_texte.substr(debutBrut, m_pos - debutBrut);
            if (!SocleTexte::utf8Valide(brut))
                return echec("texte JSON en UTF-8 invalide");
            resultat += brut;
            return true;
        };
        while (!fini()) {
            const char c = courant();
            if (c == '"') {
                if (!viderBrut())
                    return false;
                ++m_pos;
                texte = std::move(resultat);
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return echec("caractère de contrôle brut dans un texte JSON");
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            if (!viderBrut())
                return false;
            ++m_pos;
            if (fini())
                break;
            const char e = m_texte[m_pos++];
            switch (e) {
            case '"':
                resultat += '"';
                break;
            case '\\':
                resultat += '\\';
                break;
            case '/':
                resultat += '/';
                break;
            case 'b':
                resultat += '\b';
                break;
            case 'f':
                resultat += '\f';
                break;
            case 'n':
                resultat += '\n';
                break;
            case 'r':
                resultat += '\r';
                break;
            case 't':
                resultat += '\t';
                break;
            case 'u': {
                char32_t unite;
                if (!hexa4(unite))
                    return false;
                if (unite >= 0xDC00 && unite <= 0xDFFF)
                    return echec("demi-caractère UTF-16 isolé");
                if (unite >= 0xD800 && unite <= 0xDBFF) {
                    char32_t seconde;
                    if (!m_texte.substr(m_pos).starts_with("\\u"))
                        return echec("demi-caractère UTF-16 isolé");
                    m_pos += 2;
                    if (!hexa4(seconde))
                        return false;
                    if (seconde < 0xDC00 || seconde > 0xDFFF)
                        return echec("demi-caractère UTF-16 isolé");
                    unite = 0x10000 + ((unite - 0xD800) << 10) + (seconde - 0xDC00);
                }
                ajouterUtf8(resultat, unite);
                break;
            }
            default:
                return echec("échappement JSON inconnu");
            }
            debutBrut = m_pos;
        }
        return echec("texte JSON non fermé");
    }

    bool nombre(Valeur &valeur)
    {
        const auto lu = lireNombre(m_texte, m_pos);
        if (!lu)
            return echec(lu.error());
        std::visit([&valeur](auto n) { valeur = n; }, *lu);
        return true;
    }

    std::string_view m_texte;
    size_t m_pos = 0;
    std::string m_erreur;
};

} // namespace

std::expected<std::variant<std::int64_t, double>, const char *> lireNombre(std::string_view texte,
                                                                           std::size_t &pos)
{
    const auto fini = [&] { return pos >= texte.size(); };
    const auto chiffres = [&] {
        const std::size_t debut = pos;
        while (!fini() && texte[pos] >= '0' && texte[pos] <= '9')
            ++pos;
        return pos > debut;
    };
    const std::size_t debut = pos;
    bool entier = true;
    if (!fini() && texte[pos] == '-')
        ++pos;
    if (fini())
        return std::unexpected("nombre JSON invalide");
    if (texte[pos] == '0')
        ++pos;
    else if (!chiffres())
        return std::unexpected("nombre JSON invalide");
    if (!fini() && texte[pos] == '.') {
        entier = false;
        ++pos;
        if (!chiffres())
            return std::unexpected("nombre JSON invalide");
    }
    if (!fini() && (texte[pos] == 'e' || texte[pos] == 'E')) {
        entier = false;
        ++pos;
        if (!fini() && (texte[pos] == '+' || texte[pos] == '-'))
            ++pos;
        if (!chiffres())
            return std::unexpected("nombre JSON invalide");
    }
    const char *premier = texte.data() + debut;
    const char *dernier = texte.data() + pos;
    if (entier) {
        std::int64_t n = 0;
        const auto [fin, erreur] = std::from_chars(premier, dernier, n);
        if (erreur == std::errc() && fin == dernier)
            return n;
    }
    double reel = 0;
    const auto [fin, erreur] = std::from_chars(premier, dernier, reel);
    if (erreur == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large has no value we could write back.
        const std::string_view ecrit(premier, std::size_t(dernier - premier));
        if (ecrit.find("e-") != std::string_view::npos || ecrit.find("E-") != std::string_view::npos)
            return ecrit.starts_with('-') ? -0.0 : 0.0;
        return std::unexpected("nombre JSON hors limites");
    }
    if (erreur != std::errc() || fin != dernier || !std::isfinite(reel))
        return std::unexpected("nombre JSON hors limites");
    return reel;
}

const Valeur *Valeur::membre(std::string_view nom) const
{
    const Objet *objet = si<Objet>();
    if (!objet)
        return nullptr;
    const auto it = objet->find(nom);
    return it == objet->end() ? nullptr : &it->second;
}

std::expected<Valeur, std::string> lire(std::string_view texte)
{
    return Lecteur(texte).tout();
}

void ecrireTexte(std::string &sortie, std::string_view octets)
{
    static constexpr char hexa[] = "0123456789abcdef";
    sortie += '"';
    size_t debut = 0;
    for (size_t i = 0; i < octets.size(); ++i) {
        const char c = octets[i];
        const auto octet = static_cast<unsigned char>(c);
        if (octet >= 0x20 && c != '"' && c != '\\')
            continue;
        sortie.append(octets.substr(debut, i - debut));
        debut = i + 1;
        switch (c) {
        case '"':
            sortie += "\\\"";
            break;
        case '\\':
            sortie += "\\\\";
            break;
        case '\b':
            sortie += "\\b";
            break;
        case '\f':
            sortie += "\\f";
            break;
        case '\n':
            sortie += "\\n";
            break;
        case '\r':
            sortie += "\\r";
            break;
        case '\t':
            sortie += "\\t";
            break;
        default:
            sortie += "\\u00";
            sortie += hexa[octet >> 4];
            sortie += hexa[octet & 0xf];
        }
    }
    sortie.append(octets.substr(debut));
    sortie += '"';
}

void ecrire(std::string &sortie, const Valeur &valeur)
{
    struct Visiteur {
        std::string &sortie;
        void operator()(std::nullptr_t) const { sortie += "null"; }
        void operator()(bool b) const { sortie += b ? "true" : "false"; }
        void operator()(std::int64_t n) const
        {
            char tampon[24];
            const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, n);
            sortie.append(tampon, fin);
        }
        void operator()(double x) const
        {
            char tampon[64];
            const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, x);
            if (!std::isfinite(x) || erreur != std::errc()) {
                sortie += "null";
                return;
            }
            const std::string_view ecrit(tampon, size_t(fin - tampon));
            sortie += ecrit;
            // Shortest form of a whole real has no mark of a real: add one so it reads back as such.
            if (ecrit.find('.') == std::string_view::npos && ecrit.find('e') == std::string_view::npos)
                sortie += ".0";
        }
        void operator()(const std::string &t) const { ecrireTexte(sortie, t); }
        void operator()(const Tableau &elements) const
        {
            sortie += '[';
            bool premier = true;
            for (const Valeur &element : elements) {
                if (!premier)
                    sortie += ',';
                premier = false;
                ecrire(sortie, element);
            }
            sortie += ']';
        }
        void operator()(const Objet &membres) const
        {
            sortie += '{';
            bool premier = true;
            for (const auto &[cle, membre] : membres) {
                if (!premier)
                    sortie += ',';
                premier = false;
                ecrireTexte(sortie, cle);
                sortie += ':';
                ecrire(sortie, membre);
            }
            sortie += '}';
        }
    };
    std::visit(Visiteur{sortie}, valeur.v);
}

std::string ecrire(const Valeur &valeur)
{
    std::string sortie;
    sortie.reserve(256);
    ecrire(sortie, valeur);
    return sortie;
}

} // namespace SocleJSON
