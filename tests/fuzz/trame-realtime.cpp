// One server frame of a realtime voice session, in each dialect, with the readers of the raw
// text and of a tool call's arguments.
#include "Octets.h"

#include "kit/voice/RealtimeFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const QString texte = QString::fromUtf8(Octets::vue(data, taille));
    for (DialecteRealtime dialecte : tousLesDialectes) {
        const RealtimeFrame trame = RealtimeFrame::decode(texte, dialecte);
        if (const auto *appel = std::get_if<RealtimeFrame::ToolCall>(&trame)) {
            (void)RealtimeFrame::commandText(appel->arguments);
            (void)RealtimeFrame::verdict(appel->arguments);
        }
    }
    (void)RealtimeFrame::idItemCree(texte);
    (void)RealtimeFrame::ecouteEntree(texte);
    (void)RealtimeFrame::transcriptionEntree(texte);
    return 0;
}
