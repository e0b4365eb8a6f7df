#pragma once

#include "shell/AppLanguage.h"

namespace wxtest {

// For the life of the object the interface speaks French, whatever the machine's language,
// so tests can compare the product's own texts.
struct EnFrancais {
    std::optional<AppLanguage> avant = Langue::override();
    EnFrancais() { Langue::setOverride(AppLanguage::Fr); }
    ~EnFrancais() { Langue::setOverride(avant); }
    EnFrancais(const EnFrancais &) = delete;
    EnFrancais &operator=(const EnFrancais &) = delete;
};

} // namespace wxtest
