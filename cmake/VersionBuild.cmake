# Run at each build (cmake -P): writes OUT, a source that gives the project version VERSION and
# the commit of the checkout SRC, and leaves it untouched when neither changed, so nothing
# recompiles for it.
execute_process(COMMAND git -C "${SRC}" rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  set(commit "")
endif()
set(contenu "// Made by the build: the project version and the commit it was built from.
namespace VersionBuild {
const char *projet() { return \"${VERSION}\"; }
const char *commit() { return \"${commit}\"; }
}
")
set(ancien "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" ancien)
endif()
if(NOT ancien STREQUAL contenu)
  file(WRITE "${OUT}" "${contenu}")
endif()
