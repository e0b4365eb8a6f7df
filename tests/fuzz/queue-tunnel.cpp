// A tunnel's error output as ssh prints it, read piece after piece into the tail the tunnel
// keeps to say why it ended. Each piece is a byte (its length) and its bytes. Whatever comes,
// the tail holds at most its size and is the end of all that was read, and whether it says the
// port was taken is read from it without fault.
#include "Octets.h"

#include "app/hermes/QueueTunnel.h"

#include <QStringDecoder>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    QString queue, tout;
    for (size_t i = 0; i < taille;) {
        const size_t n = std::min<size_t>(data[i], taille - i - 1);
        const QByteArray morceau(reinterpret_cast<const char *>(data + i + 1), qsizetype(n));
        i += 1 + n;
        QueueTunnel::ajouter(queue, morceau);
        QStringDecoder utf8(QStringDecoder::Utf8);
        tout += utf8.decode(morceau);
        if (queue.size() > QueueTunnel::taille || !tout.endsWith(queue) ||
            queue.size() != std::min(tout.size(), QueueTunnel::taille))
            std::abort();
    }
    (void)QueueTunnel::portPris(queue);
    return 0;
}
