#include "kit/agents/TeinteLanceur.h"

QString toRaw(TeinteLanceur teinte)
{
    switch (teinte) {
    case TeinteLanceur::accent:
        return QStringLiteral("accent");
    case TeinteLanceur::forge:
        return QStringLiteral("forge");
    case TeinteLanceur::alerte:
        return QStringLiteral("alerte");
    case TeinteLanceur::ok:
        return QStringLiteral("ok");
    }
    return {};
}

template <> std::optional<TeinteLanceur> fromRaw<TeinteLanceur>(const QString &raw)
{
    for (const TeinteLanceur t :
         {TeinteLanceur::accent, TeinteLanceur::forge, TeinteLanceur::alerte, TeinteLanceur::ok}) {
        if (toRaw(t) == raw)
            return t;
    }
    return std::nullopt;
}
