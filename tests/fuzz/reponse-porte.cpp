// A reply at the door's address read by both companions' readers: harlunectl's, without Qt,
// and the kit's, which harlune-mcp uses. Whatever the bytes, they agree on whether it is JSON
// and what it writes back as, on whether it is a reply, and on what the reply says.
#include "Octets.h"

#include "kit/door/ReponsePorte.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"
#include "kit/socle/Json.h"
#include "kit/socle/Porte.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void desaccord(const char *quoi)
{
    std::fprintf(stderr, "les deux lecteurs divergent : %s\n", quoi);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const std::string_view octets(reinterpret_cast<const char *>(data), taille);
    const auto qt = LecteurJSON::lire(Octets::vue(data, taille));
    const auto socle = SocleJSON::lire(octets);
    if (qt.has_value() != socle.has_value())
        desaccord("JSON ou non");
    if (qt && EcrivainJSON::ecrire(*qt).value_or(QByteArray()).toStdString() != SocleJSON::ecrire(*socle))
        desaccord("JSON réécrit");

    const auto reponseQt = ReponsePorte::depuisJSON(Octets::vue(data, taille));
    const auto reponseSocle = SoclePorte::lireReponse(octets);
    if (reponseQt.has_value() != reponseSocle.has_value())
        desaccord("réponse ou non");
    if (!reponseQt)
        return 0;
    const auto texte = [](const std::optional<QString> &t) {
        return t ? std::optional(t->toStdString()) : std::nullopt;
    };
    if (reponseQt->ok != reponseSocle->ok || texte(reponseQt->spoken_text) != reponseSocle->spoken_text ||
        texte(reponseQt->error) != reponseSocle->error)
        desaccord("champs de la réponse");
    if (reponseQt->data.has_value() != reponseSocle->data.has_value() ||
        (reponseQt->data &&
         reponseQt->data->versJSON().toStdString() != SocleJSON::ecrire(*reponseSocle->data)))
        desaccord("data");
    return 0;
}
