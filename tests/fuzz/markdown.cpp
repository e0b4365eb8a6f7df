// A document's Markdown as the cockpit shows and speaks it: its blocks, each block's inline
// marks or diagram segments as the documents' view draws them, its title and the part read aloud.
#include "Octets.h"

#include "app/aviary/DocumentMD.h"
#include "app/aviary/MarkdownLite.h"

#include <cstdlib>

namespace {

// A long line of links that never close: its inline marks were once searched again from every
// mark, minutes for an answer or a document of a few hundred kilobytes, past the limit of one
// input. Read with the first input, under that limit.
void ligneSansFermeture()
{
    const QString ligne = QStringLiteral("[a").repeated(100000);
    if (MarkdownLite::enLigne(ligne) != ligne)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    namespace B = MarkdownLite::Bloc;
    static const bool lue = (ligneSansFermeture(), true);
    (void)lue;
    const QString texte = QString::fromUtf8(Octets::vue(data, taille));
    for (const MarkdownLite::BlocMD &bloc : MarkdownLite::blocs(texte))
        std::visit(
            [](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, B::Puce> || std::is_same_v<T, B::Numero> ||
                              std::is_same_v<T, B::Citation> || std::is_same_v<T, B::Paragraphe>)
                    (void)MarkdownLite::enLigne(v.texte);
                else if constexpr (std::is_same_v<T, B::Schema>)
                    (void)MarkdownLite::segmentsSchema(v.texte);
            },
            bloc);
    (void)DocumentMD::titre(texte, std::nullopt);
    (void)DocumentMD::aLireAVoixHaute(texte, 400);
    return 0;
}
