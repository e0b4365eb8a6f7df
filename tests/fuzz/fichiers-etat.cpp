// The files of the state directory and of ~/brelvo that the user or another program may have
// written: the drawings, the scene recipes, the key file, the MCP servers, the brains', voice
// usage and lived-command ledgers, and what a model answered about the browser's page. The
// first byte picks the reader; what reads is written back and read again.
#include "Octets.h"

#include "app/brains/BrainMeter.h"
#include "app/browser/LecturePage.h"
#include "app/campaigns/BenchVecu.h"
#include "app/drawing/FormeDessin.h"
#include "app/integrations/EnvFile.h"
#include "app/mcp/MCPServerConfig.h"
#include "app/scenes/Recettes.h"
#include "app/voicecost/RegistreVoixUsage.h"

#include <QDateTime>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const QByteArray octets = Octets::vue(data + 1, taille - 1).toByteArray();
    switch (data[0] % 8) {
    case 0:
        if (const auto formes = CodecDessins::lire(octets))
            if (const auto ecrit = CodecDessins::ecrire(*formes))
                (void)CodecDessins::lire(*ecrit);
        break;
    case 1: {
        const auto lecture = Recettes::lire(octets, QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
        (void)Recettes::lire(Recettes::ecrireJSON(lecture.recettes), QDateTime::currentDateTimeUtc());
        (void)Recettes::enonce(lecture.recettes);
        break;
    }
    case 2: {
        const QMap<QString, QString> valeurs = EnvFile::parser(octets);
        QString texte = QString::fromUtf8(octets);
        for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
            texte = EnvFileEditor::upsert(texte, it.key(), it.value());
        (void)EnvFile::parser(texte.toUtf8());
        break;
    }
    case 3:
        for (const MCPServerConfig &serveur : MCPConfigFile::parser(octets))
            (void)serveur;
        break;
    case 4:
        (void)RegistreVoixUsage::cumul(RegistreVoixUsage::lire(QString::fromUtf8(octets)),
                                       QStringLiteral("openai"));
        break;
    case 5:
        for (const BenchVecuEntry &entree : BenchVecu::load(QString::fromUtf8(octets)))
            if (const auto ligne = BenchVecu::encode(entree))
                (void)BenchVecu::decode(*ligne);
        break;
    case 7: {
        QList<BrainUsage> lignes;
        for (const QString &ligne : QString::fromUtf8(octets).split(u'\n'))
            if (const auto usage = BrainMeter::decodeLine(ligne)) {
                if (BrainMeter::decodeLine(QString::fromUtf8(BrainMeter::encodeLine(*usage))) != usage)
                    std::abort();
                lignes.append(*usage);
            }
        if (!lignes.isEmpty())
            (void)BrainMeter::totalsByTask(lignes, lignes.first().ts);
        break;
    }
    default: {
        const QString reponse = QString::fromUtf8(octets);
        (void)ExtractionParser::parse(reponse);
        (void)PageLocateParser::parse(reponse);
        break;
    }
    }
    return 0;
}
