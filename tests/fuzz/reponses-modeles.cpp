// What the model vendors send back, whole or streamed in pieces cut anywhere: Anthropic's
// Messages API and the OpenAI-compatible chat completions, then the reading of any body as
// UTF-8 and the masking of a key in what a server said. A stream's text only grows, each piece
// heard with the whole text so far, and nothing is read past Anthropic's error event. The first
// byte picks the reader.
#include "Octets.h"

#include "app/brains/HTTPCerveau.h"
#include "app/brains/ReponsesModeles.h"
#include "kit/hermes/FluxSSE.h"

#include <cstdlib>

namespace {

template <class Flux> void couler(Flux &flux, const QList<QByteArrayView> &morceaux)
{
    FluxSSE::Decoupeur decoupeur;
    QString entendu;
    const auto surTexte = [&](const QString &texte) {
        if (!texte.startsWith(entendu) || texte.size() <= entendu.size())
            std::abort();
        entendu = texte;
    };
    for (const QByteArrayView m : morceaux)
        flux.lire(decoupeur.ajouter(m.toByteArray()), surTexte);
    flux.lire(decoupeur.terminer(), surTexte);
    if (flux.texte != entendu)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const QByteArrayView reste = Octets::vue(data + 1, taille - 1);
    switch (data[0] % 5) {
    case 0:
        (void)ReponsesModeles::anthropic(reste.toByteArray());
        break;
    case 1:
        (void)ReponsesModeles::openAI(reste.toByteArray());
        break;
    case 2: {
        ReponsesModeles::FluxAnthropic flux;
        couler(flux, Octets::morceaux(reste));
        break;
    }
    case 3: {
        ReponsesModeles::FluxOpenAI flux;
        couler(flux, Octets::morceaux(reste));
        break;
    }
    default: {
        const QString texte = HTTPCerveau::utf8(reste.toByteArray()).value_or(QString::fromLatin1(reste));
        const QString cle = texte.left(1 + data[0] % 16);
        // A key is never left in what is shown (a key of bullets aside: the mask is made of them).
        if (!cle.isEmpty() && !cle.contains(u'•') && HTTPCerveau::masquer(texte, cle).contains(cle))
            std::abort();
        break;
    }
    }
    return 0;
}
