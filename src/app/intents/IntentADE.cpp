#include "intents/IntentADE.h"

bool IntentADE::operator==(const IntentADE &autre) const
{
    return m_rang == autre.m_rang && (m_charge == autre.m_charge || m_charge->egale(*autre.m_charge));
}
