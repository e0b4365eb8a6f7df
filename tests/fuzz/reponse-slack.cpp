// Slack's answer to the key check taken past its verdict, as the Connections window takes it: the
// workspace id it names stored in the key file, beside what the user wrote there. Whatever Slack
// answers, the file's other keys read back as they were, no key comes that was in neither, and
// the id, once stored, reads back as its own line says. The first byte picks the status; then
// the key file as the user left it, a NUL byte, and Slack's body.
#include "Octets.h"

#include "app/integrations/ConnectionValidator.h"
#include "app/integrations/EnvFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cstdlib>
#include <unistd.h>

namespace {

// A home of its own in memory, whose ~/brelvo holds the key file.
const QString cle = [] {
    const QString maison =
        Octets::dossierRapide() + QStringLiteral("/fuzz-reponse-slack-") + QString::number(::getpid());
    QDir().mkpath(maison + QStringLiteral("/brelvo"));
    qputenv("HOME", maison.toUtf8());
    return maison + QStringLiteral("/brelvo/.env");
}();

QByteArray lire()
{
    QFile f(cle);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    using namespace ConnectionValidator;
    if (taille < 1)
        return 0;
    static const int statuts[] = {200, 0, 201, 400, 401, 429, 500, 503};
    const int statut = statuts[data[0] % std::size(statuts)];
    const QByteArrayView reste = Octets::vue(data + 1, taille - 1);
    const qsizetype nul = reste.indexOf('\0');
    const QByteArray fichier = (nul < 0 ? reste : reste.first(nul)).toByteArray();
    const QByteArray corps = nul < 0 ? QByteArray() : reste.sliced(nul + 1).toByteArray();

    const ParsedValidation v = parseSlack(corps, statut);
    if (v.message().isEmpty())
        std::abort();
    if (!std::holds_alternative<Valid>(v.result)) {
        if (!v.updates.isEmpty())
            std::abort();
        return 0;
    }
    {
        QFile f(cle);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(fichier) != fichier.size())
            std::abort();
    }
    const QMap<QString, QString> avant = EnvFile::parser(fichier);
    const auto ecrit = EnvFileEditor::write(v.updates);
    const QByteArray apresOctets = lire();
    if (!ecrit) {
        // Refused: the file stays as it was, and the user is told why.
        if (apresOctets != fichier || ecrit.error().isEmpty())
            std::abort();
        return 0;
    }
    const QMap<QString, QString> apres = EnvFile::parser(apresOctets);
    for (auto it = avant.cbegin(); it != avant.cend(); ++it)
        if (!v.updates.contains(it.key()) && apres.value(it.key()) != it.value())
            std::abort();
    for (auto it = v.updates.cbegin(); it != v.updates.cend(); ++it) {
        const QString seule = EnvFile::parser((it.key() + u'=' + it.value()).toUtf8()).value(it.key());
        if (apres.value(it.key()) != seule)
            std::abort();
    }
    for (auto it = apres.cbegin(); it != apres.cend(); ++it)
        if (!avant.contains(it.key()) && !v.updates.contains(it.key()))
            std::abort();
    return 0;
}
