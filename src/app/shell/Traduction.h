#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "shell/AppLanguage.h"

// Every text shown or spoken is written in French and goes through L or Lf: the French text is
// the catalogue key, and a text the catalogue lacks shows in French.
QString L(const QString &cle);

// L(cle) used as a printf-style format ("%d", "%lld", "%.1f", "%@", "%1$@" …), numbers written
// the French way ("2,5") or the English way ("2.5") after the effective language.
QString Lf(const QString &cle, const QVariantList &arguments);

template<typename... A>
QString Lf(const QString &cle, const A &...arguments)
{
    return Lf(cle, QVariantList{QVariant::fromValue(arguments)...});
}

namespace Traduction {

// The formatting rule alone, for a given format and language.
QString formater(const QString &format, const QVariantList &arguments, AppLanguage langue);

} // namespace Traduction
