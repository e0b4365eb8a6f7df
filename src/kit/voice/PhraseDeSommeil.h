#pragma once

#include <QString>
#include <QStringList>

// The phrases by which the operator sends the voice to sleep (ends the conversation).
namespace PhraseDeSommeil {

const QStringList &corpus();
// A whole-phrase match, whatever the case, accents and punctuation.
bool correspond(const QString &transcript);

} // namespace PhraseDeSommeil
