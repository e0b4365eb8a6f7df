#include "shell/Traduction.h"

#include "shell/I18nCatalog.h"

#include <QLocale>

namespace {

QLocale localePour(AppLanguage langue)
{
    QLocale l = langue == AppLanguage::En ? QLocale(QLocale::English, QLocale::UnitedStates)
                                          : QLocale(QLocale::French, QLocale::France);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

struct Directive
{
    int position = 0; // 1-based when the format names it ("%2$@"), else 0
    QString drapeaux;
    int largeur = -1;
    int precision = -1;
    QChar conversion;
};

// Reads a conversion after the '%' at `i`; on success `i` points past it.
bool lireDirective(const QString &f, qsizetype &i, Directive &directive)
{
    auto nombre = [&](qsizetype &j) {
        int v = 0;
        bool vu = false;
        while (j < f.size() && f[j].isDigit()) {
            v = v * 10 + f[j].digitValue();
            ++j;
            vu = true;
        }
        return vu ? v : -1;
    };
    qsizetype j = i;
    const qsizetype debutPosition = j;
    const int pos = nombre(j);
    if (pos > 0 && j < f.size() && f[j] == u'$')
        directive.position = pos, ++j;
    else
        j = debutPosition;
    while (j < f.size() && QStringLiteral("-+ 0#'").contains(f[j]))
        directive.drapeaux += f[j++];
    directive.largeur = nombre(j);
    if (j < f.size() && f[j] == u'.') {
        ++j;
        directive.precision = std::max(0, nombre(j));
    }
    while (j < f.size() && QStringLiteral("hlqLzjt").contains(f[j]))
        ++j;
    if (j >= f.size() || !QStringLiteral("diuoxXfFeEgGcs@").contains(f[j]))
        return false;
    directive.conversion = f[j];
    i = j + 1;
    return true;
}

QString appliquer(const Directive &s, const QVariant &v, const QLocale &locale)
{
    QString texte;
    const QChar c = s.conversion;
    if (c == u'd' || c == u'i' || c == u'u') {
        texte = locale.toString(v.toLongLong());
        if (s.drapeaux.contains(u'+') && v.toLongLong() >= 0)
            texte.prepend(u'+');
    } else if (c == u'f' || c == u'F' || c == u'e' || c == u'E' || c == u'g' || c == u'G') {
        const char forme = c.toLatin1();
        texte = locale.toString(v.toDouble(), forme, s.precision < 0 ? 6 : s.precision);
    } else if (c == u'x' || c == u'X' || c == u'o') {
        texte = QString::number(v.toULongLong(), c == u'o' ? 8 : 16);
        if (c == u'X')
            texte = texte.toUpper();
    } else if (c == u'c') {
        texte = v.typeId() == QMetaType::QString ? v.toString().left(1) : QString(QChar(v.toInt()));
    } else {
        texte = v.toString();
        if (s.precision >= 0)
            texte.truncate(s.precision);
    }
    if (s.largeur > texte.size()) {
        const bool zeros = s.drapeaux.contains(u'0') && !s.drapeaux.contains(u'-') && c != u's' && c != u'@';
        const QString bourrage(s.largeur - texte.size(), zeros ? u'0' : u' ');
        if (s.drapeaux.contains(u'-'))
            texte += bourrage;
        else if (zeros && (texte.startsWith(u'-') || texte.startsWith(u'+')))
            texte.insert(1, bourrage);
        else
            texte.prepend(bourrage);
    }
    return texte;
}

} // namespace

namespace Traduction {

QString formater(const QString &format, const QVariantList &arguments, AppLanguage langue)
{
    const QLocale locale = localePour(langue);
    QString sortie;
    sortie.reserve(format.size() + 16);
    qsizetype suivant = 0;
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] != u'%') {
            sortie += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            sortie += u'%';
            i += 2;
            continue;
        }
        qsizetype j = i + 1;
        Directive directive;
        if (!lireDirective(format, j, directive)) {
            sortie += format[i++];
            continue;
        }
        const qsizetype index = directive.position > 0 ? directive.position - 1 : suivant++;
        sortie += appliquer(directive, index < arguments.size() ? arguments[index] : QVariant(), locale);
        i = j;
    }
    return sortie;
}

} // namespace Traduction

QString L(const QString &cle)
{
    return I18nCatalog::value(cle, Langue::shortLanguageCode()).value_or(cle);
}

QString Lf(const QString &cle, const QVariantList &arguments)
{
    // The language read once: each reading asks the settings file.
    const AppLanguage langue = Langue::effective();
    return Traduction::formater(I18nCatalog::value(cle, toRaw(langue)).value_or(cle), arguments, langue);
}
