#pragma once

#include <QString>
#include <QStringList>

namespace RealtimeRequest {

// The instruction sentence that tells the model how to name the open agents: by their
// own names, never by the name of their command-line tool.
QString phraseDeNommage(const QStringList &sessions);

} // namespace RealtimeRequest
