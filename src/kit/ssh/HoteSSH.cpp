#include "kit/ssh/HoteSSH.h"

QString toRaw(HoteSSH::Origine origine)
{
    switch (origine) {
    case HoteSSH::Origine::fichier:
        return QStringLiteral("fichier");
    case HoteSSH::Origine::sshConfig:
        return QStringLiteral("sshConfig");
    }
    return {};
}

std::optional<HoteSSH::Origine> origineFromRaw(const QString &brut)
{
    if (brut == QLatin1String("fichier"))
        return HoteSSH::Origine::fichier;
    if (brut == QLatin1String("sshConfig"))
        return HoteSSH::Origine::sshConfig;
    return std::nullopt;
}

size_t qHash(const HoteSSH &hote, size_t seed)
{
    return qHashMulti(seed, hote.nom, hote.destination, hote.options, static_cast<int>(hote.origine));
}
