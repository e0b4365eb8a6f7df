#include "campaigns/BenchVecuStore.h"

#include "kit/fichiers/FichierAtomique.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QThreadPool>

BenchVecuStore::BenchVecuStore(std::optional<QString> fileURL, int cap)
    : m_fichier(fileURL.value_or(QDir::homePath() + QStringLiteral("/brelvo/bench-vecu.jsonl"))), m_cap(cap),
      m_file(std::make_unique<QThreadPool>())
{
    // One thread: the pool runs its work items one at a time, in the order they came.
    m_file->setObjectName(QStringLiteral("wexmoor.benchvecu"));
    m_file->setMaxThreadCount(1);
    m_file->setThreadPriority(QThread::LowPriority);
}

BenchVecuStore::~BenchVecuStore() { m_file->waitForDone(); }

void BenchVecuStore::record(const BenchVecuEntry &entree)
{
    m_file->start([fichier = m_fichier, entree, cap = m_cap] { ecrire(fichier, entree, cap); });
}

void BenchVecuStore::patienter() { m_file->waitForDone(); }

namespace {

// The file's text, line by line: a line that is not UTF-8 (a stray byte, a hand edit) is
// dropped like any other unreadable line, and the others are kept.
QString lire(const QString &fichier)
{
    const auto lu = FichierAtomique::lire(fichier);
    if (!lu)
        return {};
    QStringList lignes;
    for (const QByteArray &octets : lu->split('\n')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString ligne = utf8.decode(octets);
        if (!utf8.hasError())
            lignes << ligne;
    }
    return lignes.join(u'\n');
}

} // namespace

void BenchVecuStore::ecrire(const QString &fichier, const BenchVecuEntry &entree, int cap)
{
    const QByteArray octets = BenchVecu::texteFichier(BenchVecu::merge(BenchVecu::load(lire(fichier)), entree, cap));
    // The folder is the user's workspace: without it, nothing is written.
    FichierAtomique::enregistrer(fichier, octets, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
